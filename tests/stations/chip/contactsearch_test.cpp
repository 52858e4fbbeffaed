// The contact-position search against the simulated station and the fake PC/SC library:
// the 21 offsets with their log, the window at both ends of the range, the contactless
// search without a chip side, STOP, errors that end it, and failures before it starts.
#include "chiptesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

// Builds the expected Chipposition.log text with one CRLF line per offset from `from` to `to`
// inclusive, "ok" inside [okFrom, okTo] and "failed" elsewhere. Passing okFrom above okTo, as (1,
// 0), makes every line "failed"; searchLog(90, 92, 1, 0) gives three failed lines for 90, 91 and
// 92.
std::string searchLog(unsigned from, unsigned to, unsigned okFrom, unsigned okTo)
{
    std::string log;
    for (unsigned o = from; o <= to; ++o)
        log += "Offset " + std::to_string(o) + (o >= okFrom && o <= okTo ? ": ok\r\n" : ": failed\r\n");
    return log;
}

std::string trySequence(const char* set, const char* feed, unsigned from, unsigned to)
{
    std::string wire;
    for (unsigned o = from; o <= to; ++o)
        wire += FormatRequest(set, o) + "\r\n" + feed + "\r\n4B\r\n";
    return wire;
}

// Each test gets a fresh ChipLine, so it has a new working directory, fake clock and fake PC/SC
// library, and a ChipTest whose lamp is recorded; the sensor and chip side set here are what the
// front-side tests rely on.
struct SearchFixture : ::testing::Test {
    ChipLine line;
    ChipTest test;
    SearchFixture()
    {
        line.attach(test);
        test.contactSensor = 2;
        test.values.chipSide = ChipOnFrontSide;
        line.station.setContactWindow(1, 0); // unless a test says where, the chip is never reached
    }
};

TEST_F(SearchFixture, TriesTwentyOneOffsetsAroundTheStoredOneAndLogsEach)
{
    // A stored 100 gives the offsets 100 - 10 to 100 + 10, which is 90 to 110, so 21 tries; the
    // window 95..103 makes nine of them "ok".
    test.values.contactOffset = 100;
    line.station.setContactWindow(95, 103);
    test.searchContactPosition();
    EXPECT_EQ(FileText("Chipposition.log"), searchLog(90, 110, 95, 103));
    // The search starts with "522", tries each offset and ends with the reset "35"; the lamp goes
    // on, then off.
    EXPECT_EQ(line.wire(), "522\r\n" + trySequence("63%05u", "4D", 90, 110) + "35\r\n");
    EXPECT_TRUE(line.prompt.shown.empty());
    EXPECT_EQ(line.lamps, (std::vector<bool>{true, false}));
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
    // Every request and reply traced: the select, three per offset, the reset; a reply each but the reset's.
    EXPECT_EQ(line.trace().size(), 2u + 21 * 6 + 1);
    EXPECT_EQ(line.trace().at(2), " -> 6300090");
    EXPECT_EQ(line.trace().back(), " -> 35");
}

TEST_F(SearchFixture, TheWindowStaysInsideTheStationsRange)
{
    // The 21 offsets shift as a block instead of being cut. Stored 10 and 0 would reach below 1,
    // so both start at 1. Stored 16380 would end at 16390, so it is pulled back to 16363..16383,
    // the same as for 16383.
    const std::tuple<unsigned, unsigned> cases[] = {{100, 90}, {11, 1},        {10, 1},
                                                    {0, 1},    {16383, 16363}, {16380, 16363}};
    for (const auto& [stored, first] : cases) {
        SCOPED_TRACE(stored);
        test.values.contactOffset = stored;
        // The station keeps every offset it received across the loop's searches, so only those
        // after `before` belong to this search.
        const size_t before = line.station.offsetsReceived().size();
        test.searchContactPosition();
        const auto offsets = line.station.offsetsReceived();
        ASSERT_EQ(offsets.size() - before, 21u);
        EXPECT_EQ(offsets[before], first);
        EXPECT_EQ(offsets.back(), first + 20);
        // Every search starts its log anew.
        EXPECT_EQ(FileText("Chipposition.log"), searchLog(first, first + 20, 1, 0));
    }
}

TEST_F(SearchFixture, ChipOnTheRearSideFeedsToTheBottomContact)
{
    // The rear side changes only the feed command, "4E" instead of "4D"; stored 50 gives offsets
    // 40 to 60.
    test.values.chipSide = ChipOnRearSide;
    test.values.contactOffset = 50;
    test.searchContactPosition();
    EXPECT_EQ(line.wire(), "522\r\n" + trySequence("63%05u", "4E", 40, 60) + "35\r\n");
}

