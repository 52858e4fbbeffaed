#include "fakeport.h"
#include "recordingprompt.h"
#include "seriallink.h"

#include <gtest/gtest.h>

namespace {

TEST(WriteCommand, WritesEverythingAcrossPartialWrites)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    port->maxWriteChunk = 3;
    port->zeroWrites = 1;
    const uint8_t request[] = {'E', '3', '0', '0', '0', '1', '2', 0};
    const uint32_t length = sizeof request;
    ASSERT_TRUE(WriteCommand(port, request, &length));
    EXPECT_EQ(port->written(), std::vector<uint8_t>(request, request + sizeof request));
    EXPECT_EQ(length, sizeof request); // never written back
}

TEST(WriteCommand, FailuresAreReportedAsFalse)
{
    ScopedFakeClock fc;
    RecordingPrompt prompt;
    g_ReplyTimeout = 1.0;
    const uint8_t request[] = {'F', 'F', 0};
    const uint32_t length = 3;

    auto stuck = std::make_shared<FakePort>(fc.clock);
    stuck->stuckOutQueue = 5; // output queue never empties
    const int64_t t0 = fc.clock.nowMs();
    EXPECT_FALSE(WriteCommand(stuck, request, &length));
    EXPECT_TRUE(stuck->writes.empty());
    EXPECT_GT(fc.clock.nowMs() - t0, 1000);
    EXPECT_LE(fc.clock.nowMs() - t0, 1010);

    auto broken = std::make_shared<FakePort>(fc.clock);
    broken->failWrite = true;
    EXPECT_FALSE(WriteCommand(broken, request, &length));

    auto gone = std::make_shared<FakePort>(fc.clock);
    gone->failQueueState = true;
    EXPECT_FALSE(WriteCommand(gone, request, &length));
    ASSERT_EQ(prompt.texts(), std::vector<std::string>{"device not ready"});
    EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Exclamation);

    EXPECT_TRUE(prompt.shown.size() == 1);
    g_ReplyTimeout = 15.0;
}

TEST(WritePlain, CountsBytesAndFailsOnError)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    port->maxWriteChunk = 2;
    EXPECT_TRUE(WritePlain(port, "AD5", 3));
    EXPECT_EQ(g_BytesTransferred, 3u);
    EXPECT_EQ(port->writes.size(), 2u);
    port->failWrite = true;
    EXPECT_FALSE(WritePlain(port, "AD5", 3));
}

TEST(Clock, DelayAndElapsed)
{
    ScopedFakeClock fc;
    int64_t start = 0;
    GetClockMs(&start);
    EXPECT_FALSE(TimeElapsed(start, 200));
    DelayMs(200);
    EXPECT_TRUE(TimeElapsed(start, 200));
    EXPECT_EQ(GetClockMs(), start + 200);
}

} // namespace
