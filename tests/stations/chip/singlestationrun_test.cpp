// The single-station card run against the simulated station on a fake port and clock:
// one table of runs (normal and fast mode, feeds by chip side, busy replies, 23/29 with
// Yes and No, 03 and 12, silence, a vanished line), then the ATR decisions, STOP with a
// card in the station, the card wait polls, pages and the throughput figures.
#include "cardruns.h"
#include "chiptesting.h"
#include "recordingprinter.h"
#include "recordingstatusline.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using R = MsgResult;

// A run's surroundings: the station line, the card printer and the message line.
struct SingleRun {
    ChipLine line;
    RecordingPrinterSetUp printers;
    RecordingStatusLine statusLine;
    ChipTest test;
    SingleRun()
    {
        line.attach(test);
        test.values.action = ActionProcess;
        test.values.chipSide = NoChip;
        test.values.contactDelayMs = 100;
    }
    std::vector<int> pageNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& job : printers.sink.printed)
            numbers.push_back(std::get<CardPage>(job).number);
        return numbers;
    }
};

std::string repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

struct RunCase {
    const char* name;
    std::function<void(ChipValues&, ChipStationSim&, FakePort&)> setUp;
    std::vector<R> answers;
    std::string wire;
    std::vector<std::string> messages;
    int cards;
    uint32_t finalStatus;
};

