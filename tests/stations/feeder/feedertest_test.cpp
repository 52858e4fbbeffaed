// The feeder test without its window: the status and feed-result readers, and the single
// and multi card runs against a scripted feeder on the fake port.
#include "fakeport.h"
#include "feedertest.h"
#include "globals.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

// Builds a 34-character status reply of '0's with the card character at index 19 and the two flag
// characters at 28 and 29. For example, statusText('1', "01") puts '1' at 19, '0' at 28 and '1' at
// 29; the rows below only vary these positions.
std::string statusText(char card, const char* flags = "00")
{
    std::string s(34, '0');
    s[19] = card;
    s[28] = flags[0];
    s[29] = flags[1];
    return s;
}

// Appends one NUL byte, which ends every request and most replies in these tests. For example,
// nul("04") is the three bytes '0', '4', '\0'.
std::string nul(const std::string& s)
{
    return s + std::string(1, '\0');
}

TEST(FeederStatus, ReadsTheCharactersThatDecide)
{
    struct Row {
        std::string reply;
        FeederStatus::Kind kind;
        bool ready, empty, noError, nextDevice;
    };
    using K = FeederStatus::Kind;
    // Only an exact length of 34 parses as a status, so 33 and 35 characters are Invalid. A card
    // character of '1' means ready and '0' means empty; any other character leaves both false.
    // Flags "00" mean no error, "01" is the next-device error, and "10" is an error that is not
    // next-device.
    const Row rows[] = {
        {statusText('1'), K::Status, true, false, true, false},
        {statusText('0'), K::Status, false, true, true, false},
        {statusText('1', "01"), K::Status, true, false, false, true},
        {statusText('1', "10"), K::Status, true, false, false, false},
        {statusText('x'), K::Status, false, false, true, false},
        {"", K::Invalid, false, false, false, false},
        {"041", K::Invalid, false, false, false, false},
        {"04AB", K::Invalid, false, false, false, false},
        {statusText('1').substr(0, 33), K::Invalid, false, false, false, false},
        {statusText('1') + "0", K::Invalid, false, false, false, false},
    };
    for (const Row& r : rows) {
        const auto s = ParseFeederStatus(reinterpret_cast<const uint8_t*>(r.reply.data()), r.reply.size());
        EXPECT_EQ(s.kind, r.kind) << r.reply;
        EXPECT_EQ(s.cardReady, r.ready) << r.reply;
        EXPECT_EQ(s.feederEmpty, r.empty) << r.reply;
        EXPECT_EQ(s.noError, r.noError) << r.reply;
        EXPECT_EQ(s.nextDeviceError, r.nextDevice) << r.reply;
    }
    // A four-character reply of digits is an error reply: the first two characters give command
    // code 4 and the last two give error code 12.
    const auto error = ParseFeederStatus(reinterpret_cast<const uint8_t*>("0412"), 4);
    EXPECT_EQ(error.kind, K::ErrorReply);
    EXPECT_EQ(error.commandCode, 4);
    EXPECT_EQ(error.errorCode, 12);
}

TEST(FeedResult, TakesTheCodeFromCharacterTwoOnly)
{
    struct Row {
        std::string bytes;
        bool valid;
        int command, result;
    };
    // At least one digit must follow "04", and the digits from index 2 up to a NUL or the end make
    // the result code. So "04123" gives 123 and "041" gives 1 with or without its NUL. "04" alone,
    // "04x1" and a NUL right after "04" are invalid.
    const Row rows[] = {
        {nul("0400"), true, 4, 0},
        {nul("0403"), true, 4, 3},
        {nul("0412"), true, 4, 12},
        {"04123", true, 4, 123},
        {nul("041"), true, 4, 1},
        {"041", true, 4, 1},
        {nul("04"), false, 0, 0},
        {"04", false, 0, 0},
        {"", false, 0, 0},
        {nul("04x1"), false, 0, 0},
        {std::string("04\0"
                     "1",
                     4),
         false, 0, 0},
    };
    for (const Row& r : rows) {
        const auto f = ParseFeedResult(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size());
        EXPECT_EQ(f.valid, r.valid) << r.bytes;
        // For invalid rows only the flag is compared; their codes are left unchecked.
        if (!r.valid) continue;
        EXPECT_EQ(f.commandCode, r.command) << r.bytes;
        EXPECT_EQ(f.resultCode, r.result) << r.bytes;
    }
}

