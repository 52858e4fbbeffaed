// The sensor check's poll on a fake line: what arrives before each tick, and what the
// technician then sees (lamps, messages) and what the frame keeps (counters, requests).
#include "polltestsupport.h"
#include "sensorcheck.h"

namespace {

// A generation-3 input transport: position 1 plain (yellow/black), positions 9 to 12
// signals (green/red).
const std::string kGen3Identity = "03.20 - 01.01.2020 - Inputtransport 5";
const std::string kGen4Identity = "04.10 - 12.03.2019 - Card Labeler";

std::string states32(int activeChar = 0)
{
    std::string s(32, '0');
    if (activeChar > 0) s[activeChar - 1] = '1';
    return s;
}
std::string record(const std::string& states)
{
    return "02" + states + std::string(1, '\0');
}

// Record with every input inactive, and one with state character 17 (position 1) active.
const std::string R0 = record(states32());
const std::string R1 = record(states32(17));

class SensorPollTest : public PollLineTest {
protected:
    // Answers the identity and the configuration; the polls are answered by the script.
    void startCheck(const std::string& identity)
    {
        port->onWrite = [this, identity](const std::vector<uint8_t>& w) {
            const std::string text(w.begin(), w.end());
            if (text == withZero("FF")) port->deliver(withZero("FF" + identity));
            if (text == withZero("FC")) port->deliver(std::vector<uint8_t>{'F', 'C', 0xE0, 0x00, 0x01, 0x00});
        };
        check = std::make_unique<SensorCheck>(timer);
        check->onLampsChanged = [this] { ++shown; };
        check->start();
        port->onWrite = nullptr;
        prompt.shown.clear();
    }
    std::unique_ptr<SensorCheck> check;
    int shown = 0;
};

struct ArrivalCase {
    const char* name;
    std::vector<std::string> ticks; // bytes arriving before each tick
    std::vector<int> shownAfter;    // records shown so far, after each tick
    std::vector<std::string> messages;
    uint16_t pollBytes;
    uint16_t pollMisses;
    int polls; // "02" requests written, the first one included
    LampColour position1;
};
void PrintTo(const ArrivalCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::string> silence(int n)
{
    return std::vector<std::string>(static_cast<size_t>(n));
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<int> repeat(int value, int n)
{
    return std::vector<int>(static_cast<size_t>(n), value);
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SensorArrivals : public SensorPollTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(SensorArrivals, ShowRecordsAndKeepCounters)
{
    const ArrivalCase& c = GetParam();
    startCheck(kGen3Identity);
    ASSERT_EQ(c.ticks.size(), c.shownAfter.size());
    for (size_t i = 0; i < c.ticks.size(); ++i) {
        if (!c.ticks[i].empty()) port->deliver(c.ticks[i]);
        check->OnTimer();
        EXPECT_EQ(shown, c.shownAfter[i]) << "after tick " << i + 1;
    }
    EXPECT_EQ(prompt.texts(), c.messages);
    for (const auto& m : prompt.shown)
        EXPECT_EQ(m.icon, MsgIcon::Error);
    EXPECT_EQ(g_PollBytes, c.pollBytes);
    EXPECT_EQ(g_PollMisses, c.pollMisses);
    EXPECT_EQ(writesOf("02"), c.polls);
    EXPECT_EQ(check->lamps()[0], c.position1);
    EXPECT_TRUE(timer.armed);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SensorArrivals,
    ::testing::Values(
        ArrivalCase{"Whole", {R1}, {1}, {}, 0, 1, 2, LampColour::Black},
        ArrivalCase{"SplitOverThreeTicks",
                    {R1.substr(0, 10), R1.substr(10, 12), R1.substr(22)},
                    {0, 0, 1},
                    {},
                    0,
                    1,
                    2,
                    LampColour::Black},
        // The second record stays in the buffer and is shown on the next tick, even when
        // nothing new arrives with it.
        ArrivalCase{"TwoAtOnce", {R0 + R1, ""}, {1, 2}, {}, 0, 1, 3, LampColour::Black},
        ArrivalCase{"RecordWithStartOfNext",
                    {R1 + R0.substr(0, 7), R0.substr(7)},
                    {1, 2},
                    {},
                    0,
                    1,
                    3,
                    LampColour::Yellow},
        ArrivalCase{"RecordAfterMisses",
                    silence(5) + std::vector<std::string>{R1},
                    repeat(0, 5) + repeat(1, 1),
                    {},
                    0,
                    1,
                    2,
                    LampColour::Black},
        ArrivalCase{"ErrorCode",
                    {std::string("12 busy") + '\0'},
                    {0},
                    {"Attention ! Device replies with ErrorCode 1212 busy"},
                    0,
                    1,
                    2,
                    LampColour::Black},
        ArrivalCase{"RefusalAE",
                    {"AE\n"},
                    {0},
                    {"Attention ! Device replies with ErrorCode 15AE\n"},
                    0,
                    1,
                    2,
                    LampColour::Black},
        ArrivalCase{"OneByteIsNotYetAnAnswer", {"1"}, {0}, {}, 1, 1, 1, LampColour::Black},
        ArrivalCase{"TwentyMissesAreQuiet", silence(20), repeat(0, 20), {}, 0, 20, 1, LampColour::Black},
        ArrivalCase{"SilenceReportedAtTwentyOne",
                    silence(21),
                    repeat(0, 21),
                    {"Counter: 0, Content "},
                    0,
                    0,
                    2,
                    LampColour::Black},
        ArrivalCase{"PartialRecordThenSilence",
                    std::vector<std::string>{R1.substr(0, 10)} + silence(20),
                    repeat(0, 21),
                    {"Counter: 10, Content 0200000000"},
                    0,
                    0,
                    2,
                    LampColour::Black},
        // 20 misses after a record (which leaves the counter at 1) are still quiet.
        ArrivalCase{"MissesCountAfterARecord",
                    std::vector<std::string>{R0} + silence(19),
                    repeat(1, 20),
                    {},
                    0,
                    20,
                    2,
                    LampColour::Yellow},
        // Too long for its generation: the 35th byte is not the closing zero.
        ArrivalCase{"ClosingZeroMisplaced", {record(states32() + "0")}, {0}, {}, 36, 1, 1, LampColour::Black},
        ArrivalCase{"ZeroInsideRecord",
                    {record(std::string(10, '0') + std::string(1, '\0') + std::string(21, '0'))},
                    {0},
                    {},
                    35,
                    1,
                    1,
                    LampColour::Black},
        // A stream without a record fills the buffer: it is emptied and the poll repeated.
        ArrivalCase{"Overflow", {"02" + std::string(600, 'x')}, {0}, {}, 0, 1, 2, LampColour::Black},
        ArrivalCase{"RecordAfterOverflow",
                    {"02" + std::string(600, 'x'), R1},
                    {0, 1},
                    {},
                    0,
                    1,
                    3,
                    LampColour::Black}),
    [](const ::testing::TestParamInfo<ArrivalCase>& p) { return std::string(p.param.name); });

TEST_F(SensorPollTest, ErrorReplyWaitsPurgesAndAsksAgain)
{
    startCheck(kGen3Identity);
    const int purges = port->purges;
    const int64_t before = fc.clock.nowMs();
    port->deliver(std::string("12") + '\0');
    port->deliver(std::string("late bytes"), 100); // dropped by the purge
    check->OnTimer();
    EXPECT_GE(fc.clock.nowMs() - before, 200);
    EXPECT_EQ(port->purges, purges + 1);
    EXPECT_EQ(writesOf("02"), 2);
    EXPECT_EQ(port->pendingInput(), 0u);
    port->deliver(R1);
    check->OnTimer();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(check->lamps()[0], LampColour::Black);
}

TEST_F(SensorPollTest, TimerIsKilledFirstAndSetAgainLast)
{
    startCheck(kGen3Identity);
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"arm 50"}));
    timer.calls.clear();
    // Messages of the tick come while the timer is off.
    std::vector<bool> armedDuringMessage;
    port->deliver(std::string("12") + '\0');
    struct Spy : RecordingPrompt {
        FakePollTimer* t;
        std::vector<bool>* seen;
        MsgResult message(const std::string& text, MsgIcon i, MsgButtons b, const std::string& c) override
        {
            seen->push_back(t->armed);
            return RecordingPrompt::message(text, i, b, c);
        }
    } spy;
    spy.t = &timer;
    spy.seen = &armedDuringMessage;
    check->OnTimer();
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"kill", "arm 50"}));
    EXPECT_EQ(armedDuringMessage, (std::vector<bool>{false}));
    check->frame().setPeriodMs(10);
    check->OnTimer();
    EXPECT_EQ(timer.calls.back(), "arm 10");
}

