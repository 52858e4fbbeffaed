// The eight-station card run against a simulated module of several stations on a fake
// port and clock: the order in which stations are fed, decided and emptied, STOP, the
// station count, and the readers found per station with "Stationen.log" and "Error.log".
#include "cardruns.h"
#include "chiptesting.h"
#include "recordingprinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

using R = MsgResult;

// A module of `stations` stations; station k's card goes into the reader readerOf[k]
// ("Simulated Reader n"), all of them known to the fake PC/SC library.
struct ModuleRun {
    ChipLine line;
    RecordingPrinterSetUp printers;
    ChipTest test;
    // The count also numbers each card, which is how `unreadable` names a card as (station, n).
    std::map<int, int> contacts;              // per station, cards contacted so far
    std::set<std::pair<int, int>> unreadable; // (station, its n-th card) without an ATR

    // By default station k's card goes into reader k. Readers 1 to stations - 1 are added here
    // because ChipLine has already added reader 0.
    ModuleRun(int stations, std::vector<int> readerOf = {})
    {
        line.attach(test);
        line.station.setStations(stations);
        test.values.stationCount = std::to_string(stations);
        test.values.action = ActionProcess;
        test.values.contactDelayMs = 100;
        if (readerOf.empty())
            for (int k = 0; k < stations; ++k)
                readerOf.push_back(k);
        for (int k = 1; k < stations; ++k)
            FakePcsc_AddReader(SimulatedReaderName(k).c_str());
        // This replaces ChipLine's handler. A removal always clears the mapped reader, while an
        // insertion counts the card first and leaves the reader empty when that (station, n) is
        // listed as unreadable.
        line.station.onCardContact = [this, readerOf](int s, bool in, const std::vector<uint8_t>& atr) {
            const std::string reader = SimulatedReaderName(readerOf[static_cast<size_t>(s)]);
            if (!in) {
                FakePcsc_RemoveCard(reader.c_str());
                return;
            }
            if (!unreadable.count({s, ++contacts[s]})) FakePcscScope::insert(reader, atr);
        };
    }
    // Returns the number of each printed CardPage in print order, which the cases compare with
    // their expected pages.
    std::vector<int> pageNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& job : printers.sink.printed)
            numbers.push_back(std::get<CardPage>(job).number);
        return numbers;
    }
};

// Joins request texts, each followed by CRLF, into the text expected on the wire.
std::string requests(std::initializer_list<const char*> texts)
{
    std::string wire;
    for (const char* t : texts)
        wire += std::string(t) + "\r\n";
    return wire;
}

struct ModuleCase {
    const char* name;
    int stations;
    int stock;
    // Runs after the feeder stock is set and before EightStationRun, to change the station's
    // replies, the prompt answers or the action.
    std::function<void(ModuleRun&)> setUp;
    std::string wire;
    // The station's own record of how each card left, as "eject k", "reject k" or "pass k".
    std::vector<std::string> departures;
    int cards;
    std::vector<int> pages;
};

