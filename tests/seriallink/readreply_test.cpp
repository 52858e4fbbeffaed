/*
 * Runs table tests of ReadReply against a FakePort driven by a fake clock, so time-outs pass
 * without any real waiting. FakePort::deliver queues bytes that become readable at a given clock
 * time in milliseconds. ReadReply reads until its mode's end condition is met, the buffer is full,
 * or no byte arrives for longer than g_ReplyTimeout. On success a zero is stored after the bytes.
 * On failure the buffer begins with "24" and a zero, and the count still holds the number of bytes
 * stored. Every test sets the shared g_ReplyTimeout itself and returns it to 15 s afterwards.
 */
#include "fakeport.h"
#include "seriallink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct ReadCase {
    const char* name;
    // A READ_* constant, or any other byte value, which then serves as the end byte (see "other
    // end byte").
    uint8_t mode;
    std::vector<uint8_t> arrival;
    // The count passed in; READ_COUNT takes it as the number of bytes to read.
    uint32_t countIn;
    bool ok;
    uint32_t countOut;
    // Bytes after these are not checked, so 0xEE here proves that ReadReply left that byte
    // untouched.
    std::vector<uint8_t> bufferStart; // expected first bytes of the buffer
};

// gtest prints a failing parameter by its name only, instead of dumping its byte vectors.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds bytes from ints; each value is cut to its low eight bits.
std::vector<uint8_t> b(std::initializer_list<int> v)
{
    std::vector<uint8_t> out;
    for (int x : v)
        out.push_back(static_cast<uint8_t>(x));
    return out;
}
// The text's bytes without any terminating zero.
std::vector<uint8_t> s(const std::string& t)
{
    return {t.begin(), t.end()};
}

class ReadReplyModes : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadReplyModes, EndsAtItsCondition)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    g_ReplyTimeout = 1.0;
    const ReadCase& c = GetParam();
    // All bytes become readable at 10 ms on the fake clock.
    port->deliver(c.arrival, 10);
    uint8_t buffer[64];
    // Fills the buffer with 0xEE so any byte that ReadReply did not write stays visible.
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t count = c.countIn;
    EXPECT_EQ(ReadReply(port, c.mode, buffer, sizeof buffer, &count), c.ok);
    EXPECT_EQ(count, c.countOut);
    ASSERT_LE(c.bufferStart.size(), sizeof buffer);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + c.bufferStart.size()), c.bufferStart);
    // Restores the shared 15 s time-out for later tests.
    g_ReplyTimeout = 15.0;
}

