// The HEX reader: what it refuses (naming the line) and the image it makes of what it
// takes.
#include "hexfile.h"
#include "hextext.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A flash of 512 KB, as the C165 boards have.
const HexLimits kLimits{0x80000};

// Checks ParseHexText and ReadHexFile on Intel HEX text built with the hextext helpers. A table of
// refused files gives, for each, the HexFault and line number it must report; a refused file
// yields no image, and a named line must start the text as "Line N". A table of accepted files
// gives the address runs and the byte total that the image must hold. Further tests cover the
// order in which records are kept, HexPairToByte, and files that cannot be opened. kLimits gives
// every test a flash of 0x80000 bytes, so 0x7FFFF is the last address.
std::string lines(std::initializer_list<std::string> l)
{
    std::string text;
    for (const auto& s : l)
        text += s + "\r\n";
    // Every line, the last included, ends in CRLF.
    return text;
}

std::string withChecksum(std::string line, const char* checksum)
{
    // Overwrites the last two characters, the checksum byte, and leaves the rest of the record
    // unchanged.
    line.replace(line.size() - 2, 2, checksum);
    return line;
}

// One refused file: its test name, the text, the expected fault, and the 1-based line reported,
// which is 0 where the fault belongs to no single line.
struct Refused {
    const char* name;
    std::string text;
    HexFault fault;
    int line;
};

// Prints only the name, so gtest messages do not dump the whole file text.
void PrintTo(const Refused& r, std::ostream* os)
{
    *os << r.name;
}

class RefusedFiles : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFiles, NameTheLineAndKeepNothing)
{
    const Refused& r = GetParam();
    HexProblem problem;
    // Refusal is a null image; the problem is filled in through the pointer.
    EXPECT_FALSE(ParseHexText(r.text, kLimits, &problem));
    EXPECT_EQ(problem.fault, r.fault) << problem.text;
    EXPECT_EQ(problem.line, r.line) << problem.text;
    // Faults on no line (0) carry no "Line" prefix to check.
    if (r.line > 0) {
        // rfind from position 0 tests a prefix: it returns 0 only when the text begins with "Line
        // N".
        EXPECT_EQ(problem.text.rfind("Line " + std::to_string(r.line), 0), 0u) << problem.text;
    }
}

// Four bytes at 0x0100 and two at 0x0200, far enough apart that d1 and d2 never overlap each
// other.
const std::string d1 = HexData(0x0100, {1, 2, 3, 4});
const std::string d2 = HexData(0x0200, {5, 6});

// Worked cases: ":04010000010203F5" sums 04+01+00+00+01+02+03=0x0B, and 0x100-0x0B=0xF5, so only
// the count is wrong; the count-2 line likewise sums to 0x09, giving 0xF7. Three bytes at 0x00FE
// reach 0x0100, the first byte of d1. Segment 0x1000 times 16 and linear 1 shifted by 16 both give
// 0x10000. Linear 7 gives 0x70000, and 0xFFF8+16 ends at 0x80008, past 0x80000. Segment 0x8000
// times 16 is 0x80000, already beyond the flash.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Values(
        Refused{"bad_checksum", lines({d1, withChecksum(d2, "00"), HexEnd()}), HexFault::BadChecksum, 2},
        Refused{"odd_digit_count", lines({d1, d2.substr(0, d2.size() - 1), HexEnd()}), HexFault::OddDigits,
                2},
        // Count 4 on a line with 3 data bytes; its checksum adds up.
        Refused{"count_above_line", lines({":04010000010203F5", HexEnd()}), HexFault::CountMismatch, 1},
        Refused{"count_below_line", lines({":02010000010203F7", HexEnd()}), HexFault::CountMismatch, 1},
        Refused{"too_short", lines({":0000", HexEnd()}), HexFault::TooShort, 1},
        Refused{"unknown_type", lines({d1, HexLine(6, 0, {}), HexEnd()}), HexFault::UnknownType, 2},
        Refused{"start_segment_record", lines({d1, HexLine(3, 0, {0, 0, 1, 0}), HexEnd()}),
                HexFault::StartAddress, 2},
        Refused{"start_linear_record", lines({HexLine(5, 0, {0, 0, 1, 0}), d1, HexEnd()}),
                HexFault::StartAddress, 1},
        Refused{"linear_record_of_one_byte", lines({HexLine(4, 0, {7}), d1, HexEnd()}),
                HexFault::BadAddressRecord, 1},
        Refused{"end_record_with_data", lines({d1, HexLine(1, 0, {0}), HexEnd()}), HexFault::BadEndRecord, 2},
        Refused{"record_after_end", lines({d1, HexEnd(), d2}), HexFault::AfterEnd, 3},
        Refused{"missing_end_record", lines({d1, d2}), HexFault::NoEndRecord, 0},
        Refused{"no_data", lines({HexData(0x100, {}), HexEnd()}), HexFault::NoData, 0},
        Refused{"empty_file", "", HexFault::NoData, 0},
        Refused{"text_line", lines({d1, "firmware 1.2", HexEnd()}), HexFault::NoRecordMark, 2},
        Refused{"stray_character", lines({d1, ":0200000005G6F3", HexEnd()}), HexFault::BadDigit, 2},
        Refused{"overlap", lines({d1, HexData(0x0103, {9, 9}), HexEnd()}), HexFault::Overlap, 2},
        Refused{"overlap_earlier_record", lines({d1, HexData(0x00FE, {9, 9, 9}), HexEnd()}),
                HexFault::Overlap, 2},
        // The same bytes named once by a segment, once by a linear address.
        Refused{"overlap_through_address_records",
                lines({HexSegment(0x1000), HexData(0, {1}), HexLinear(1), HexData(0, {2}), HexEnd()}),
                HexFault::Overlap, 4},
        Refused{"record_crossing_flash_end", lines({HexLinear(7), HexData(0xFFF8, Pattern(16, 1)), HexEnd()}),
                HexFault::BeyondFlash, 2},
        Refused{"segment_beyond_flash", lines({HexSegment(0x8000), HexData(0, {1, 2}), HexEnd()}),
                HexFault::BeyondFlash, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HexReader, OverlapNamesBothLines)
{
    HexProblem problem;
    EXPECT_FALSE(ParseHexText(lines({d1, d2, HexData(0x0103, {9, 9}), HexEnd()}), kLimits, &problem));
    EXPECT_EQ(problem.text, "Line 3: the data at 0x00103 overlaps the data of line 1");
}

