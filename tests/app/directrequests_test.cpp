/*
 * Tests RunDirectRequest against a fake port once for each of three bus lines: the plain line, and
 * a shared bus addressed with an AD or AC prefix. Each case checks the bytes written, the status
 * line text, the prompts shown and the result code. The answer() helper makes the fake board reply
 * only once the request itself, not its prefix, has been written. expectedWrites() builds the
 * prefix-then-request sequence the port should record. Shared state is reset before and after
 * every test.
 */
#include "directrequests.h"
#include "fakeport.h"
#include "globals.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The raw bytes of a string, without a terminator.
std::vector<uint8_t> bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}
// Appends the zero byte that ends the board's text replies.
std::vector<uint8_t> nul(const std::string& s)
{
    auto b = bytes(s);
    b.push_back(0);
    return b;
}

// One bus configuration. The prefix is the text written before each request and is empty on the
// plain line.
struct Line {
    const char* name;
    int busMode;
    int prefixAC;
    unsigned address;
    const char* prefix;
};

// Lets gtest name a parameter by its name in failure output.
void PrintTo(const Line& l, std::ostream* os)
{
    *os << l.name;
}

class DirectRequests : public ::testing::TestWithParam<Line> {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        g_BusMode = GetParam().busMode;
        g_BusPrefixAC = GetParam().prefixAC;
        g_BusAddress = GetParam().address;
        // The port runs on the fixture's fake clock, so its delivery times move only with that
        // clock.
        port = std::make_shared<FakePort>(fc.clock);
    }
    void TearDown() override { ResetSharedState(); }

    // The board answers the request (not its prefix) once it is on the wire.
    void answer(const std::vector<uint8_t>& reply)
    {
        port->onWrite = [this, reply](const std::vector<uint8_t>& w) {
            // The prefix is exactly three bytes (AD3, AC7) and gets no answer. A longer write, or
            // one that differs from it, is the request. On the plain line the prefix is empty, so
            // every write is answered.
            if (w.size() > 3 || std::string(w.begin(), w.end()) != GetParam().prefix)
                port->deliver(reply, 20);
        };
    }
    std::vector<std::vector<uint8_t>> expectedWrites(const std::vector<uint8_t>& request) const
    {
        std::vector<std::vector<uint8_t>> w;
        // The prefix is expected only when it is non-empty, as its own write before the request.
        if (*GetParam().prefix) w.push_back(bytes(GetParam().prefix));
        w.push_back(request);
        return w;
    }

    ScopedFakeClock fc;
    std::shared_ptr<FakePort> port;
    RecordingPrompt prompt;
};

TEST_P(DirectRequests, WireBytesAndMessageLine)
{
    struct Row {
        DirectRequest request;
        std::vector<uint8_t> wire;
        std::vector<uint8_t> reply; // empty: the board does not answer
        std::string shown;
    };
    // The counter reply holds four little-endian bytes after FA. 0x10 0x27 0 0 is 0x2710 = 10000,
    // and four 0xFF bytes give 4294967295. The seventh byte does not enter the number, since 0x55
    // and 0x00 give the same result. Reset gets no reply and still reports Ok.
    const Row rows[] = {
        {DirectRequest::SerialNumber, nul("F9"), nul("F901234"), "01234"},
        {DirectRequest::Release, nul("FF"), nul("FF05.05 - 16.04.2024 Outputtransport"),
         "05.05 - 16.04.2024 Outputtransport"},
        {DirectRequest::GlobalCounter, nul("FA"), {'F', 'A', 0x10, 0x27, 0x00, 0x00, 0x55}, "10000"},
        {DirectRequest::GlobalCounter, nul("FA"), {'F', 'A', 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, "4294967295"},
        {DirectRequest::Reset, bytes("35\r\n"), {}, "Executing a Reset"},
    };
    for (const Row& r : rows) {
        // Each row starts from empty writes and prompts, so its checks see only its own request.
        port->writes.clear();
        prompt.shown.clear();
        answer(r.reply);
        const int purgesBefore = port->purges;
        EXPECT_EQ(RunDirectRequest(port, r.request), DirectResult::Ok) << r.shown;
        EXPECT_EQ(port->writes, expectedWrites(r.wire)) << r.shown;
        // Each request must purge the line at least once, which discards bytes left over from
        // earlier traffic.
        EXPECT_GT(port->purges, purgesBefore) << r.shown;
        EXPECT_EQ(statusLine().text(), r.shown);
        EXPECT_TRUE(prompt.shown.empty()) << r.shown;
    }
}

TEST_P(DirectRequests, BytesAlreadyInTheLineAreNotTakenForTheReply)
{
    // Stale serial bytes sit in the line before the request. The purge must drop them, so 01234 is
    // shown and not 999999.
    port->deliver(nul("F9999999"));
    fc.clock.advance(1);
    answer(nul("F901234"));
    RunDirectRequest(port, DirectRequest::SerialNumber);
    EXPECT_EQ(statusLine().text(), "01234");
}

TEST_P(DirectRequests, SilentBoard)
{
    struct Row {
        DirectRequest request;
        std::string shown;
    };
    // An earlier reply still in the buffer must not show up.
    const Row rows[] = {
        {DirectRequest::SerialNumber, ""},
        {DirectRequest::Release, ""},
        {DirectRequest::GlobalCounter, "Getting global counter"},
    };
    // With no reply, serial number and release leave an empty status line, while the counter
    // leaves its progress text.
    for (const Row& r : rows) {
        // Copying 12 bytes includes the terminating zero, so a request that read nothing would
        // show OLD REPLY.
        std::memcpy(g_ReplyBuffer, "F9OLD REPLY", 12);
        prompt.shown.clear();
        EXPECT_EQ(RunDirectRequest(port, r.request), DirectResult::NoReply);
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"No reply"});
        EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(statusLine().text(), r.shown);
    }
}