TEST(SingleStationRun, RunsByTheTable)
{
    const std::vector<std::string> feederEmptyNo{"29 - no cards in Feeder", "Continue ?"};
    const RunCase cases[] = {
        {"normal mode, no chip: feed and eject until the feeder is empty",
         [](ChipValues&, ChipStationSim& s, FakePort&) { s.setFeederStock(2); },
         {R::Ok, R::No},
         repeat("10=0\r\n13\r\n", 2) + "10=0\r\n",
         feederEmptyNo,
         2,
         29},
        {"chip on front side, feeder 3, reject",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(1);
             v.chipSide = ChipOnFrontSide;
             v.feederNo = 3;
             v.action = ActionReject;
         },
         {R::Ok, R::No},
         "4D=3\r\n12\r\n4D=3\r\n",
         feederEmptyNo,
         1,
         29},
        {"chip on rear side, passthrough",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(1);
             v.chipSide = ChipOnRearSide;
             v.action = ActionPassthrough;
         },
         {R::Ok, R::No},
         "4E=0\r\n16\r\n4E=0\r\n",
         feederEmptyNo,
         1,
         29},
        {"fast mode: one feed, then each decision brings the next card",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(3);
             v.fastMode = true;
             v.chipSide = ChipOnFrontSide;
             v.feederNo = 1;
         },
         {R::Ok, R::No},
         "4D=1\r\n" + repeat("6F.30021\r\n", 3),
         feederEmptyNo,
         3,
         29},
        {"fast mode, reject and passthrough digits",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(1);
             v.fastMode = true;
             v.action = ActionPassthrough;
         },
         {R::Ok, R::No},
         "10=0\r\n6F.30200\r\n",
         feederEmptyNo,
         1,
         29},
        {"flip once before the first card, duplex before every processed card",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(2);
             v.flipCard = true;
             v.duplex = true;
         },
         {R::Ok, R::No},
         "181\r\n" + repeat("10=0\r\n171\r\n13\r\n", 2) + "10=0\r\n",
         feederEmptyNo,
         2,
         29},
        {"duplex in fast mode",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(1);
             v.fastMode = true;
             v.duplex = true;
         },
         {R::Ok, R::No},
         "10=0\r\n171\r\n6F.30000\r\n",
         feederEmptyNo,
         1,
         29},
        {"49 and 52 announce another reply, which is waited for",
         [](ChipValues&, ChipStationSim& s, FakePort&) {
             s.setFeederStock(2);
             s.script("10", {"52+00"});
             s.script("13", {"49+00"});
         },
         {R::Ok, R::Ok, R::Ok, R::No},
         repeat("10=0\r\n13\r\n", 2) + "10=0\r\n",
         {"52 - device already busy", "49 - next device remains busy", "29 - no cards in Feeder",
          "Continue ?"},
         2,
         29},
        {"23 and Yes feeds again; 29 and No ends the run",
         [](ChipValues&, ChipStationSim& s, FakePort&) {
             s.setFeederStock(1);
             s.script("10", {"23"});
         },
         {R::Ok, R::Yes, R::Ok, R::No},
         "10=0\r\n10=0\r\n13\r\n10=0\r\n",
         {"23 - cannot separate a card", "Continue ?", "29 - no cards in Feeder", "Continue ?"},
         1,
         29},
        {"23 and No ends the run before a card was handled",
         [](ChipValues&, ChipStationSim& s, FakePort&) { s.script("10", {"23"}); },
         {R::Ok, R::No},
         "10=0\r\n",
         {"23 - cannot separate a card", "Continue ?"},
         0,
         23},
        {"fast mode: 29 after a decision and Yes decides again",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             s.setFeederStock(2);
             v.fastMode = true;
             s.script("6F", {"00", "29"});
         },
         {R::Ok, R::Yes, R::Ok, R::No},
         "10=0\r\n" + repeat("6F.30000\r\n", 3),
         {"29 - no cards in Feeder", "Continue ?", "29 - no cards in Feeder", "Continue ?"},
         2,
         29},
        {"STOP: the reject of the card left in the station answered busy, then done",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             v.fastMode = true;
             s.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
                 if (r.text == "6F.30000") g_StopRequest = 1;
                 return std::nullopt;
             });
             s.script("12", {"49+00"});
         },
         {},
         "10=0\r\n6F.30000\r\n38\r\n12\r\n",
         {"49 - next device remains busy"},
         1,
         0},
        {"03 ends the run, and is said",
         [](ChipValues&, ChipStationSim& s, FakePort&) { s.script("13", {"03"}); },
         {},
         "10=0\r\n13\r\n",
         {"03 - okay"},
         1,
         3},
        {"12 ends the run, and is said",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             v.chipSide = ChipOnFrontSide;
             s.script("4D", {"12"});
         },
         {},
         "4D=0\r\n",
         {"12 - card not readable"},
         0,
         12},
        {"a device error ends the run without rejecting the card",
         [](ChipValues& v, ChipStationSim& s, FakePort&) {
             v.fastMode = true;
             s.script("6F", {"33"});
         },
         {},
         "10=0\r\n6F.30000\r\n",
         {"33 - card jam - card still in reader"},
         1,
         33},
        {"silence: the reply wait ends after the time-out",
         [](ChipValues&, ChipStationSim& s, FakePort&) { s.script("13", {""}); },
         {},
         "10=0\r\n13\r\n",
         {"24 - Timeout"},
         1,
         24},
        {"STOP while a reply does not come: the time-out is said once, the card status after it "
         "fails quietly",
         [](ChipValues&, ChipStationSim& s, FakePort&) {
             s.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
                 if (r.text == "10=0") g_StopRequest = 1;
                 return SimBoard::Reply();
             });
         },
         {},
         "10=0\r\n38\r\n",
         {"24 - Timeout"},
         0,
         1},
        {"the line vanishes: said once, the run ends",
         [](ChipValues&, ChipStationSim&, FakePort& p) { p.failQueueStateAfter = 3; },
         {},
         "10=0\r\n13\r\n",
         {"Cannot read from COM"},
         1,
         1},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        SingleRun f;
        c.setUp(f.test.values, f.line.station, *f.line.port);
        f.line.prompt.answers = c.answers;
        SingleStationRun(f.test);
        EXPECT_EQ(f.line.wire(), c.wire);
        EXPECT_EQ(f.line.prompt.texts(), c.messages);
        ExpectContinueBoxes(f.line.prompt);
        EXPECT_EQ(f.test.values.cards, std::to_string(c.cards));
        EXPECT_EQ(g_StatusCode, c.finalStatus);
        // On a line that stays, every reply that came was read: none is left for a later
        // request to take as its own.
        if (f.line.port->failQueueStateAfter < 0) {
            EXPECT_EQ(f.line.port->pendingInput(), 0u);
        }
        EXPECT_EQ(g_Busy, 0);
        EXPECT_EQ(g_StopRequest, 0);
        EXPECT_EQ(f.line.lamps, (std::vector<bool>{true, false}));
    }
}

