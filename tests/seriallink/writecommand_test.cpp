#include "fakeport.h"
#include "recordingprompt.h"
#include "seriallink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// A line still sending has room for more long before its output queue is empty, so a
// wait for room comes back at once, again and again. WriteCommand waits for the queue on
// the clock instead, a pass a millisecond at most, and writes once it is empty.
TEST(WriteCommand, WaitsForTheOutputQueueOnTheClock)
{
    ScopedFakeClock fc;
    RecordingPrompt prompt;
    auto port = std::make_shared<FakePort>(fc.clock);
    port->pacedBaud = 1200;
    const std::vector<uint8_t> block(66, 0x55); // 550 ms on the line
    ASSERT_EQ(port->write(block.data(), block.size()), 66);
    int passes = 0;
    // A wait that does not sleep never lets the fake clock move: stop it there.
    setEventPump([&] {
        if (++passes > 100000) port->failQueueState = true;
    });
    const uint8_t request[] = {0x80};
    const uint32_t length = 1;
    const int64_t t0 = fc.clock.nowMs();
    EXPECT_TRUE(WriteCommand(port, request, &length));
    setEventPump(nullptr);
    EXPECT_GE(fc.clock.nowMs() - t0, 550);
    EXPECT_LE(passes, 555);
    ASSERT_EQ(port->writes.size(), 2u);
    EXPECT_EQ(port->writes[1], std::vector<uint8_t>{0x80});
    EXPECT_TRUE(prompt.shown.empty());
}

// The port's time-out bounds the wait for the other end, not a frame's time on the wire,
// so the drain after a request gives a frame its time at the line's rate and the time-out
// on top. A line that never empties (a frame held in the transmitter) still ends the wait
// then, and a vanished one at once.
TEST(PortDrain, ALineThatNeverEmptiesEndsAfterTheFramesTimeAndTheTimeOut)
{
    struct Row {
        const char* name;
        uint32_t baud;
        uint32_t held; // bytes that never leave
        double timeout;
        bool vanished;
        int64_t boundMs; // ends just after this
    };
    const Row rows[] = {
        {"a data block held at 300 baud", 300, 66, 2.0, false, 2200 + 2000},
        {"a header held at 110 baud", 110, 8, 1.0, false, 728 + 1000},
        {"a vanished line", 300, 66, 2.0, true, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScopedFakeClock fc;
        g_ReplyTimeout = r.timeout;
        auto port = std::make_shared<FakePort>(fc.clock);
        port->pacedBaud = r.baud;
        port->stuckOutQueue = r.held;
        port->failQueueState = r.vanished;
        const int64_t t0 = fc.clock.nowMs();
        EXPECT_FALSE(WaitOutputDrained(port));
        const int64_t took = fc.clock.nowMs() - t0;
        EXPECT_GT(took, r.boundMs);
        EXPECT_LE(took, std::max<int64_t>(r.boundMs + 2, 0));
    }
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