// In the "nul" case the read stops on the zero (count 6) and 'x' stays unread. In "lf" seven bytes
// are stored and a zero is added at index 7. In "count", seven bytes are read even though one of
// them is a zero. In "count zero never ends", a count of 0 reads until the time-out. Neither param
// block ends on a zero byte inside it; both stop after 9 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadReplyModes,
    ::testing::Values(ReadCase{"nul", READ_TO_NUL, b({'F', 'F', '0', '4', '.', 0, 'x'}), 0, true, 6,
                               b({'F', 'F', '0', '4', '.', 0, 0xEE})},
                      ReadCase{"lf", READ_TO_LF, s("00abc\r\nZZ"), 0, true, 7,
                               b({'0', '0', 'a', 'b', 'c', '\r', '\n', 0, 0xEE})},
                      ReadCase{"cr", READ_TO_CR, s("69x\rY"), 0, true, 4, b({'6', '9', 'x', '\r', 0})},
                      ReadCase{"etx", READ_TO_ETX, b({2, 'a', 3, 'b'}), 0, true, 3, b({2, 'a', 3, 0})},
                      ReadCase{"ack", READ_TO_ACK, b({'x', 6}), 0, true, 2, b({'x', 6, 0})},
                      ReadCase{"other end byte", '#', s("12#4"), 0, true, 3, b({'1', '2', '#', 0})},
                      ReadCase{"param block", READ_PARAM_BLOCK,
                               b({'F', 'C', 0x00, 0x12, 0x34, 0xE1, 0x00, 0x05, 0x00, 0x77}), 0, true, 9,
                               b({'F', 'C', 0x00, 0x12, 0x34, 0xE1, 0x00, 0x05, 0x00, 0})},
                      ReadCase{"param block, zero inside a record", READ_PARAM_BLOCK,
                               b({'F', 'C', 0xE0, 0x00, 0x00, 0xE1, 0x00, 0x00, 0x00}), 0, true, 9,
                               b({'F', 'C', 0xE0, 0x00, 0x00, 0xE1, 0x00, 0x00, 0x00, 0})},
                      ReadCase{"count", READ_COUNT, b({'F', 'A', 1, 2, 3, 4, 0, 9}), 7, true, 7,
                               b({'F', 'A', 1, 2, 3, 4, 0, 0})},
                      ReadCase{"count zero never ends", READ_COUNT, b({'F', 'A'}), 0, false, 2,
                               b({'2', '4', 0})},
                      ReadCase{"time-out after five bytes", READ_TO_NUL, s("ABCDE"), 0, false, 5,
                               b({'2', '4', 0, 'D', 'E'})},
                      ReadCase{"silence", READ_TO_LF, {}, 0, false, 0, b({'2', '4', 0})}),
    [](const auto& p) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes '_'.
        std::string n = p.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(ReadReply, BufferCapacityIsNeverExceeded)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    g_ReplyTimeout = 1.0;
    // Exactly full: 7 data bytes with LF plus the stored zero in 8 bytes.
    {
        // Seven data bytes plus the stored zero fill all 8 bytes exactly.
        std::vector<uint8_t> buffer(8, 0xEE);
        port->deliver(s("ABCDEF\n"));
        uint32_t count = 0;
        EXPECT_TRUE(ReadReply(port, READ_TO_LF, buffer.data(), buffer.size(), &count));
        EXPECT_EQ(count, 7u);
        EXPECT_EQ(buffer[7], 0);
    }
    // One more byte would not fit: false, marker, count of what was stored.
    {
        // An exact-size heap block, so any write past byte 8 would land outside the allocation.
        auto heap = std::make_unique<uint8_t[]>(8);
        port->deliver(s("ABCDEFG\n"));
        uint32_t count = 0;
        // "ABCDEFG\n" would need 9 bytes with its zero. Seven are stored, one byte is kept for the
        // zero, and the read fails.
        EXPECT_FALSE(ReadReply(port, READ_TO_LF, heap.get(), 8, &count));
        EXPECT_EQ(count, 7u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(heap.get()), 2), "24");
        EXPECT_EQ(heap[2], 0);
    }
    // Drops whatever the failed read left unread, so it cannot begin the next reply.
    port->purge();
    // A zero-terminated reply fills its buffer with its own zero.
    {
        uint8_t small[4];
        port->deliver(b({'F', 'F', 'x', 0}));
        uint32_t count = 0;
        // The reply's own zero is its terminator, so a four-byte reply fits in four bytes.
        EXPECT_TRUE(ReadReply(port, READ_TO_NUL, small, &count));
        EXPECT_EQ(count, 4u);
    }
    // A counted read longer than the buffer fails instead of overrunning it.
    {
        auto heap = std::make_unique<uint8_t[]>(5);
        port->deliver(s("0123456789"));
        uint32_t count = 10;
        // Ten bytes are asked of a 5-byte buffer. Four are stored, one slot is kept for the zero,
        // and the read fails.
        EXPECT_FALSE(ReadReply(port, READ_COUNT, heap.get(), 5, &count));
        EXPECT_EQ(count, 4u);
    }
    g_ReplyTimeout = 15.0;
}

TEST(ReadReply, TimeOutCountsFromTheLastByte)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    g_ReplyTimeout = 2.0;
    // Bytes trickle in every 1.5 s: each restarts the inactivity period.
    port->deliver(s("A"), 1500);
    port->deliver(s("B"), 3000);
    port->deliver(std::vector<uint8_t>{0}, 4500);
    const int64_t start = fc.clock.nowMs();
    uint32_t count = 0;
    EXPECT_TRUE(ReadReply(port, READ_TO_NUL, g_ReplyBuffer, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_GE(fc.clock.nowMs() - start, 4500);

    // Silence: fails once more than 2 s passed without a byte, not much later.
    const int64_t t0 = fc.clock.nowMs();
    // Nothing is queued, so the read ends just past 2000 ms of silence; the fake clock's steps
    // allow at most 10 ms more.
    EXPECT_FALSE(ReadReply(port, READ_TO_NUL, g_ReplyBuffer, &count));
    const int64_t waited = fc.clock.nowMs() - t0;
    EXPECT_GT(waited, 2000);
    EXPECT_LE(waited, 2010);
    g_ReplyTimeout = 15.0;
}

TEST(ReadReply, VanishedPortFailsAtOnceWithMarker)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    port->deliver(s("FF04"));
    // The first queue-state query succeeds and sees the four queued bytes, which are stored (count
    // 4); the next query fails.
    port->failQueueStateAfter = 1;
    std::memcpy(g_ReplyBuffer, "STALE", 5);
    uint32_t count = 99;
    const int64_t t0 = fc.clock.nowMs();
    EXPECT_FALSE(ReadReply(port, READ_TO_NUL, g_ReplyBuffer, &count));
    // The failure ends the read without the clock moving at all.
    EXPECT_EQ(fc.clock.nowMs(), t0);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ReplyBuffer)), "24");
    // An empty handle fails and reports a count of 0.
    ComHandle none;
    EXPECT_FALSE(ReadReply(none, READ_TO_NUL, g_ReplyBuffer, &count));
    EXPECT_EQ(count, 0u);
}

} // namespace
