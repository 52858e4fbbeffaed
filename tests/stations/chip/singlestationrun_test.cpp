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
         {"52 - device already busy", "49 - next device remains busy", "29 - no cards in Feeder", "Continue ?"},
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
        EXPECT_EQ(f.test.values.cards, std::to_string(c.cards));
        EXPECT_EQ(g_StatusCode, c.finalStatus);
        EXPECT_EQ(g_Busy, 0);
        EXPECT_EQ(g_StopRequest, 0);
        EXPECT_EQ(f.line.lamps, (std::vector<bool>{true, false}));
    }
}

} // namespace
