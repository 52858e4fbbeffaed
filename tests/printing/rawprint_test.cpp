/*
 * Checks the sink that sends card pages straight to a raw printer queue. Every page, whatever its
 * kind, becomes one spooler job with the same printer name, document name and byte sequence. A
 * refused job makes print return false and puts one line on the status line, while later jobs
 * still go through. A queue that cannot be opened gives no sink at all.
 */
#include "rawprint.h"
#include "recordingprinter.h"
#include "recordingstatusline.h"

#include <gtest/gtest.h>

namespace {

TEST(RawCardSink, EachCardIsOneJobOfTheEjectSequence)
{
    // The test reads each job back from this recorder after printing through the sink.
    RecordingRawSpooler spooler;
    auto sink = MakeRawCardSink(rawSpooler().open("Evolis Primacy"));
    ASSERT_TRUE(sink);
    // Whatever the page says, the raw printer takes the four bytes.
    EXPECT_TRUE(sink->print(EmptyCardPage(kEmptyPageDotSingleStation)));
    EXPECT_TRUE(sink->print(EmptyCardPage(kEmptyPageDotEightStation)));
    EXPECT_TRUE(sink->print(FullCardPage(3)));
    ASSERT_EQ(spooler.jobs.size(), 3u);
    for (const auto& job : spooler.jobs) {
        EXPECT_EQ(job.printer, "Evolis Primacy");
        EXPECT_EQ(job.document, "Tavo Card");
        // Giving the length 4 makes the string hold exactly those bytes, so the comparison covers
        // every one of them.
        EXPECT_EQ(job.bytes, std::string("\x1b\x53\x65\x0d", 4));
    }
}

TEST(RawCardSink, RefusedJobIsSaidInTheMessageLine)
{
    RecordingStatusLine line;
    RecordingRawSpooler spooler;
    auto sink = MakeRawCardSink(rawSpooler().open("Evolis Primacy"));
    ASSERT_TRUE(sink);
    // Refusal is switched on and then off on the same sink, showing that a failed job does not end
    // the run; only the accepted print is counted as a job.
    spooler.refuse = true;
    EXPECT_FALSE(sink->print(EmptyCardPage(kEmptyPageDotSingleStation)));
    EXPECT_EQ(line.texts, std::vector<std::string>{"Printer refused the job \"Tavo Card\""});
    spooler.refuse = false;
    EXPECT_TRUE(sink->print(EmptyCardPage(kEmptyPageDotSingleStation)));
    EXPECT_EQ(spooler.jobs.size(), 1u);
}

TEST(RawCardSink, NoQueueNoSink)
{
    RecordingRawSpooler spooler;
    spooler.missing = true;
    EXPECT_FALSE(MakeRawCardSink(rawSpooler().open("Evolis Primacy")));
    // The open is still attempted once, by name, before the sink is given up.
    EXPECT_EQ(spooler.opened, std::vector<std::string>{"Evolis Primacy"});
}

} // namespace
