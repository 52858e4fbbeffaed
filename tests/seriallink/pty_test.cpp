#include "fakeclock.h"
#include "framing.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// ReadReply against a simulated board on a real pseudo-terminal: the reply arrives as
// the kernel delivers it (in pieces, cut short).
struct PtyCase {
    const char* name;
    SimBoard::Fault fault;
    const char* request;
    uint8_t mode;
    uint32_t countIn;
    bool ok;
    std::optional<std::string> reply; // the bytes stored (without the zero stored after them)
    uint32_t count;
};

void PrintTo(const PtyCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kRelease = "04.10 - 12.03.2019 Inputmodul";
std::string nul(const std::string& s)
{
    return s + std::string(1, '\0');
}

class ReplyOnPty : public ::testing::TestWithParam<PtyCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.start(folder.path(), 7));
        board.setReleaseText(kRelease);
        board.setCounter(0x04030201);
        board.setChunking(3, 40);
        ASSERT_TRUE(OpenComPort(7, &handle, 9600, 8, 0, 0));
        g_ReplyTimeout = 1.0;
    }
    void TearDown() override
    {
        CloseComPort(handle);
        ResetSharedState();
    }
    // One request and its reply into g_ReplyBuffer.
    bool exchange(const char* request, uint8_t mode, uint32_t* count)
    {
        PurgeComPort(handle);
        const auto bytes = FrameRequest(request, FRAMING_NUL);
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        EXPECT_TRUE(WriteCommand(handle, bytes.data(), &length));
        return ReadReply(handle, mode, g_ReplyBuffer, count);
    }
    TempPortsFolder folder;
    SimBoard board;
    ComHandle handle;
};

TEST_P(ReplyOnPty, ReadsWhatArrives)
{
    const PtyCase& c = GetParam();
    board.setFault(c.fault);
    std::memset(g_ReplyBuffer, 'S', sizeof g_ReplyBuffer); // stale bytes
    uint32_t count = c.countIn;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = exchange(c.request, c.mode, &count);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8)) << "did not hang";
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(count, c.count);
    if (c.reply) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ReplyBuffer), c.reply->size()), *c.reply);
    }
    if (ok && c.mode != READ_TO_NUL) {
        EXPECT_EQ(g_ReplyBuffer[count], 0);
    }
    if (!ok) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ReplyBuffer)), "24")
            << "a failed read has the marker";
    }
}

const std::string kCounter = std::string("FA\x01\x02\x03\x04", 6) + std::string(1, '\0');

// The identification under every fault is covered in tests/robustness; these are the
// other read modes and what a failed read keeps.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReplyOnPty,
    ::testing::Values(PtyCase{"counted", SimBoard::Fault::None, "FA", READ_COUNT, 7, true, kCounter, 7},
                      PtyCase{"counted chunked", SimBoard::Fault::Chunked, "FA", READ_COUNT, 7, true,
                              kCounter, 7},
                      PtyCase{"zero-terminated chunked", SimBoard::Fault::Chunked, "F9", READ_TO_NUL, 0, true,
                              nul("F9123456"), 9},
                      PtyCase{"refusal read to its line feed", SimBoard::Fault::Refuse, "FC", READ_TO_LF, 0,
                              true, std::string("AE\n"), 3},
                      PtyCase{"truncated keeps its bytes behind the marker", SimBoard::Fault::Truncated, "FF",
                              READ_TO_NUL, 0, false, std::string("24\0", 3) + kRelease.substr(1, 13), 16}),
    [](const auto& p) {
        std::string n = p.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Bytes a board sent while the program did not hold the port (a poll record of the last
// session, noise after a reply) never become part of the next reply, whichever open
// took the port. The request goes out without a purge, as the checks' identification
// sends it.
TEST(PortOpen, BytesFromBeforeTheOpenAreNoReply)
{
    struct Row {
        const char* name;
        std::string left;
        bool (*open)(unsigned, ComHandle*, uint32_t, uint8_t, uint8_t, uint8_t);
    };
    const Row rows[] = {
        {"a poll record, main open", nul("0210011000"), OpenComPort},
        {"noise without an end, long open", "\x15\x80 noise", OpenComPortLong},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempPortsFolder folder;
        SimBoard board;
        ASSERT_TRUE(board.start(folder.path(), 7));
        board.setReleaseText(kRelease);
        board.send(r.left);
        ASSERT_TRUE(board.waitForUnread(r.left.size()));

        g_ReplyTimeout = 1.0;
        ComHandle handle;
        ASSERT_TRUE(r.open(7, &handle, 9600, 8, 0, 0));
        const auto request = FrameRequest("FF", FRAMING_NUL);
        const uint32_t length = static_cast<uint32_t>(request.size());
        ASSERT_TRUE(WriteCommand(handle, request.data(), &length));
        uint32_t count = 0;
        ASSERT_TRUE(ReadReply(handle, READ_TO_NUL, g_ReplyBuffer, &count));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ReplyBuffer), count), nul("FF" + kRelease));
        CloseComPort(handle);
        ResetSharedState();
    }
}

