// The chip station test's engine against the simulated station on the fake port: the
// start-up, every single command's bytes and trace, the reader requests, the position
// sets, the ATR button, busy refusals and the option rules.
#include "chiptesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The release text the simulated station reports unless a test changes it.
const char* const kChipRelease = "04.10 - 12.03.2019 Chipcontact modul Simulated";

struct CommandCase {
    uint16_t id;
    std::string bytes;
    // The g_StatusCode the command leaves behind.
    uint32_t status = 0; // the empty station cannot contact a chip: 12, shown as nothing
};

TEST(ChipSingleCommands, EachSendsItsCodeWithCrLfAndTracesTheCodeAndTheReply)
{
    // One case per command; the size check makes a newly added command fail until it has a case
    // here. Ids 8 and 9 ("4A", "4C") end with status 12, because the empty station has no chip to
    // contact.
    const CommandCase cases[] = {{7, "35\r\n"},     {4, "10\r\n"},     {1026, "4D\r\n"}, {1027, "4E\r\n"},
                                 {1038, "4F\r\n"},  {6, "13\r\n"},     {3, "12\r\n"},    {14, "16\r\n"},
                                 {8, "4A\r\n", 12}, {9, "4C\r\n", 12}, {10, "4B\r\n"},   {13, "1C\r\n"}};
    ASSERT_EQ(std::size(cases), std::size(kChipCommands));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // A fresh line and engine per case, so one command's trace and status cannot carry into
        // the next.
        ChipLine line;
        ChipTest test;
        line.attach(test);
        const ChipCommand* command = ChipCommandById(c.id);
        ASSERT_NE(command, nullptr);
        test.singleCommand(*command);
        EXPECT_EQ(line.wire(), c.bytes);
        ASSERT_EQ(line.trace().size(), 2u);
        // The trace drops the CR LF: code 35 is traced as " -> 35".
        EXPECT_EQ(line.trace()[0], " -> " + c.bytes.substr(0, 2));
        // The reply without its line end.
        EXPECT_EQ(line.trace()[1].substr(0, 4), " <- ");
        // " <- " plus the four characters of the reply, with its line end removed.
        EXPECT_EQ(line.trace()[1].size(), 8u);
        EXPECT_EQ(g_StatusCode, c.status);
        EXPECT_EQ(g_Busy, 0);
        // The lamp goes on for the request and off after it, once each.
        EXPECT_EQ(line.lamps, (std::vector<bool>{true, false}));
        EXPECT_TRUE(line.prompt.shown.empty());
    }
}

TEST(ChipSingleCommands, AStatusIsShownAndATimeOutIsTracedAsItsMarker)
{
    ChipLine line;
    ChipTest test;
    // With no cards in stock, the feed (id 4, "10") gets status 29, which is shown as a prompt.
    line.station.setFeederStock(0);
    test.singleCommand(*ChipCommandById(4));
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"29 - no cards in Feeder"});

    line.prompt.shown.clear();
    // An empty Reply is silence. Command 6 ("13") then ends with status 24, and the trace holds
    // the marker because no reply text came.
    line.station.setOverride(
        [](const SimRequest&) { return std::optional<SimBoard::Reply>(SimBoard::Reply()); });
    test.singleCommand(*ChipCommandById(6));
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"24 - Timeout"});
    EXPECT_EQ(line.trace().back(), " <- 24");
    EXPECT_EQ(g_Busy, 0);
}

TEST(ChipSingleCommands, AFailedWriteIsReportedAndNothingIsAwaited)
{
    ChipLine line;
    ChipTest test;
    // With writes failing, the prompt, the empty trace and the time under 1000 ms together show
    // that no reply is awaited.
    line.port->failWrite = true;
    const int64_t start = appClock().nowMs();
    test.singleCommand(*ChipCommandById(13));
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"Cannot write to COM"});
    EXPECT_LT(appClock().nowMs() - start, 1000);
    EXPECT_TRUE(line.trace().empty());
}