// A feeder scripted per request: the next status and feed answers in turn (nullopt: no
// answer). When the script runs out the feeder stays silent.
class FeederRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts and ends from reset globals, so g_Busy or g_ComHandle left by another
        // test cannot leak in.
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        port = std::make_shared<FakePort>(clock.clock);
        g_ComHandle = port;
        // A NUL-terminated "02" takes the next status answer and "04" takes the next feed answer,
        // delivered 20 ms later on the fake clock. Any other write, or an empty queue, gets
        // nothing. A nullopt entry is used up but delivers nothing, so that one request goes
        // unanswered.
        port->onWrite = [this](const std::vector<uint8_t>& w) {
            const std::string text(w.begin(), w.end());
            std::deque<std::optional<std::string>>* queue = nullptr;
            if (text == nul("02")) queue = &statuses;
            if (text == nul("04")) queue = &feeds;
            if (!queue || queue->empty()) return;
            auto answer = queue->front();
            queue->pop_front();
            if (answer) port->deliver(*answer, 20);
        };
    }
    void TearDown() override { ResetSharedState(); }

    // Returns each written block as a string in write order, so comparisons include the trailing
    // NUL.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> r;
        for (const auto& w : port->writes)
            r.emplace_back(w.begin(), w.end());
        return r;
    }

    ScopedFakeClock clock;
    std::shared_ptr<FakePort> port;
    std::deque<std::optional<std::string>> statuses, feeds;
    RecordingPrompt prompt;
    FeederTest test;
};

// Neither call reads a reply or prompts: enableRs232 writes the single byte 0x18 and init writes
// "01" with its NUL.
TEST_F(FeederRunTest, EnableAndInitWriteTheirBytesOnly)
{
    test.enableRs232();
    test.init();
    EXPECT_EQ(requests(), (std::vector<std::string>{"\x18", nul("01")}));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(g_Busy, 0);
}

TEST_F(FeederRunTest, SingleCard)
{
    struct Row {
        const char* name;
        std::optional<std::string> status;
        std::optional<std::string> feed;
        bool feeds; // "04" written
        std::vector<std::string> messages;
        std::vector<MsgIcon> icons;
    };
    // Each row scripts at most one status and one feed answer. A status that is neither a status
    // nor an error reply (short, 35 bytes with no NUL, silence) gives the error box "no reply". An
    // empty feeder gives an error without any feed. Feed result codes 1 to 3 give exclamation
    // boxes, and 0 passes quietly.
    const Row rows[] = {
        {"fed", nul(statusText('1')), nul("0400"), true, {}, {}},
        // The error characters are not looked at by a single card.
        {"fed despite error flags", nul(statusText('1', "01")), nul("0400"), true, {}, {}},
        {"empty", nul(statusText('0')), std::nullopt, false, {"No cards in Feeder"}, {MsgIcon::Error}},
        {"error reply",
         nul("0412"),
         std::nullopt,
         false,
         {"Command Code 4, Error Code 12"},
         {MsgIcon::Error}},
        {"short status", nul("12345"), std::nullopt, false, {"no reply"}, {MsgIcon::Error}},
        {"35 bytes without end", std::string(35, '1'), std::nullopt, false, {"no reply"}, {MsgIcon::Error}},
        {"silent", std::nullopt, std::nullopt, false, {"no reply"}, {MsgIcon::Error}},
        {"no cards", nul(statusText('1')), nul("0401"), true, {"No cards in Feeder"}, {MsgIcon::Exclamation}},
        {"cannot separate",
         nul(statusText('1')),
         nul("0402"),
         true,
         {"Cannot Separate Card"},
         {MsgIcon::Exclamation}},
        {"next busy",
         nul(statusText('1')),
         nul("0403"),
         true,
         {"Next device is busy"},
         {MsgIcon::Exclamation}},
        {"feed silent", nul(statusText('1')), std::nullopt, true, {"no reply"}, {MsgIcon::Error}},
        // Cut short before the result code: never taken for "done".
        {"feed cut short", nul(statusText('1')), std::string("04"), true, {"no reply"}, {MsgIcon::Error}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The fixture is shared by all rows, so writes and prompts are cleared here. The purge
        // below drops any answer still queued so it cannot reach the next row.
        port->writes.clear();
        prompt.shown.clear();
        statuses = {r.status};
        feeds = {r.feed};
        test.singleCard();
        std::vector<std::string> expected{nul("02")};
        if (r.feeds) expected.push_back(nul("04"));
        EXPECT_EQ(requests(), expected);
        EXPECT_EQ(prompt.texts(), r.messages);
        // Icons are compared only as far as both lists reach; a difference in the number of boxes
        // is already caught by the text comparison.
        for (size_t i = 0; i < r.icons.size() && i < prompt.shown.size(); ++i)
            EXPECT_EQ(prompt.shown[i].icon, r.icons[i]);
        EXPECT_EQ(g_Busy, 0);
        port->purge();
    }
}

TEST_F(FeederRunTest, AnUnknownFeedResultAsksToInitialise)
{
    for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        port->writes.clear();
        prompt.shown.clear();
        // Result code 7 is not a known code, so an error box is followed by the "Init ?" question.
        // The first scripted answer closes the error box and the second answers the question; only
        // Yes writes the init request "01".
        prompt.answers = {MsgResult::Ok, answer};
        statuses = {nul(statusText('1'))};
        feeds = {nul("0407")};
        test.singleCard();
        EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Command Code 4, Error Code 7", "Init ?"}));
        EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Error);
        std::vector<std::string> expected{nul("02"), nul("04")};
        if (answer == MsgResult::Yes) expected.push_back(nul("01"));
        EXPECT_EQ(requests(), expected);
    }
}