TEST_P(DirectRequests, IncompleteRepliesAreRefused)
{
    struct Row {
        const char* name;
        DirectRequest request;
        std::vector<uint8_t> reply;
        std::string shown;
    };
    // Each reply falls short of what its request needs: text missing its zero byte, a counter with
    // four of its seven bytes, or seven bytes that do not start with FA.
    const Row rows[] = {
        {"text without its zero byte", DirectRequest::SerialNumber, bytes("F9012"), ""},
        {"release cut short", DirectRequest::Release, bytes("FF05.0"), ""},
        {"counter of four bytes",
         DirectRequest::GlobalCounter,
         {'F', 'A', 0x10, 0x27},
         "Getting global counter"},
        {"seven bytes that are no counter", DirectRequest::GlobalCounter, bytes("AE\n0000"),
         "Getting global counter"},
    };
    for (const Row& r : rows) {
        prompt.shown.clear();
        answer(r.reply);
        EXPECT_EQ(RunDirectRequest(port, r.request), DirectResult::NoReply) << r.name;
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"No reply"}) << r.name;
        EXPECT_EQ(statusLine().text(), r.shown) << r.name;
    }
}

TEST_P(DirectRequests, ShortTextReplyShowsNoOldBytes)
{
    // An empty text reply must overwrite the old buffer content, so the status line ends up empty
    // rather than showing OLD REPLY.
    std::memcpy(g_ReplyBuffer, "F9OLD REPLY", 12);
    answer(nul(""));
    EXPECT_EQ(RunDirectRequest(port, DirectRequest::SerialNumber), DirectResult::Ok);
    EXPECT_EQ(statusLine().text(), "");
}

TEST_P(DirectRequests, FailedWriteIsReportedAndNothingIsRead)
{
    for (DirectRequest r : {DirectRequest::SerialNumber, DirectRequest::Release, DirectRequest::GlobalCounter,
                            DirectRequest::Reset}) {
        prompt.shown.clear();
        // The write is made to fail on every pass while reply bytes wait in the line. Nothing is
        // recorded as written, and the status line must not show 123.
        port->failWrite = true;
        port->deliver(nul("F9123"), 10); // would be taken for a reply if anything read
        EXPECT_EQ(RunDirectRequest(port, r), DirectResult::WriteFailed);
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write to COM"});
        EXPECT_TRUE(port->writes.empty());
        EXPECT_NE(statusLine().text(), "123");
    }
}

// Three lines: plain, with no prefix; bus mode 1 with prefix flag 0 and address 3, giving AD3; and
// bus mode 1 with flag 1 and address 7, giving AC7.
INSTANTIATE_TEST_SUITE_P(Lines, DirectRequests,
                         ::testing::Values(Line{"plain", 0, 0, 0, ""}, Line{"shared AD3", 1, 0, 3, "AD3"},
                                           Line{"shared AC7", 1, 1, 7, "AC7"}),
                         [](const ::testing::TestParamInfo<Line>& p) {
                             // Test names may hold only letters, digits and underscores, so
                             // "shared AD3" runs as shared_AD3.
                             std::string n = p.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