// What a file says and where its bytes land.
struct Taken {
    const char* name;
    std::string text;
    // The runs the image must hold, in the order it lists them; adjacent records join into one
    // run.
    std::vector<HexRun> runs;
    // The byte count over all runs.
    uint32_t byteTotal;
};

// Prints only the name, as for Refused.
void PrintTo(const Taken& t, std::ostream* os)
{
    *os << t.name;
}

class TakenFiles : public ::testing::TestWithParam<Taken> {};

TEST_P(TakenFiles, GiveTheirBytesAtTheirAddresses)
{
    const Taken& t = GetParam();
    HexProblem problem;
    const auto image = ParseHexText(t.text, kLimits, &problem);
    ASSERT_TRUE(image) << problem.text;
    // The run count is checked first, so a wrong join or split fails here before the byte
    // comparisons.
    ASSERT_EQ(image->runs().size(), t.runs.size());
    for (size_t i = 0; i < t.runs.size(); ++i) {
        EXPECT_EQ(image->runs()[i].address, t.runs[i].address) << "run " << i;
        EXPECT_EQ(image->runs()[i].bytes, t.runs[i].bytes) << "run " << i;
    }
    EXPECT_EQ(image->byteTotal(), t.byteTotal);
}

// 255 bytes is the most that a record's one-byte count can give.
const std::vector<uint8_t> long255 = Pattern(255, 3);