TEST_F(FeederRunTest, MultiCardCountsUntilAConditionEndsTheRun)
{
    struct Row {
        const char* name;
        std::deque<std::optional<std::string>> statuses, feeds;
        int count;
        std::vector<std::string> messages;
        size_t statusRequests;
    };
    const std::string ready = nul(statusText('1'));
    // The count is the number of feeds answered with result 0. In "until empty", two feeds and
    // then an empty status give 2, after three status requests. Flags "20" mean the status is
    // asked again with no box and no feed. The empty-with-error text is spelled with a capital C,
    // unlike the others.
    const Row rows[] = {
        {"until empty",
         {ready, ready, nul(statusText('0'))},
         {nul("0400"), nul("0400")},
         2,
         {"No cards in Feeder"},
         3},
        {"feeder says no cards", {ready, ready}, {nul("0400"), nul("0401")}, 1, {"No cards in Feeder"}, 2},
        {"next device", {ready, nul(statusText('1', "01"))}, {nul("0400")}, 1, {"Error Next Device"}, 2},
        {"empty with error", {nul(statusText('0', "10"))}, {}, 0, {"No Cards in Feeder"}, 1},
        // Another error while the feeder works: asked again without a box.
        {"passing error",
         {nul(statusText('1', "20")), ready, nul(statusText('0'))},
         {nul("0400")},
         1,
         {"No cards in Feeder"},
         3},
        {"error reply", {ready, nul("0412")}, {nul("0400")}, 1, {"Command Code 4, Error Code 12"}, 2},
        // A feeder that stops answering ends the run with one box.
        {"silent", {ready}, {nul("0400")}, 1, {"no reply"}, 2},
        {"feed silent", {ready}, {}, 0, {"no reply"}, 1},
        {"garbage", {ready, nul("garbage")}, {nul("0400")}, 1, {"no reply"}, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        port->writes.clear();
        prompt.shown.clear();
        statuses = r.statuses;
        feeds = r.feeds;
        std::vector<int> shownCounts;
        // A count of 0 must be shown while g_Busy is 0, and any positive count while it is 1.
        test.showCount = [&](int c) {
            shownCounts.push_back(c);
            EXPECT_EQ(g_Busy, c == 0 ? 0 : 1);
        };
        EXPECT_EQ(test.multiCard(), r.count);
        EXPECT_EQ(prompt.texts(), r.messages);
        ASSERT_FALSE(shownCounts.empty());
        EXPECT_EQ(shownCounts.front(), 0);
        EXPECT_EQ(shownCounts.back(), r.count);
        // Only status requests are counted, since how many feeds are written differs per row.
        size_t asked = 0;
        for (const auto& w : requests())
            asked += w == nul("02");
        EXPECT_EQ(asked, r.statusRequests);
        EXPECT_EQ(g_Busy, 0);
        port->purge();
    }
}

TEST_F(FeederRunTest, AStopEndsTheRunBetweenCycles)
{
    const std::string busy = nul(statusText('1', "20"));
    statuses = {busy, busy, busy, busy, busy};
    int asked = 0;
    // stopRequested turns true on its fourth call. With every status reporting flags "20", the run
    // would otherwise keep asking; instead exactly three status requests are written, no box
    // appears and 0 cards are counted.
    test.stopRequested = [&] { return ++asked > 3; };
    EXPECT_EQ(test.multiCard(), 0);
    EXPECT_EQ(requests().size(), 3u);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(FeederRunTest, AVanishedLineIsSaidOnceAndEndsTheRun)
{
    // The adapter is pulled while the feeder separates a card.
    port->onWrite = [this](const std::vector<uint8_t>& w) {
        if (std::string(w.begin(), w.end()) == nul("02")) port->deliver(nul(statusText('1')), 20);
        // The feed request makes the port's queue-state query fail, so the run shows "receiving
        // error" once, counts no card and leaves g_Busy at 0.
        if (std::string(w.begin(), w.end()) == nul("04")) port->failQueueState = true;
    };
    EXPECT_EQ(test.multiCard(), 0);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"receiving error"});
    EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(g_Busy, 0);
}

} // namespace