// With "read atr via PC/SC" each card is read at the contact before its decision: a
// readable card goes on as chosen, an unreadable one is rejected (also for
// "Passthrough"), and a first card no reader answers for ends the run.
TEST(SingleStationRun, TheAtrDecidesEachCard)
{
    SingleRun f;
    f.test.values.readAtrViaPcsc = true;
    f.test.values.chipSide = ChipOnFrontSide;
    f.test.values.action = ActionPassthrough;
    f.line.station.setFeederStock(3);
    // The second card's chip gives no ATR.
    auto contacts = std::make_shared<int>(0);
    f.line.station.onCardContact = [contacts](int s, bool in, const std::vector<uint8_t>& atr) {
        if (in && ++*contacts != 2) FakePcscScope::insert(SimulatedReaderName(s), atr);
        if (!in) FakePcsc_RemoveCard(SimulatedReaderName(s).c_str());
    };
    f.line.prompt.answers = {R::Ok, R::Ok, R::No};
    SingleStationRun(f.test);
    EXPECT_EQ(f.line.wire(), "4D=0\r\n16\r\n4D=0\r\n12\r\n4D=0\r\n16\r\n4D=0\r\n");
    EXPECT_EQ(f.line.station.departures(), (std::vector<std::string>{"pass 0", "reject 0", "pass 0"}));
    ASSERT_EQ(f.line.prompt.shown.size(), 3u);
    EXPECT_EQ(f.line.prompt.texts()[0].rfind("SCardConnect returns with error code", 0), 0u);
    EXPECT_EQ(f.test.values.atr, "3B 02 14 50 ");
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);

    // The first card's chip is dead, so no free reader answers for it: that card is not
    // readable and goes out rejected; the next card finds the station's reader.
    SingleRun g;
    g.test.values.readAtrViaPcsc = true;
    g.test.values.chipSide = ChipOnFrontSide;
    g.line.station.setFeederStock(2);
    auto first = std::make_shared<bool>(true);
    g.line.station.onCardContact = [first](int s, bool in, const std::vector<uint8_t>& atr) {
        if (in && !std::exchange(*first, false)) FakePcscScope::insert(SimulatedReaderName(s), atr);
        if (!in) FakePcsc_RemoveCard(SimulatedReaderName(s).c_str());
    };
    g.line.prompt.answers = {R::Ok, R::No};
    SingleStationRun(g.test);
    EXPECT_EQ(g.line.wire(), "4D=0\r\n12\r\n4D=0\r\n13\r\n4D=0\r\n");
    EXPECT_EQ(g.line.station.departures(), (std::vector<std::string>{"reject 0", "eject 0"}));
    EXPECT_EQ(g.line.prompt.texts(), (std::vector<std::string>{"29 - no cards in Feeder", "Continue ?"}));
    EXPECT_EQ(g.test.values.atr, "3B 02 14 50 ");
    EXPECT_EQ(g.test.values.cards, "2");
}

TEST(SingleStationRun, FastModeReadsEveryLaterCardTwice)
{
    SingleRun f;
    f.test.values.readAtrViaPcsc = true;
    f.test.values.fastMode = true;
    f.test.values.chipSide = ChipOnFrontSide;
    f.line.station.setFeederStock(3);
    f.line.prompt.answers = {R::Ok, R::No};
    SingleStationRun(f.test);
    EXPECT_EQ(f.line.wire(), "4D=0\r\n" + repeat("6F.30020\r\n", 3));
    // Before each decision, and after each decision that brought a card.
    EXPECT_EQ(FakePcsc_Calls("SCardConnect"), 5);
    EXPECT_EQ(f.test.values.cards, "3");
}