// Worked cases: segment 0x1234 times 16 is 0x12340, plus offset 0x10 gives 0x12350. Linear 7 gives
// 0x70000. Four bytes at 0xFFFE run on to 0x10001 as one run, without wrapping to 0x0000. Records
// at 0x0104 and 0x0100 join into six bytes at 0x0100. 0x70000+0xFFFF is 0x7FFFF, the last flash
// byte. The blanks case mixes LF, CRLF, bare CR, tabs and a trailing 0x1A, all of which are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, TakenFiles,
    ::testing::Values(
        Taken{"lower_case_digits",
              ":0401000001a2b3c4e1\n:00000001ff\n",
              {{0x100, {0x01, 0xA2, 0xB3, 0xC4}}},
              4},
        Taken{"lf_cr_and_crlf_blank_lines_and_blanks",
              HexData(0x100, {1, 2}) + "\n\r\n  " + HexData(0x102, {3}) + " \t\r" + HexEnd() + "\r\n\x1a",
              {{0x100, {1, 2, 3}}},
              3},
        Taken{"a_line_of_255_bytes", lines({HexData(0x1000, long255), HexEnd()}), {{0x1000, long255}}, 255},
        Taken{"segment_times_16",
              lines({HexSegment(0x1234), HexData(0x0010, {7, 8}), HexEnd()}),
              {{0x12350, {7, 8}}},
              2},
        Taken{"linear_address",
              lines({HexLinear(0x0007), HexData(0x0000, {9}), HexEnd()}),
              {{0x70000, {9}}},
              1},
        // The offset runs on over the 64 KB boundary.
        Taken{"record_crossing_64k",
              lines({HexData(0xFFFE, {1, 2, 3, 4}), HexEnd()}),
              {{0xFFFE, {1, 2, 3, 4}}},
              4},
        Taken{"records_out_of_order_join",
              lines({HexData(0x0104, {5, 6}), HexData(0x0100, {1, 2, 3, 4}), HexData(0x0200, {7}), HexEnd()}),
              {{0x100, {1, 2, 3, 4, 5, 6}}, {0x200, {7}}},
              7},
        Taken{"empty_data_record_adds_nothing",
              lines({HexData(0x0100, {1}), HexData(0x0100, {}), HexData(0x0101, {2}), HexEnd()}),
              {{0x100, {1, 2}}},
              2},
        Taken{"last_address_of_the_flash",
              lines({HexLinear(7), HexData(0xFFFF, {0x5A}), HexEnd()}),
              {{0x7FFFF, {0x5A}}},
              1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HexReader, KeepsEveryRecordInFileOrderWithItsLine)
{
    // Linear 2 sets base 0x20000, so the data at offset 0x0010 lands at 0x20010.
    const auto image =
        ParseHexText(lines({HexLinear(2), HexData(0x0010, {1, 2, 3}), "", HexData(0x0000, {4}), HexEnd()}),
                     kLimits, nullptr);
    ASSERT_TRUE(image);
    // records() also keeps the address record and the end record; the blank line is not a record.
    const auto& r = image->records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].type, 4);
    EXPECT_EQ(r[1].address, 0x20010u);
    EXPECT_EQ(r[1].offset, 0x0010);
    EXPECT_EQ(r[1].data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(r[2].line, 4); // the blank line counts
    EXPECT_EQ(r[3].type, 1);
    // 0x20010+2 holds the third byte, 3; 0x20013 is one past the last byte, so byteAt gives an
    // empty result.
    EXPECT_EQ(image->byteAt(0x20012), 3);
    EXPECT_FALSE(image->byteAt(0x20013));
    // The lowest address comes from the line-4 record at 0x20000; end() is one past the highest
    // byte, 0x20012+1.
    EXPECT_EQ(image->lowest(), 0x20000u);
    EXPECT_EQ(image->end(), 0x20013u);
}

// Either case is accepted, and any non-hex character, a blank included, gives an empty result.
TEST(HexReader, PairsOfDigits)
{
    EXPECT_EQ(HexPairToByte('0', '0'), 0x00);
    EXPECT_EQ(HexPairToByte('9', 'F'), 0x9F);
    EXPECT_EQ(HexPairToByte('a', 'b'), 0xAB);
    EXPECT_FALSE(HexPairToByte('G', '0'));
    EXPECT_FALSE(HexPairToByte('1', ' '));
}

TEST(HexReader, FilesThatCannotBeRead)
{
    HexProblem problem;
    // An empty path is its own fault, NoFile, apart from a path that fails to open.
    EXPECT_FALSE(ReadHexFile("", kLimits, &problem));
    EXPECT_EQ(problem.fault, HexFault::NoFile);
    const std::string missing = ::testing::TempDir() + "no-such-firmware.hex";
    EXPECT_FALSE(ReadHexFile(missing, kLimits, &problem));
    EXPECT_EQ(problem.fault, HexFault::CannotOpen);
    // The message names the path that failed.
    EXPECT_NE(problem.text.find(missing), std::string::npos);
    EXPECT_FALSE(ReadHexFile(::testing::TempDir(), kLimits, &problem)); // a folder
    EXPECT_EQ(problem.fault, HexFault::CannotOpen);

    const std::string path = ::testing::TempDir() + "firmware-read-test.hex";
    WriteTextFile(path, lines({HexData(0x10, {1, 2}), HexEnd()}));
    const auto image = ReadHexFile(path, kLimits, &problem);
    ASSERT_TRUE(image) << problem.text;
    EXPECT_EQ(image->byteTotal(), 2u);
    // The file is removed after the read.
    std::filesystem::remove(path);
}

} // namespace
