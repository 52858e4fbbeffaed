// The analogue-input check on a fake line: records to values, bars and ADC.CSV.
#include "adccheck.h"
#include "polltestsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Builds one record as the board sends it: "05", four fields joined by the separator, and a
// closing zero byte. For example ("1","2","3","4") gives "051,2,3,4" plus a zero.
std::string adcRecord(const char* a, const char* b, const char* c, const char* d, char sep = ',')
{
    std::string r = std::string("05") + a + sep + b + sep + c + sep + d;
    r.push_back('\0');
    return r;
}

// Each test gets its own fresh temporary directory, so ADC.CSV starts absent and nothing is left
// behind.
class AdcCheckTest : public PollLineTest {
protected:
    void SetUp() override
    {
        PollLineTest::SetUp();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, zero-terminated
        // copy of the pattern. A null result stops the test in SetUp.
        std::string pattern = (fs::temp_directory_path() / "quorvel-adc-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir = buf.data();
        logPath = (fs::path(dir) / "ADC.CSV").string();
    }
    void TearDown() override
    {
        // Removal problems go into ec instead of throwing, so the base TearDown still runs.
        std::error_code ec;
        fs::remove_all(dir, ec);
        PollLineTest::TearDown();
    }
    void startCheck(bool isV3)
    {
        // The log path is set before start so the first record already goes to the test directory.
        // shown counts each time new values are reported.
        check = std::make_unique<AdcCheck>(timer, isV3);
        check->setLogPath(logPath);
        check->onValuesChanged = [this] { ++shown; };
        check->start();
    }
    std::string logBytes() const
    {
        // Reads in binary so the "\r\n" line ends come back unchanged. A missing file gives an
        // empty string.
        std::ifstream in(logPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir, logPath;
    std::unique_ptr<AdcCheck> check;
    int shown = 0;
};

// values are the numbers shown, bars the bar heights, and line the text appended to ADC.CSV for
// the record.
struct AdcCase {
    const char* name;
    bool isV3;
    std::string record;
    std::array<int32_t, 4> values;
    std::array<int, 4> bars;
    std::string line;
};
void PrintTo(const AdcCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdcRecords : public AdcCheckTest, public ::testing::WithParamInterface<AdcCase> {};

TEST_P(AdcRecords, ShowAndLog)
{
    const AdcCase& c = GetParam();
    startCheck(c.isV3);
    port->deliver(c.record);
    // One tick takes one record.
    EXPECT_EQ(check->OnTimer(), PollFrame::Tick::Record);
    EXPECT_EQ(check->values(), c.values);
    EXPECT_EQ(check->bars(), c.bars);
    EXPECT_EQ(logBytes(), c.line);
    EXPECT_TRUE(prompt.shown.empty());
}

// V3: 128 * 100 / 255 = 12800 / 255, truncated to 50, and 255 gives 100. In V3Above255, 999 fills
// the bar and 254 gives 25400 / 255 = 99. The log line always uses semicolons and keeps each field
// as it came, whatever the record's separator.
INSTANTIATE_TEST_SUITE_P(Table, AdcRecords,
                         ::testing::Values(
                             // Inputs 4 and 5 in percent of 255, unsigned division; 6 and 7 not shown.
                             AdcCase{"V3",
                                     true,
                                     adcRecord("128", "255", "010", "007"),
                                     {128, 255, 0, 0},
                                     {50, 100, 0, 0},
                                     "128;255;010;007\r\n"},
                             // Input 7 unscaled.
                             AdcCase{"Earlier",
                                     false,
                                     adcRecord("128", "255", "010", "007"),
                                     {0, 0, 0, 7},
                                     {0, 0, 0, 7},
                                     "128;255;010;007\r\n"},
                             // Past the bar's range: the bar is full, the number is what came.
                             AdcCase{"EarlierAbove100",
                                     false,
                                     adcRecord("000", "000", "000", "250", ';'),
                                     {0, 0, 0, 250},
                                     {0, 0, 0, 100},
                                     "000;000;000;250\r\n"},
                             AdcCase{"V3Above255",
                                     true,
                                     adcRecord("999", "254", "000", "000", ' '),
                                     {999, 254, 0, 0},
                                     {100, 99, 0, 0},
                                     "999;254;000;000\r\n"}),
                         [](const ::testing::TestParamInfo<AdcCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(AdcCheckTest, StartAsksAndArmsTheTimer)
{
    // Starting sends one "05" request, arms the timer with 100 and leaves both poll counters at
    // zero.
    startCheck(false);
    EXPECT_EQ(writesOf("05"), 1);
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"arm 100"}));
    EXPECT_EQ(g_PollBytes, 0);
    EXPECT_EQ(g_PollMisses, 0);
}

TEST_F(AdcCheckTest, StartRequestThatCannotBeWritten)
{
    // A failed write is reported with the port's name, and the timer is armed anyway.
    port->failWrite = true;
    startCheck(false);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Cannot send Data to COM-Port COM5"}));
    EXPECT_TRUE(timer.armed);
}

TEST_F(AdcCheckTest, TwoRecordsInOneTickAreShownOneAfterTheOther)
{
    startCheck(true);
    // Two records arrive together. Each tick takes one, logs one line and sends one new request,
    // so there are three "05" requests counting the one at start.
    port->deliver(adcRecord("010", "020", "030", "040") + adcRecord("050", "060", "070", "080"));
    check->OnTimer();
    EXPECT_EQ(check->values()[0], 10);
    EXPECT_EQ(logBytes(), "010;020;030;040\r\n");
    check->OnTimer();
    EXPECT_EQ(check->values()[0], 50);
    EXPECT_EQ(logBytes(), "010;020;030;040\r\n050;060;070;080\r\n");
    EXPECT_EQ(writesOf("05"), 3);
}

TEST_F(AdcCheckTest, LogGrowsAndIsNeverTruncated)
{
    {
        // The file exists beforehand, and the record is appended after the earlier line.
        std::ofstream out(logPath, std::ios::binary);
        out << "earlier;line\r\n";
    }
    startCheck(false);
    port->deliver(adcRecord("001", "002", "003", "004"));
    check->OnTimer();
    EXPECT_EQ(logBytes(), "earlier;line\r\n001;002;003;004\r\n");
}

TEST_F(AdcCheckTest, NothingIsLoggedForRecordsThatAreNotWhole)
{
    startCheck(false);
    const std::string bad[] = {
        adcRecord("12a", "000", "000", "000"),               // a letter among the digits
        adcRecord("000", "000", "000", "000").substr(0, 12), // cut off, then silence
        std::string("05001,002,003,004x"),                   // no closing zero
        adcRecord("001", "002", "003", "004", '7'),          // a digit where the separator goes
    };
    for (const auto& b : bad) {
        // Each bad input is judged alone: the port buffer is emptied and the byte counter reset
        // before it is delivered.
        port->purge();
        g_PollBytes = 0;
        port->deliver(b);
        EXPECT_EQ(check->OnTimer(), PollFrame::Tick::Miss);
    }
    // No record was shown, and the log file was never created.
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(fs::exists(logPath));
}

TEST_F(AdcCheckTest, LogThatCannotBeOpenedIsReportedInTheWindowOnly)
{
    check = std::make_unique<AdcCheck>(timer, false);
    // The folder "missing" does not exist, so the log cannot be opened. Records are still shown,
    // and the problem is kept for the window instead of prompted.
    check->setLogPath((fs::path(dir) / "missing" / "ADC.CSV").string());
    check->start();
    for (const char* v : {"001", "002", "003"}) {
        port->deliver(adcRecord("000", "000", "000", v));
        EXPECT_EQ(check->OnTimer(), PollFrame::Tick::Record);
    }
    EXPECT_EQ(check->values()[3], 3);
    EXPECT_NE(check->logProblem().find("ADC.CSV"), std::string::npos);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(AdcCheckTest, ReplyWithoutEchoIsAnErrorCodeAndTheRequestIsRepeated)
{
    startCheck(false);
    // "02" with its zero byte does not echo "05". It counts as an error reply: it is prompted
    // once, the request is sent again and nothing is logged.
    port->deliver(std::string("02") + std::string(1, '\0'));
    EXPECT_EQ(check->OnTimer(), PollFrame::Tick::ErrorReply);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Attention ! Device replies with ErrorCode 202"}));
    EXPECT_EQ(writesOf("05"), 2);
    EXPECT_FALSE(fs::exists(logPath));
}

TEST_F(AdcCheckTest, SilenceIsReportedAfterTwentyMisses)
{
    startCheck(false);
    // Twenty empty ticks are misses and still prompt nothing.
    for (int i = 0; i < 20; ++i)
        check->OnTimer();
    EXPECT_TRUE(prompt.shown.empty());
    // The next tick, carrying a partial record, brings the prompt with what was received. Two "05"
    // requests have gone out in all, and the timer is armed with 100 again.
    port->deliver(std::string("05123"));
    check->OnTimer();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Counter: 5, Content 05123"}));
    EXPECT_EQ(writesOf("05"), 2);
    EXPECT_EQ(timer.calls.back(), "arm 100");
}

} // namespace