// STOP ends the run at the end of its pass: a card left in the station is rejected, and
// with "Print" it gets one more page. A STOP pressed while nothing ran belongs to no run.
TEST(SingleStationRun, StopWithACardInTheStation)
{
    SingleRun f;
    f.test.values.fastMode = true;
    f.test.values.action = ActionPrint;
    g_StopRequest = 1;
    f.line.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        if (r.text == "6F.30000") g_StopRequest = 1;
        return std::nullopt;
    });
    SingleStationRun(f.test);
    // The decision brought the next card: the station still holds one.
    EXPECT_EQ(f.line.wire(), "10=0\r\n6F.30000\r\n38\r\n12\r\n");
    EXPECT_EQ(f.line.station.departures(), (std::vector<std::string>{"eject 0", "reject 0"}));
    EXPECT_EQ(f.pageNumbers(), std::vector<int>{1});
    EXPECT_TRUE(f.line.prompt.shown.empty());
    EXPECT_EQ(g_StopRequest, 0);
    EXPECT_EQ(f.printers.sinksOpen, 0);

    // That reject answered busy, then done: the page of the pass is printed all the same.
    SingleRun b;
    b.test.values.fastMode = true;
    b.test.values.action = ActionPrint;
    b.line.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        if (r.text == "6F.30000") g_StopRequest = 1;
        return std::nullopt;
    });
    b.line.station.script("12", {"52+00"});
    SingleStationRun(b.test);
    EXPECT_EQ(b.line.prompt.texts(), std::vector<std::string>{"52 - device already busy"});
    EXPECT_EQ(b.pageNumbers(), std::vector<int>{1});

    // Stopped in normal mode after the eject: the station is empty, nothing more is sent.
    SingleRun g;
    g.line.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        if (r.text == "13") g_StopRequest = 1;
        return std::nullopt;
    });
    SingleStationRun(g.test);
    EXPECT_EQ(g.line.wire(), "10=0\r\n13\r\n38\r\n");
}

// The card wait asks "38" (or the online feeder's "02") until the answer is yes; a reply
// too short to tell ends the run, said.
TEST(SingleStationRun, CardWaitPolls)
{
    struct Poll {
        const char* name;
        bool onlineFeeder;
        std::string wire;
        std::vector<std::string> messages;
    };
    const Poll polls[] = {
        {"card status, fast mode cleared",
         false,
         repeat(repeat("38\r\n", 3) + "10=0\r\n13\r\n", 2),
         {"03 - okay"}},
        {"online feeder, fast mode kept",
         true,
         repeat("02\r\n", 3) + "10=0\r\n6F.30000\r\n" + repeat("02\r\n", 3) + "6F.30000\r\n",
         {"03 - okay"}},
    };
    for (const Poll& p : polls) {
        SCOPED_TRACE(p.name);
        SingleRun f;
        f.test.values.fastMode = true; // cleared by "wait for card"
        (p.onlineFeeder ? f.test.values.waitForOnlineFeeder : f.test.values.waitForCard) = true;
        auto asked = std::make_shared<int>(0);
        f.line.station.setOverride([asked, p](const SimRequest& r) -> std::optional<SimBoard::Reply> {
            if (r.text == "38" && !p.onlineFeeder)
                return SimBoard::bytes(++*asked % 3 ? "00 0\r\n" : "00 1\r\n");
            if (r.text == "02" && p.onlineFeeder)
                return SimBoard::nulReply(
                    std::string(++*asked % 3 ? "00 0000000000000000000000011" : std::string(28, '0')));
            return std::nullopt;
        });
        f.line.station.script("13", {"00", "03"});
        f.line.station.script("6F", {"00", "03"});
        SingleStationRun(f.test);
        EXPECT_EQ(f.line.wire(), p.wire);
        EXPECT_EQ(f.line.prompt.texts(), p.messages);
        EXPECT_EQ(f.test.values.fastMode, p.onlineFeeder);
    }

    SingleRun g;
    g.test.values.waitForCard = true;
    g.line.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        if (r.text == "38") return SimBoard::bytes("00\r\n");
        return std::nullopt;
    });
    SingleStationRun(g.test);
    EXPECT_EQ(g.line.wire(), "38\r\n");
    EXPECT_EQ(g.line.prompt.texts(), std::vector<std::string>{"Incomplete reply: \"00\""});
    EXPECT_EQ(g_StatusCode, 1u);
}