// A request that needs no reply is followed at once by the next request's purge. The
// purge must not cut it short: the board receives every byte of every request.
TEST(PortPurge, KeepsARequestJustWritten)
{
    TempPortsFolder folder;
    SimBoard board;
    ASSERT_TRUE(board.start(folder.path(), 7));
    g_ReplyTimeout = 1.0;
    ComHandle handle;
    ASSERT_TRUE(OpenComPort(7, &handle, 9600, 8, 0, 0));
    const std::string request = "1E200019\r\n";
    const int rounds = 300; // a purge that drops the tail loses some of these every run
    for (int i = 0; i < rounds; ++i) {
        const uint32_t length = static_cast<uint32_t>(request.size());
        ASSERT_TRUE(WriteCommand(handle, request.data(), &length));
        ASSERT_TRUE(PurgeComPort(handle));
    }
    EXPECT_EQ(board.received().size(), request.size() * rounds);
    CloseComPort(handle);
    ResetSharedState();
}

// What a test finds in a board's records is everything the program wrote before it
// looked, however far the board's thread has got, and nothing of the board's own look.
TEST(SimBoardRecords, HoldEveryByteWrittenBeforeTheLook)
{
    struct Row {
        const char* name;
        std::vector<std::string> writes; // one round
        std::vector<std::string> requests;
    };
    const std::string longRequest = "E1" + std::string(600, '7'); // more than one read of the board
    const Row rows[] = {
        {"one request", {nul("FF")}, {"FF"}},
        {"a request in two writes", {"1C", "0\r\n"}, {"1C0"}},
        {"a long request behind a short one", {"13\r\n", nul(longRequest)}, {"13", longRequest}},
        {"nothing", {}, {}},
        {"a request begun, not ended", {"1B1"}, {}},
    };
    TempPortsFolder folder;
    SimBoard board;
    ASSERT_TRUE(board.start(folder.path(), 7));
    g_ReplyTimeout = 1.0;
    ComHandle handle;
    ASSERT_TRUE(OpenComPort(7, &handle, 9600, 8, 0, 0));
    const int rounds = 20;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        board.clearRecords();
        std::string wire;
        std::vector<std::string> requests;
        for (int round = 0; round < rounds; ++round) {
            for (const auto& w : r.writes) {
                ASSERT_TRUE(WritePlain(handle, w.data(), static_cast<uint32_t>(w.size())));
                wire += w;
            }
            requests.insert(requests.end(), r.requests.begin(), r.requests.end());
            // Looked at at once: the board may not have read a byte of it yet.
            const auto received = board.received();
            ASSERT_EQ(std::string(received.begin(), received.end()), wire);
            std::vector<std::string> texts;
            for (const auto& q : board.requests())
                texts.push_back(q.text);
            ASSERT_EQ(texts, requests);
        }
    }
    CloseComPort(handle);
    ResetSharedState();
}

// A request has left the line once it has had its time on the wire at the line's rate
// (start, data, parity and stop bits): a pseudo-terminal's output queue always reads
// empty, and a UART's or a USB adapter's empties as soon as the bytes reach the
// transmitter. The drain wait ends then, not before and not much later, and takes window
// events meanwhile. The port's time-out bounds the wait for the other end, not the time a
// request needs on the wire: a frame longer on the line than the time-out still leaves.
TEST(PortDrain, ARequestLeavesAtTheLinesRate)
{
    struct Row {
        uint32_t baud;
        uint8_t dataBits, parity, stopBits;
        size_t bytes;
        int64_t lineMs;
        double timeout = 15.0;
    };
    const Row rows[] = {
        {1200, 8, 0, 0, 66, 550},      // an XC800 data block: ten bits a byte
        {110, 8, 0, 0, 8, 728},        // a header at the slowest rate
        {9600, 7, 2, 2, 96, 110},      // even parity, two stop bits: eleven bits a byte
        {300, 5, 1, 1, 30, 850},       // five data bits, odd parity, one and a half stop bits: 8.5 bits
        {300, 8, 0, 0, 66, 2200, 2.0}, // a data block against the shortest time-outs
        {110, 8, 0, 0, 66, 6000, 1.0},
        {110, 7, 2, 2, 11, 1100, 1.0}, // a prefixed register write, eleven bits a byte
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.baud);
        g_ReplyTimeout = r.timeout;
        TempPortsFolder folder;
        SimBoard board;
        ASSERT_TRUE(board.start(folder.path(), 7));
        ScopedFakeClock time;
        ComHandle handle;
        ASSERT_TRUE(OpenComPortLong(7, &handle, r.baud, r.dataBits, r.parity, r.stopBits));
        int pumped = 0;
        setEventPump([&] { ++pumped; });
        const std::vector<uint8_t> request(r.bytes, 0x55);
        const uint32_t length = static_cast<uint32_t>(request.size());
        ASSERT_TRUE(WriteCommand(handle, request.data(), &length));
        const int64_t written = time.clock.nowMs();
        pumped = 0;
        ASSERT_TRUE(WaitOutputDrained(handle));
        const int64_t took = time.clock.nowMs() - written;
        EXPECT_GE(took, r.lineMs);
        EXPECT_LE(took, r.lineMs + 5);
        EXPECT_GE(pumped, r.lineMs / 5);
        setEventPump(nullptr);
        CloseComPort(handle);
        ResetSharedState();
    }
}

} // namespace