struct StartCase {
    const char* name;
    std::function<void(ChipStationSim&)> arrange;
    std::string release;
    int contactSensor;
    unsigned contactOffset;
    int contactlessSensor;
    unsigned contactlessOffset;
    bool asksPositions;
    std::vector<std::string> messages;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChipStartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(ChipStartUp, IdentityAndPositions)
{
    const StartCase& c = GetParam();
    ChipLine line;
    ChipTest test;
    line.station.setContactPosition(2, 291);
    line.station.setContactlessPosition(1, 80);
    c.arrange(line.station);
    // Set to 1 before the start-up, and every case expects 0 afterwards: the start-up clears a
    // stop left over from earlier.
    g_StopRequest = 1;
    test.startUp();
    EXPECT_EQ(test.values.releaseText, c.release);
    EXPECT_EQ(test.contactSensor, c.contactSensor);
    EXPECT_EQ(test.values.contactOffset, c.contactOffset);
    EXPECT_EQ(test.contactlessSensor, c.contactlessSensor);
    EXPECT_EQ(test.values.contactlessOffset, c.contactlessOffset);
    EXPECT_EQ(test.values.contactListText, ChipSensorName(c.contactSensor));
    EXPECT_EQ(test.values.contactlessListText, ChipSensorName(c.contactlessSensor));
    // The identification request "FF" and the block request "FC" are zero-terminated, so the
    // expected strings are built with an explicit length of 3. "FC" follows only in the cases that
    // read positions.
    EXPECT_EQ(line.wire(), std::string("FF\0", 3) + (c.asksPositions ? std::string("FC\0", 3) : ""));
    EXPECT_EQ(line.prompt.texts(), c.messages);
    EXPECT_EQ(line.trace().at(0), " -> FF");
    EXPECT_EQ(g_StopRequest, 0);
    EXPECT_EQ(g_Busy, 0);
}

// A block is 'F', 'C', three bytes per record and a closing zero. Five records make 2 + 15 + 1 =
// 18 bytes, too few, so the positions keep 3 and 1. Six make 21, so the contact position is read.
INSTANTIATE_TEST_SUITE_P(
    Table, ChipStartUp,
    ::testing::Values(
        StartCase{"chip_contact_station", [](ChipStationSim&) {}, kChipRelease, 2, 291, 1, 80, true, {}},
        StartCase{"other_station",
                  [](ChipStationSim& s) { s.setReleaseText("04.10 - 12.03.2019 Barcode station"); },
                  "04.10 - 12.03.2019 Barcode station",
                  1,
                  1,
                  1,
                  1,
                  false,
                  {}},
        StartCase{"block_of_18_bytes_unused",
                  [](ChipStationSim& s) { s.setParameterRecordCount(5); },
                  kChipRelease,
                  3,
                  1,
                  3,
                  1,
                  true,
                  {}},
        StartCase{"block_of_21_bytes_used",
                  [](ChipStationSim& s) { s.setParameterRecordCount(6); },
                  kChipRelease,
                  2,
                  291,
                  3,
                  1,
                  true,
                  {}},
        StartCase{"silent_station",
                  [](ChipStationSim& s) {
                      s.setOverride([](const SimRequest&) {
                          return std::optional<SimBoard::Reply>(SimBoard::Reply());
                      });
                  },
                  "",
                  3,
                  1,
                  3,
                  1,
                  false,
                  {"Cannot read from COM"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ChipInit, ResetsThenReadsThePositionsAgainAndEmptiesTheReaderResults)
{
    ChipLine line;
    ChipTest test;
    test.startUp();
    test.values.barcode = "old";
    test.values.track2 = "old";
    // Changed in the station only after the start-up, so the values below can only come from the
    // read that follows the reset.
    line.station.setContactPosition(0, 500);
    line.port->writes.clear();
    test.singleCommand(*ChipCommandById(7));
    // The reset "35" is followed by a new block request. Here it ends in CR LF, not in the zero
    // the start-up uses.
    EXPECT_EQ(line.wire(), "35\r\nFC\r\n");
    EXPECT_EQ(test.values.contactOffset, 500u);
    // Sensor 0 is named "Sensor 2 light again", and the reader results are emptied.
    EXPECT_EQ(test.values.contactListText, "Sensor 2 light again");
    EXPECT_EQ(test.values.barcode, "");
    EXPECT_EQ(test.values.track2, "");
    // The block is binary: only the reset and its reply are traced.
    EXPECT_EQ(line.trace().back().substr(0, 6), " <- 00");
}

struct ReaderCase {
    const char* name;
    // Index into kChipReaderButtons: 0 barcode, then tracks 1 to 3 in these cases.
    size_t button;
    std::optional<std::string> reply; // nothing: silence
    bool writeFails;
    std::string field;
    std::vector<std::string> messages;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChipReaderRequest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ChipReaderRequest, ResultField)
{
    const ReaderCase& c = GetParam();
    ChipLine line;
    ChipTest test;
    const ChipReaderButton& button = kChipReaderButtons[c.button];
    // Every request gets the case's reply, or an empty Reply for silence.
    line.station.setOverride([&c](const SimRequest&) -> std::optional<SimBoard::Reply> {
        if (!c.reply) return SimBoard::Reply();
        return SimBoard::bytes(*c.reply);
    });
    line.port->failWrite = c.writeFails;
    // Every field starts as "before", so a field the request left alone would show it.
    test.values.barcode = test.values.track1 = test.values.track2 = test.values.track3 = "before";
    test.readerRequest(button);
    const std::string* field = button.reader == ChipReader::Barcode  ? &test.values.barcode
                               : button.reader == ChipReader::Track1 ? &test.values.track1
                               : button.reader == ChipReader::Track2 ? &test.values.track2
                                                                     : &test.values.track3;
    EXPECT_EQ(*field, c.field);
    EXPECT_EQ(line.prompt.texts(), c.messages);
    // A failed write puts nothing on the wire, so the request and its trace are checked only when
    // writing works.
    if (!c.writeFails) {
        EXPECT_EQ(line.wire(), std::string(button.request) + "\r\n");
        EXPECT_EQ(line.trace().at(0), std::string(" -> ") + button.request);
    }
    EXPECT_EQ(g_Busy, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChipReaderRequest,
    ::testing::Values(ReaderCase{"barcode", 0, "00 11234567890\r\n", false, "1234567890\r\n", {}},
                      ReaderCase{"track1", 1, "00 11234567890\r\n", false, "1234567890", {}},
                      ReaderCase{"track2_not_readable", 2, "12 1\r\n", false, "Cannot Read Track 2 !", {}},
                      ReaderCase{"track3_short_reply", 3, "00 1\r\n", false, "", {}},
                      ReaderCase{"device_error", 1, "29 0data\r\n", false, "", {"29 - no cards in Feeder"}},
                      ReaderCase{"silence", 0, std::nullopt, false, "", {"24 - Timeout"}},
                      ReaderCase{"write_fails", 2, "00 1x\r\n", true, "Cannot Write to COM-Port !", {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ChipPositionSet, SelectsTheSensorThenSendsTheOffset)
{
    ChipLine line;
    ChipTest test;
    test.contactSensor = 1;
    test.values.contactOffset = 291;
    test.contactlessSensor = 3;
    test.values.contactlessOffset = 16383;
    test.setPosition(true);
    test.setPosition(false);
    // Contact: "52" plus the sensor, then "63" plus the offset padded to five digits, so 291
    // becomes "6300291". Contactless uses "53" and "64". Each request has a traced reply, making
    // eight trace lines.
    EXPECT_EQ(line.wire(), "521\r\n6300291\r\n533\r\n6416383\r\n");
    const auto trace = line.trace();
    ASSERT_EQ(trace.size(), 8u);
    EXPECT_EQ(trace[0], " -> 521");
    EXPECT_EQ(trace[2], " -> 6300291");
    EXPECT_EQ(trace[6], " -> 6416383");
    EXPECT_EQ(line.station.contactSensor(), 1);
    EXPECT_EQ(line.station.contactOffset(), 291u);
    EXPECT_EQ(line.station.contactlessOffset(), 16383u);

    // No sensor chosen: nothing is sent, nothing is said.
    line.port->writes.clear();
    // -1 means no sensor chosen.
    test.contactSensor = -1;
    test.setPosition(true);
    EXPECT_EQ(line.wire(), "");
    EXPECT_TRUE(line.prompt.shown.empty());
}

// The offset goes out whatever status the sensor's select was answered with; a select
// that got no answer at all ends the set there, said once.
TEST(ChipPositionSet, TheOffsetFollowsEveryAnswerToTheSelect)
{
    struct SelectCase {
        const char* name;
        std::optional<std::string> answer; // nothing: silence
        std::string wire;
        std::vector<std::string> messages;
    };
    const SelectCase cases[] = {
        {"okay", "00 0\r\n", "523\r\n6300001\r\n", {}},
        {"an error status", "33 0\r\n", "523\r\n6300001\r\n", {"33 - card jam - card still in reader"}},
        {"no answer", std::nullopt, "523\r\n", {"24 - Timeout"}},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChipLine line;
        ChipTest test;
        line.station.setOverride([&c](const SimRequest& r) -> std::optional<SimBoard::Reply> {
            // Only the selects, which start with "52", are scripted; the offset request is
            // answered normally.
            if (r.text.rfind("52", 0) != 0) return std::nullopt;
            if (!c.answer) return SimBoard::Reply();
            return SimBoard::bytes(*c.answer);
        });
        test.setPosition(true);
        EXPECT_EQ(line.wire(), c.wire);
        EXPECT_EQ(line.prompt.texts(), c.messages);
        EXPECT_EQ(g_Busy, 0);
    }
}

TEST(ChipAtrButton, ShowsTheAtrOrWhyNot)
{
    ChipLine line;
    ChipTest test;
    // The card goes into reader 0, and the ATR text is two hex digits and a blank per byte.
    FakePcscScope::insert(SimulatedReaderName(0), {0x3B, 0x02, 0x14, 0x50});
    test.readAtr();
    EXPECT_EQ(test.values.atr, "3B 02 14 50 ");
    // Every context the read opened was released.
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);

    FakePcsc_RemoveCard(SimulatedReaderName(0).c_str());
    test.readAtr();
    EXPECT_EQ(test.values.atr, "cannot Read ATR");
    EXPECT_TRUE(line.prompt.shown.empty());

    FakePcsc_RemoveReader(SimulatedReaderName(0).c_str());
    // No card gives a field text only. No reader gives a field text and a prompt.
    test.readAtr();
    EXPECT_EQ(test.values.atr, "can't connect to any reader");
    EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"No Readers installed"});
    EXPECT_EQ(g_Busy, 0);
}

TEST(ChipBusy, EveryDeviceHandlerIsTurnedAwayWhileARequestRuns)
{
    ChipLine line;
    ChipTest test;
    // Set as if a request were running.
    g_Busy = 1;
    const std::string wait = "Wait until function is finished";
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"feed", [&] { test.singleCommand(*ChipCommandById(4)); }},
        {"reader", [&] { test.readerRequest(kChipReaderButtons[0]); }},
        {"atr", [&] { test.readAtr(); }},
        {"search", [&] { test.searchContactPosition(); }},
    };
    for (const auto& [name, handler] : handlers) {
        SCOPED_TRACE(name);
        line.prompt.shown.clear();
        handler();
        EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{wait});
    }
    // "lift contact" and the position sets stay quiet.
    line.prompt.shown.clear();
    // Command 10 and the position set are refused without a prompt and send nothing.
    test.singleCommand(*ChipCommandById(10));
    test.setPosition(true);
    EXPECT_TRUE(line.prompt.shown.empty());
    EXPECT_EQ(line.wire(), "");
    // The refused ATR read never opened PC/SC.
    EXPECT_EQ(FakePcsc_Calls("SCardEstablishContext"), 0);
    EXPECT_EQ(g_Busy, 1);
}

TEST(ChipOptions, StationCountText)
{
    // Each entry is the text typed, the text shown afterwards, and g_StationCount. "0" and "x"
    // become "2", and an empty field stays empty with a count of 0.
    const std::tuple<std::string, std::string, uint32_t> cases[] = {
        {"0", "2", 2}, {"", "", 0}, {"1", "1", 1}, {"9", "9", 9}, {"x", "2", 2}};
    for (const auto& [text, shown, count] : cases) {
        ChipTest test;
        test.values.stationCount = text;
        test.stationCountChanged();
        EXPECT_EQ(test.values.stationCount, shown) << text;
        EXPECT_EQ(g_StationCount, count) << text;
    }
}

TEST(ChipOptions, WaitForCardAndWaitForOnlineFeederExcludeEachOther)
{
    ChipTest test;
    test.values.waitForOnlineFeeder = true;
    test.values.waitForCard = true;
    // Clicking either option clears the other and keeps the one clicked.
    test.waitForCardClicked();
    EXPECT_FALSE(test.values.waitForOnlineFeeder);
    test.values.waitForOnlineFeeder = true;
    test.waitForOnlineFeederClicked();
    EXPECT_FALSE(test.values.waitForCard);
    EXPECT_TRUE(test.values.waitForOnlineFeeder);
}

struct TakeCase {
    const char* name;
    std::function<void(ChipControlInput&)> change;
    std::string message;
    std::function<void(const ChipValues&)> check;
};

TEST(ChipValuesTaken, TheFirstRefusalStopsTheTakingThereInExchangeOrder)
{
    // A set of inputs that all pass; each case changes one field. " 20 ", with blanks, is taken as
    // 20.
    auto good = [] {
        ChipControlInput in;
        in.action = ActionReject;
        in.chipSide = ChipOnFrontSide;
        in.stationCount = "4";
        in.fastMode = true;
        in.feederNo = "3";
        in.waitForCard = true;
        in.contactOffset = "16383";
        in.contactlessOffset = " 20 ";
        in.readAtrViaPcsc = true;
        in.contactDelay = "900";
        return in;
    };
    // Fields taken before the refused one hold their new values; later ones keep ChipValues'
    // defaults. The defaults are station count "3", feeder 0, offsets 1 and delay 700.
    const TakeCase cases[] = {
        {"all_good", [](ChipControlInput&) {}, "",
         [](const ChipValues& v) {
             EXPECT_EQ(v.stationCount, "4");
             EXPECT_EQ(v.feederNo, 3u);
             EXPECT_EQ(v.contactOffset, 16383u);
             EXPECT_EQ(v.contactlessOffset, 20u);
             EXPECT_EQ(v.contactDelayMs, 900u);
             EXPECT_TRUE(v.readAtrViaPcsc);
         }},
        {"station_count_too_long", [](ChipControlInput& in) { in.stationCount = "12"; },
         "Enter no more than 1 characters.",
         [](const ChipValues& v) {
             EXPECT_EQ(v.action, ActionReject); // taken before it
             EXPECT_EQ(v.stationCount, "3");
             EXPECT_FALSE(v.fastMode); // after it: kept
         }},
        {"feeder_above_8", [](ChipControlInput& in) { in.feederNo = "9"; },
         "Enter an integer between 0 and 8.",
         [](const ChipValues& v) {
             EXPECT_TRUE(v.fastMode);
             EXPECT_EQ(v.feederNo, 0u);
             EXPECT_FALSE(v.waitForCard);
         }},
        {"offset_above_16383", [](ChipControlInput& in) { in.contactOffset = "16384"; },
         "Enter an integer between 0 and 16383.",
         [](const ChipValues& v) {
             EXPECT_EQ(v.contactOffset, 1u);
             EXPECT_EQ(v.contactlessOffset, 1u);
         }},
        {"offset_not_a_number", [](ChipControlInput& in) { in.contactlessOffset = "1e3"; },
         "Enter a positive integer.",
         [](const ChipValues& v) {
             EXPECT_EQ(v.contactOffset, 16383u);
             EXPECT_EQ(v.contactlessOffset, 1u);
             EXPECT_FALSE(v.readAtrViaPcsc);
         }},
        {"negative_delay", [](ChipControlInput& in) { in.contactDelay = "-5"; }, "Enter a positive integer.",
         [](const ChipValues& v) { EXPECT_EQ(v.contactDelayMs, 700u); }},
        {"delay_beyond_32_bits", [](ChipControlInput& in) { in.contactDelay = "4294967296"; },
         "Enter a positive integer.", [](const ChipValues& v) { EXPECT_EQ(v.contactDelayMs, 700u); }},
        {"delay_above_ten_seconds", [](ChipControlInput& in) { in.contactDelay = "10001"; },
         "Enter an integer between 0 and 10000.",
         [](const ChipValues& v) { EXPECT_EQ(v.contactDelayMs, 700u); }},
        {"delay_of_ten_seconds", [](ChipControlInput& in) { in.contactDelay = "10000"; }, "",
         [](const ChipValues& v) { EXPECT_EQ(v.contactDelayMs, 10000u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrompt prompt;
        ChipValues values;
        ChipControlInput in = good();
        c.change(in);
        // Returns true only when nothing was refused, and at most one message is shown.
        EXPECT_EQ(TakeChipValues(in, values), c.message.empty());
        EXPECT_EQ(prompt.texts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        c.check(values);
    }
}

TEST(ChipValuesTaken, ResultFieldsAreNeverTakenBack)
{
    // A count a run left in the cards field cannot hold up the next handler.
    RecordingPrompt prompt;
    ChipValues values;
    // The cards and cphAverage fields hold run results. Values far beyond any input rule neither
    // cause a refusal nor get overwritten.
    values.cards = "1000000";
    values.cphAverage = "250000";
    ChipControlInput in;
    in.stationCount = "3";
    in.feederNo = "0";
    in.contactOffset = in.contactlessOffset = "1";
    in.contactDelay = "700";
    EXPECT_TRUE(TakeChipValues(in, values));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(values.cards, "1000000");
}

} // namespace