// Pages: one per pass whose status gets one, numbered by the pass; the empty page's dot.
TEST(SingleStationRun, CardPagesAndThroughput)
{
    SingleRun f;
    f.test.values.action = ActionPrint;
    f.line.station.setFeederStock(2);
    f.line.station.script("13", {"00", "33"});
    SingleStationRun(f.test);
    EXPECT_EQ(f.line.wire(), repeat("10=0\r\n13\r\n", 2));
    EXPECT_EQ(f.pageNumbers(), std::vector<int>{1}); // 33 (card jam) gets none
    EXPECT_EQ(f.printers.cardChoices, std::vector<CardPrintChoice>{CardPrintChoice::Full});

    SingleRun g;
    g.test.values.action = ActionPrintEmptyPage;
    g.line.station.setFeederStock(2);
    g.line.prompt.answers = {R::Ok, R::No};
    SingleStationRun(g.test);
    // Two cards and the pass that found the feeder empty (29 gets a page).
    ASSERT_EQ(g.printers.sink.printed.size(), 3u);
    EXPECT_EQ(std::get<CardPage>(g.printers.sink.printed[2]), EmptyCardPage(kEmptyPageDotSingleStation));

    // A cancelled print dialog: nothing is sent, the readers are closed again.
    SingleRun h;
    h.test.values.action = ActionPrint;
    h.test.values.readAtrViaPcsc = true;
    h.printers.cardAnswer = RecordingPrinterSetUp::Answer::Cancelled;
    SingleStationRun(h.test);
    EXPECT_EQ(h.line.wire(), "");
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
    EXPECT_TRUE(h.line.lamps.empty());
}

// STOP (or OK, or the close box) while a run waits the contact delay ends the wait: the
// card in hand is read and handled, then the run ends as after any STOP.
TEST(CardRuns, StopEndsTheContactDelay)
{
    struct StopCase {
        const char* name;
        bool eight;
        bool fast;
        std::string wire;
    };
    const StopCase cases[] = {
        {"single station", false, false, "4D=0\r\n13\r\n38\r\n"},
        {"single station, fast mode: the next card is rejected", false, true,
         "4D=0\r\n6F.30020\r\n38\r\n12\r\n"},
        {"eight stations: the card stays", true, false, "10.0=0\r\n"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        SingleRun f;
        f.test.values.readAtrViaPcsc = true;
        f.test.values.chipSide = ChipOnFrontSide;
        f.test.values.fastMode = c.fast;
        f.test.values.stationCount = "1";
        f.test.values.contactDelayMs = 10000;
        // A module's station contacts every card it is fed.
        if (c.eight) f.line.station.setStations(2);
        const int64_t start = appClock().nowMs();
        // The technician presses STOP half a second into the run, while the delay runs.
        setEventPump([start] {
            if (appClock().nowMs() - start >= 500) g_StopRequest = 1;
        });
        c.eight ? EightStationRun(f.test) : SingleStationRun(f.test);
        setEventPump(nullptr);
        EXPECT_EQ(f.line.wire(), c.wire);
        EXPECT_LT(appClock().nowMs() - start, 5000);
        EXPECT_EQ(f.test.values.atr, "3B 02 14 50 ");
        EXPECT_TRUE(f.line.prompt.shown.empty()) << ::testing::PrintToString(f.line.prompt.texts());
        EXPECT_EQ(g_Busy, 0);
    }
}

TEST(RunCounters, RatesFromTheMonotonicClock)
{
    RunCounters c;
    c.start(1000);
    c.countCard(1000 + 2500); // 2.5 s for the first card
    EXPECT_EQ(c.actual(), 1440);
    EXPECT_EQ(c.average(), 1440);
    c.countCard(1000 + 3500); // 1 s for the second
    EXPECT_EQ(c.actual(), 3600);
    EXPECT_EQ(c.average(), 3600000 / 1750);
    c.updateTime(1000 + 3723000);
    ChipValues v;
    c.show(v);
    EXPECT_EQ(v.timeElapsed, "01:02:03");
    EXPECT_EQ(v.cards, "2");
    // Two cards within the same millisecond: no division by zero.
    RunCounters d;
    d.start(0);
    d.countCard(0);
    EXPECT_EQ(d.actual(), 0);
    EXPECT_EQ(d.average(), 0);
}

} // namespace
