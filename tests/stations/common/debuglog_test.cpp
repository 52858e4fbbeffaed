// The dated debug log: what a line carries for a buffer and a length, its format and file
// name, the caller's buffer left alone, and the change of file at midnight.
#include "dateddebuglog.h"
#include "fakelocalclock.h"
#include "tempworkdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

struct LineCase {
    const char* name;
    std::string bytes;
    size_t length;
    std::string logged;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class DebugLogLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DebugLogLine, LogsTheTextAndLeavesTheBufferAlone)
{
    const LineCase& c = GetParam();
    TempWorkDir dir;
    ScopedLocalClock clock;
    // Exactly `length` bytes on the heap: a read beyond them is caught by the sanitizer run.
    std::unique_ptr<char[]> buffer(new char[c.length ? c.length : 1]);
    std::memcpy(buffer.get(), c.bytes.data(), c.length);
    ASSERT_EQ(WriteDebugLog(kEncoderLog, true, buffer.get(), c.length), 1);
    EXPECT_EQ(FileText("20240305 Encoder.dbg"), "14:07:09,042  <- " + c.logged + "\r\n");
    EXPECT_EQ(std::string(buffer.get(), c.length), c.bytes.substr(0, c.length));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DebugLogLine,
    ::testing::Values(
        LineCase{"request_crlf", "35\r\n", 4, "35"}, LineCase{"reply_crlf", "00\r\n", 4, "00"},
        LineCase{"crlfcr_loses_two", "AB\r\n\r", 5, "AB\r"}, LineCase{"lfcr", "AB\n\r", 4, "AB"},
        LineCase{"three_lf_keeps_one", "AB\n\n\n", 5, "AB\n"}, LineCase{"cr", "AB\r", 3, "AB"},
        LineCase{"length_zero", "ABCDEF", 0, ""}, LineCase{"length_cuts", "ABCDEF\r\n", 3, "ABC"},
        LineCase{"zero_byte_ends", std::string("AB\0CD\r\n", 7), 7, "AB"},
        LineCase{"only_line_ends", "\r\n", 2, ""},
        LineCase{"long_text_whole", std::string(1500, 'x') + "\r\n", 1502, std::string(1500, 'x')}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DebugLog, SentAndReceivedLinesAppendToTheFileOfTheDay)
{
    TempWorkDir dir;
    ScopedLocalClock clock({2024, 3, 5, 9, 5, 3, 7});
    WriteDebugLog(kEncoderLog, false, "150\r\n", 5);
    clock.time.millisecond = 321;
    WriteDebugLog(kEncoderLog, true, "00 1Barcode\r\n", 13);
    WriteDebugLog(kAffixerLog, false, "1C0", 3);
    EXPECT_EQ(FileText("20240305 Encoder.dbg"), "09:05:03,007  -> 150\r\n09:05:03,321  <- 00 1Barcode\r\n");
    EXPECT_EQ(FileText("20240305 Affixer.dbg"), "09:05:03,321  -> 1C0\r\n");
}

TEST(DebugLog, TheFirstLineAfterMidnightStartsTheNextDaysFile)
{
    TempWorkDir dir;
    ScopedLocalClock clock({2024, 12, 31, 23, 59, 59, 999});
    WriteDebugLog(kEncoderLog, false, "35", 2);
    clock.time = {2025, 1, 1, 0, 0, 0, 0};
    WriteDebugLog(kEncoderLog, true, "00\r\n", 4);
    EXPECT_EQ(FileText("20241231 Encoder.dbg"), "23:59:59,999  -> 35\r\n");
    EXPECT_EQ(FileText("20250101 Encoder.dbg"), "00:00:00,000  <- 00\r\n");
    EXPECT_EQ(DebugLogFileName(kAffixerLog), "20250101 Affixer.dbg");
}

TEST(DebugLog, ALogThatCannotBeOpenedIsDroppedQuietly)
{
    TempWorkDir dir;
    ScopedLocalClock clock;
    // A folder where the file should be: the open fails whoever runs the test.
    std::filesystem::create_directory("20240305 Encoder.dbg");
    char reply[] = "00\r\n";
    EXPECT_EQ(WriteDebugLog(kEncoderLog, true, reply, 4), 0);
    EXPECT_STREQ(reply, "00\r\n");
}

} // namespace
