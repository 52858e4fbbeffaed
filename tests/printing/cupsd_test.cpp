// Raw card jobs through a real spooler (privatecupsd.h): each job's bytes reach the
// queue's device unchanged.
#include "privatecupsd.h"
#include "rawprint.h"
#include "recordingstatusline.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// One private spooler serves the whole suite. If it fails to start it is stopped again, and every
// test is skipped with the reason start() gave.
class CupsRawJobs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_skip = s_cupsd.start();
        if (!s_skip.empty()) s_cupsd.stop();
    }
    static void TearDownTestSuite() { s_cupsd.stop(); }
    void SetUp() override
    {
        if (!s_skip.empty()) GTEST_SKIP() << "no private spooler: " << s_skip;
        setRawSpooler(nullptr);
    }

    static PrivateCupsd s_cupsd;
    static std::string s_skip;
};
PrivateCupsd CupsRawJobs::s_cupsd;
std::string CupsRawJobs::s_skip;

// Three blank cards on the raw queue must reach the capture file as three copies of the same four
// bytes, 12 in all. No status text may appear.
TEST_F(CupsRawJobs, EachCardReachesThePrinterAsTheFourBytes)
{
    RecordingStatusLine line;
    auto sink = MakeRawCardSink(rawSpooler().open("Evolis_Primacy"));
    ASSERT_TRUE(sink);
    for (int card = 1; card <= 3; ++card)
        EXPECT_TRUE(sink->print(EmptyCardPage(kEmptyPageDotSingleStation))) << card;
    const std::string one("\x1b\x53\x65\x0d", 4);
    EXPECT_EQ(s_cupsd.waitForOutput("evolis.bin", 12), one + one + one);
    EXPECT_TRUE(line.texts.empty());
}

// The queue configured with Accepting No still opens, but refuses the job. One status message
// names the job title, and the queue's capture file is never created.
TEST_F(CupsRawJobs, QueueThatTakesNoJobsRefusesThem)
{
    RecordingStatusLine line;
    auto sink = MakeRawCardSink(rawSpooler().open("Evolis_Stopped"));
    ASSERT_TRUE(sink) << "the printer exists; only its jobs are refused";
    EXPECT_FALSE(sink->print(EmptyCardPage(kEmptyPageDotSingleStation)));
    EXPECT_EQ(line.texts, std::vector<std::string>{"Printer refused the job \"Tavo Card\""});
    EXPECT_FALSE(fs::exists(s_cupsd.output("stopped.bin")));
}

// Neither an unknown name nor an empty one gives a sink.
TEST_F(CupsRawJobs, UnknownPrinterDoesNotOpen)
{
    EXPECT_FALSE(rawSpooler().open("No_Such_Printer"));
    EXPECT_FALSE(rawSpooler().open(""));
}

} // namespace