TEST(EightStationRun, StationsAreFilledDecidedAndEmptiedInTurn)
{
    const ModuleCase cases[] = {
        {"three stations: feed 0, 1, 2, decide 0, 1, 2, 0 ...",
         3,
         10,
         [](ModuleRun& m) {
             // The feeder number shows as the last digit of each feed ("10.k=2") and decision
             // ("6F.3k002") request.
             m.test.values.feederNo = 2;
             // Four "00" replies and then "03" end the run after five decisions, although the
             // stock holds ten cards.
             m.line.station.script("6F", {"00", "00", "00", "00", "03"});
         },
         requests({"10.0=2", "10.1=2", "10.2=2", "6F.30002", "6F.31002", "6F.32002", "6F.30002", "6F.31002"}),
         {"eject 0", "eject 1", "eject 2", "eject 0", "eject 1"},
         5,
         {}},
        {"the feeder runs empty: No empties every occupied station in turn, a page for each card",
         3,
         5,
         [](ModuleRun& m) {
             m.test.values.action = ActionPrint;
             // Ok for the empty-feeder message, then No to "Continue ?", which starts the emptying
             // with "13.k" requests.
             m.line.prompt.answers = {R::Ok, R::No};
         },
         requests({"10.0=0", "10.1=0", "10.2=0", "6F.30000", "6F.31000", "6F.32000", "13.0", "13.1"}),
         {"eject 0", "eject 1", "eject 2", "eject 0", "eject 1"},
         5,
         {1, 2, 3, 4, 5}},
        {"emptying: a station answering 29 does not end it, the next station is emptied",
         3,
         5,
         [](ModuleRun& m) {
             m.test.values.action = ActionPrint;
             m.line.prompt.answers = {R::Ok, R::No};
             // The first emptying request, for station 0, answers "29": that card does not leave,
             // yet station 1 is still emptied and all five pages print.
             m.line.station.script("13", {"29"});
         },
         requests({"10.0=0", "10.1=0", "10.2=0", "6F.30000", "6F.31000", "6F.32000", "13.0", "13.1"}),
         {"eject 0", "eject 1", "eject 2", "eject 1"},
         5,
         {1, 2, 3, 4, 5}},
        {"emptying: a failed eject ends it after that card is counted (no page but for 29)",
         2,
         2,
         [](ModuleRun& m) {
             m.test.values.action = ActionPrint;
             m.line.prompt.answers = {R::Ok, R::No};
             // "33" on "13.1" ends the run. The card is counted (2 cards), but only the first card
             // gets a page.
             m.line.station.script("13", {"33"});
         },
         requests({"10.0=0", "10.1=0", "6F.30000", "13.1"}),
         {"eject 0"},
         2,
         {1}},
        {"reject and passthrough, also when emptying",
         2,
         3,
         [](ModuleRun& m) {
             // Passthrough shows as code 2 in the decision requests, and emptying uses "16.k"
             // instead of "13.k".
             m.test.values.action = ActionPassthrough;
             m.line.prompt.answers = {R::Ok, R::No};
         },
         requests({"10.0=0", "10.1=0", "6F.30200", "6F.31200", "16.0"}),
         {"pass 0", "pass 1", "pass 0"},
         3,
         {}},
        {"one station: every decision refills it",
         1,
         3,
         [](ModuleRun& m) {
             // Reject shows as code 1. With one station, every decision is followed directly by
             // the next decision on the same station, with no new feed request.
             m.test.values.action = ActionReject;
             m.line.prompt.answers = {R::Ok, R::No};
         },
         requests({"10.0=0", "6F.30100", "6F.30100", "6F.30100"}),
         {"reject 0", "reject 0", "reject 0"},
         3,
         {}},
        {"29 after a decision and Yes feeds that station again",
         2,
         10,
         [](ModuleRun& m) {
             m.line.station.script("6F", {"29"});
             // After the decision's "29" the station is fed again. That third "10.0=0" answers
             // "03" and ends the run, with one card counted and none departed.
             m.line.station.script("10", {"00", "00", "03"});
         },
         requests({"10.0=0", "10.1=0", "6F.30000", "10.0=0"}),
         {},
         1,
         {}},
        {"wait for card: a card status that does not come ends the run, no card is fed after it",
         2,
         10,
         [](ModuleRun& m) {
             m.test.values.waitForCard = true;
             m.line.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
                 // Silencing the card-status request "38" ends the run before any feed, so no card
                 // is counted.
                 if (r.text == "38") return SimBoard::Reply();
                 return std::nullopt;
             });
         },
         requests({"38"}),
         {},
         0,
         {}},
        {"STOP leaves the cards in their stations; a change of the count does not count",
         3,
         10,
         [](ModuleRun& m) {
             m.line.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
                 // The count is changed after the run has started, yet station 2 is still fed and
                 // decided, because the run keeps the count it started with.
                 if (r.text == "10.0=0") g_StationCount = 1;
                 if (r.text == "6F.31000") g_StopRequest = 1;
                 return std::nullopt;
             });
         },
         requests({"10.0=0", "10.1=0", "10.2=0", "6F.30000", "6F.31000"}),
         {"eject 0", "eject 1"},
         2,
         {}},
    };
    // Each case gets a fresh ModuleRun. Every run must end not busy, with the stop flag cleared
    // and the lamp recorded off twice.
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleRun m(c.stations);
        m.line.station.setFeederStock(c.stock);
        c.setUp(m);
        EightStationRun(m.test);
        EXPECT_EQ(m.line.wire(), c.wire);
        EXPECT_EQ(m.line.station.departures(), c.departures);
        ExpectContinueBoxes(m.line.prompt);
        EXPECT_EQ(m.test.values.cards, std::to_string(c.cards));
        EXPECT_EQ(m.pageNumbers(), c.pages);
        EXPECT_EQ(g_Busy, 0);
        EXPECT_EQ(g_StopRequest, 0);
        EXPECT_EQ(m.line.lamps, (std::vector<bool>{false, false}));
    }
}

TEST(EightStationRun, TheStationCountMustBeOneToNine)
{
    // An empty, zero or non-numeric count is refused before any request is sent.
    for (const char* count : {"", "0", "x"}) {
        SCOPED_TRACE(count);
        ModuleRun m(3);
        m.test.values.stationCount = count;
        EightStationRun(m.test);
        EXPECT_EQ(m.line.wire(), "");
        EXPECT_EQ(m.line.prompt.texts(), std::vector<std::string>{"Enter an integer between 1 and 9."});
    }
}