TEST_F(SensorPollTest, VanishedPortStopsPollingWithOneMessage)
{
    startCheck(kGen3Identity);
    port->failQueueState = true;
    for (int i = 0; i < 50; ++i)
        check->OnTimer();
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Connection to COM-Port COM5 lost, polling stopped"}));
    EXPECT_FALSE(timer.armed);
    EXPECT_TRUE(check->frame().stopped());
}

TEST_F(SensorPollTest, PollThatCannotBeWrittenIsReportedAndRetriedByTheMissRule)
{
    startCheck(kGen3Identity);
    port->deliver(R0);
    port->failWrite = true;
    check->OnTimer();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Cannot send Data to COM-Port COM5"}));
    EXPECT_TRUE(timer.armed);
    port->failWrite = false;
    for (int i = 0; i < 20; ++i)
        check->OnTimer(); // the record left the counter at 1
    EXPECT_EQ(prompt.texts().back(), "Counter: 0, Content ");
    EXPECT_EQ(writesOf("02"), 2); // the first poll and the one after the report
}

TEST_F(SensorPollTest, ClosedWindowTakesNoMoreTicks)
{
    startCheck(kGen3Identity);
    check->stop();
    port->deliver(R1);
    EXPECT_EQ(check->OnTimer(), PollFrame::Tick::Stopped);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(timer.armed);
}

TEST_F(SensorPollTest, LaterBoardNeedsThirtyNineBytes)
{
    startCheck(kGen4Identity);
    std::string s(36, '0');
    s[34] = '1'; // position 35
    const std::string r = record(s);
    port->deliver(r.substr(0, 35)); // as long as a generation-3 record: not yet whole here
    check->OnTimer();
    EXPECT_EQ(shown, 0);
    port->deliver(r.substr(35));
    check->OnTimer();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_PollBytes, 0);
    // The card labeler has no push buttons: position 35 shows an input without function.
    EXPECT_EQ(check->lamps()[34], LampColour::Grey);
    EXPECT_EQ(check->lamps()[32], LampColour::Silver);
}

} // namespace