TEST_F(SearchFixture, WithoutAChipSideTheContactlessPositionIsSearched)
{
    // Without a chip side the search uses the contactless offset and sensor. It sends "531"
    // instead of "522", sets with "64%05u" and feeds with "4F".
    test.values.chipSide = NoChip;
    test.contactlessSensor = 1;
    test.values.contactlessOffset = 30;
    line.station.setContactWindow(25, 26);
    test.searchContactPosition();
    EXPECT_EQ(line.wire(), "531\r\n" + trySequence("64%05u", "4F", 20, 40) + "35\r\n");
    EXPECT_EQ(FileText("Chipposition.log"), searchLog(20, 40, 25, 26));
}

TEST_F(SearchFixture, ATimeOutAtTheSixthOffsetEndsItWithoutReset)
{
    test.values.contactOffset = 100;
    // The counter is held in a shared_ptr, so every copy of the override lambda counts the same
    // "63" requests.
    auto sets = std::make_shared<int>(0);
    line.station.setOverride([sets](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        // The sixth set request is the one for offset 95.
        if (r.text.rfind("63", 0) == 0 && ++*sets == 6) return SimBoard::Reply(); // silence
        return std::nullopt;
    });
    test.searchContactPosition();
    EXPECT_EQ(FileText("Chipposition.log"), searchLog(90, 94, 1, 0));
    // The unanswered "6300095" ends the wire, with no "35" reset after it. Only offsets 90 to 94
    // are logged, and the error shows as "24 - Timeout".
    EXPECT_EQ(line.wire(), "522\r\n" + trySequence("63%05u", "4D", 90, 94) + "6300095\r\n");
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"24 - Timeout"});
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
}

TEST_F(SearchFixture, ADeviceErrorAfterTheFeedEndsIt)
{
    test.values.contactOffset = 100;
    auto feeds = std::make_shared<int>(0);
    line.station.setOverride([feeds](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        // The third feed belongs to offset 92; its "29" reply ends the search before 92 is logged,
        // so the log holds only 90 and 91.
        if (r.text == "4D" && ++*feeds == 3) return SimBoard::bytes("29 0\r\n");
        return std::nullopt;
    });
    test.searchContactPosition();
    EXPECT_EQ(FileText("Chipposition.log"), searchLog(90, 91, 1, 0));
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"29 - no cards in Feeder"});
    // The last 13 characters are "6300092\r\n4D\r\n": the search stops right after the failed feed
    // and sends no "4B".
    EXPECT_EQ(line.wire().substr(line.wire().size() - 13), "6300092\r\n4D\r\n");
}

TEST_F(SearchFixture, StopEndsItAfterTheCurrentOffsetAndAnEarlierStopIsForgotten)
{
    test.values.contactOffset = 100;
    // A stop flag left set before the search starts is cleared by it, otherwise the search would
    // end at its first offset.
    g_StopRequest = 1; // pressed while nothing ran
    auto lifts = std::make_shared<int>(0);
    line.station.setOverride([lifts](const SimRequest& r) -> std::optional<SimBoard::Reply> {
        // Setting the flag at the third lift lets offset 92 finish and be logged. The reset "35"
        // is still sent, and the flag ends at 0.
        if (r.text == "4B" && ++*lifts == 3) g_StopRequest = 1;
        return std::nullopt;
    });
    test.searchContactPosition();
    EXPECT_EQ(FileText("Chipposition.log"), searchLog(90, 92, 1, 0));
    EXPECT_EQ(line.wire(), "522\r\n" + trySequence("63%05u", "4D", 90, 92) + "35\r\n");
    EXPECT_EQ(g_StopRequest, 0);
}

TEST_F(SearchFixture, NothingIsSentWhenTheReadersOrTheLogAreNotThere)
{
    // With no reader the run shows both messages and sends nothing.
    FakePcsc_RemoveReader(SimulatedReaderName(0).c_str());
    test.searchContactPosition();
    EXPECT_EQ(line.prompt.texts(),
              (std::vector<std::string>{"No Readers installed", "can't connect to any reader"}));

    FakePcsc_AddReader(SimulatedReaderName(0).c_str());
    line.prompt.shown.clear();
    // A directory with the log's name makes the file fail to open, so the search ends before any
    // request and leaves no PC/SC context open.
    std::filesystem::create_directory("Chipposition.log");
    test.searchContactPosition();
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"can't open/create file Chipposition.log"});
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
    EXPECT_EQ(line.wire(), "");
    EXPECT_EQ(g_Busy, 0);
}

} // namespace