// Each station finds its reader with its first card, whatever order the readers are
// listed in; an unreadable card is rejected by its decision and recorded.
TEST(EightStationRun, ReadersPerStationAndTheLogs)
{
    // Station 0's card goes to reader 2, station 1's to reader 0 and station 2's to reader 1,
    // which is what Stationen.log must show.
    ModuleRun m(3, {2, 0, 1});
    m.test.values.readAtrViaPcsc = true;
    m.line.station.setFeederStock(7);
    m.unreadable = {{1, 2}}; // station 1's second card
    m.line.prompt.answers = {R::Ok, R::Ok, R::Ok, R::No};
    // What an earlier run left is gone when this one starts.
    std::ofstream("Error.log") << "Card Reject Station 5\r\n";
    std::ofstream("Stationen.log") << "old\r\n";
    EightStationRun(m.test);
    // Station 1's unreadable second card makes its decision a reject ("6F.31100").
    EXPECT_EQ(m.line.wire(), requests({"10.0=0", "10.1=0", "10.2=0", "6F.30000", "6F.31000", "6F.32000",
                                       "6F.30000", "6F.31100", "13.0", "13.2"}));
    EXPECT_EQ(FileText("Stationen.log"), "Station 0 assigned to Reader Simulated Reader 2\r\n"
                                         "Station 1 assigned to Reader Simulated Reader 0\r\n"
                                         "Station 2 assigned to Reader Simulated Reader 1\r\n");
    EXPECT_EQ(FileText("Error.log"), "Card Reject Station 1\r\n");
    const auto shown = m.line.prompt.texts();
    ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
    // The failed connect on the unreadable card is shown first, followed by the error-icon reading
    // error.
    EXPECT_EQ(shown[0].rfind("SCardConnect returns with error code", 0), 0u);
    EXPECT_EQ(shown[1], "ReadingError on Station 1");
    EXPECT_EQ(m.line.prompt.shown[1].icon, MsgIcon::Error);
    EXPECT_EQ(shown[3], "Continue ?");
    EXPECT_EQ(m.test.values.cards, "7");
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
}

struct PairingCase {
    const char* name;
    int stations;
    std::vector<int> readerOf;
    std::set<std::pair<int, int>> unreadable;
    bool withoutLastReader; // the last station's reader is not attached
    std::string wire;
    std::vector<std::string> messages;
    std::string stationLog;
    std::string errorLog;
    int cards;
};

// A station pairs with the reader that answers for its first readable card. A dead chip
// on a station's first card is that card's fault, not a missing reader: the card is
// rejected and a later one finds the reader; each card a station without its reader
// gets is read as it comes, so no other station's card can be taken for it. Only when no
// free reader is left is there no reader for the station.
TEST(EightStationRun, AStationFindsItsReaderWithItsFirstReadableCard)
{
    // In the first case station 1 pairs only with its second card, so its line comes after station
    // 2's in Stationen.log. In the last case reader 1 is removed, so station 1 finds no reader,
    // only the two feeds are sent and no card is counted.
    const PairingCase cases[] = {
        {"station 1's first chip is dead",
         3,
         {2, 0, 1},
         {{1, 1}},
         false,
         requests({"10.0=0", "10.1=0", "10.2=0", "6F.30000", "6F.31100", "6F.32000", "6F.30000", "6F.31000",
                   "13.0", "13.2"}),
         {"ReadingError on Station 1", "29 - no cards in Feeder", "Continue ?"},
         "Station 0 assigned to Reader Simulated Reader 2\r\n"
         "Station 2 assigned to Reader Simulated Reader 1\r\n"
         "Station 1 assigned to Reader Simulated Reader 0\r\n",
         "Card Reject Station 1\r\n",
         7},
        {"two stations' first chips are dead, their readers listed the other way round",
         3,
         {0, 2, 1},
         {{1, 1}, {2, 1}},
         false,
         requests({"10.0=0", "10.1=0", "10.2=0", "6F.30000", "6F.31100", "6F.32100", "6F.30000", "6F.31000",
                   "13.0", "13.2"}),
         {"ReadingError on Station 1", "ReadingError on Station 2", "29 - no cards in Feeder", "Continue ?"},
         "Station 0 assigned to Reader Simulated Reader 0\r\n"
         "Station 1 assigned to Reader Simulated Reader 2\r\n"
         "Station 2 assigned to Reader Simulated Reader 1\r\n",
         "Card Reject Station 1\r\nCard Reject Station 2\r\n",
         7},
        {"more stations than readers: no free reader is left for the last station",
         2,
         {0, 1},
         {},
         true,
         requests({"10.0=0", "10.1=0"}),
         {"No PC/SC reader found", "ReadingError on Station 1"},
         "Station 0 assigned to Reader Simulated Reader 0\r\n",
         "Card Reject Station 1\r\n",
         0},
    };
    for (const PairingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleRun m(c.stations, c.readerOf);
        // Removes the reader the ModuleRun constructor added for the last station.
        if (c.withoutLastReader) FakePcsc_RemoveReader(SimulatedReaderName(c.stations - 1).c_str());
        m.test.values.readAtrViaPcsc = true;
        m.line.station.setFeederStock(7);
        m.unreadable = c.unreadable;
        for (const std::string& text : c.messages)
            m.line.prompt.answers.push_back(text == "Continue ?" ? R::No : R::Ok);
        EightStationRun(m.test);
        EXPECT_EQ(m.line.wire(), c.wire);
        EXPECT_EQ(m.line.prompt.texts(), c.messages);
        EXPECT_EQ(FileText("Stationen.log"), c.stationLog);
        EXPECT_EQ(FileText("Error.log"), c.errorLog);
        EXPECT_EQ(m.test.values.cards, std::to_string(c.cards));
        EXPECT_EQ(FakePcsc_OpenContexts(), 0);
    }
}

} // namespace
