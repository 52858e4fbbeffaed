// The card channel's editor on the engine against a scripted line: its read sequence, the
// fixed-length replies, the decoding of its records, the wire form of every kind of Set,
// the older firmware's sheet-length numbering, the measurements and the sheet.
#include "earliertesting.h"
#include "gen3testing.h"
#include "lanvikcc.h"
#include "parametercodecs.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using namespace LanvikCC;
using earliertesting::Fixture;
using earliertesting::TimedLine;

// Copies every char of s, embedded NULs included, so a std::string built with an explicit length
// (as in the Set cases below) keeps its zero bytes and its trailing NUL.
Bytes bytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Both releases differ only in the minor version, 37 against 38; startUp reads it into
// g_ChannelFirmwareVersion, and that number decides how the sheet length is numbered on the wire.
const char* const kRelease37 = "03.37 - 12.05.2011 Lanvik-line 5";
const char* const kRelease38 = "03.38 - 02.02.2012 Lanvik-line 5";

// A card channel that answers its whole read sequence.
void answerReads(Line& line, const std::string& release, const Records& records)
{
    // Each reply is keyed by the request text. "FB" is the one fixed-length reply: echo "FB", '0',
    // the label byte 203, the foil byte 87 and a NUL, which start-up turns into label 203 and foil
    // 87.
    line.replies["FF"] = nul("FF" + release);
    line.replies["FC"] = plainBlock('C', records);
    line.replies["FB"] = Bytes{'F', 'B', '0', 203, 87, 0};
    line.replies["FE"] = nul("FE0004711");
    line.replies["F9"] = nul("F912345");
}

// Register 0xF6 is the sheet length, the one field whose numbering differs between the two
// releases.
int sheetLength()
{
    return FieldOf(0xF6);
}

TEST(LanvikCCStartUp, ReadsReleaseBlockScanValuesCounterAndSerialNumberInThatOrder)
{
    Line line;
    // Preset so the end of the test can show that start-up leaves it at 14.
    g_ModuleType = 14;
    answerReads(line, kRelease38,
                {{0xE3, 300},
                 {0xD9, 10},
                 {0xE8, 0x3036},
                 {0xF2, 3},
                 {0xF7, 1},
                 {0xF6, 2},
                 {0xDA, 2},
                 {0xE9, 555},
                 {0xF1, 7},
                 {0xE0, 0}});
    ParameterEditorModel m(LanvikCCDescription());
    m.startUp();
    // The five reads go out in exactly this order and no other request is written.
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("FF"), z("FC"), z("FB"), z("FE"), z("F9")}));
    EXPECT_EQ(m.releaseText(), kRelease38);
    EXPECT_EQ(g_ChannelFirmwareVersion, 38);
    EXPECT_EQ(m.value(kSerialField), 12345);
    EXPECT_EQ(m.value(kCounterField), 4711);
    EXPECT_EQ(m.value(kFoilField), 87);
    EXPECT_EQ(m.value(kLabelField), 203);
    EXPECT_EQ(m.value(FieldOf(0xE3)), 300);
    EXPECT_EQ(m.value(FieldOf(0xD9)), 10);
    EXPECT_EQ(m.value(FieldOf(0xE0)), 0); // no 0 is replaced
    EXPECT_EQ(m.value(FieldOf(0xE8)), 6); // the digits '0' '6': "1750 Hz"
    EXPECT_EQ(m.value(FieldOf(0xF2)), 3);
    EXPECT_EQ(m.value(FieldOf(0xF7)), 1);
    EXPECT_EQ(m.value(sheetLength()), 2);
    EXPECT_EQ(m.value(FieldOf(0xDA)), 2);
    EXPECT_EQ(m.value(FieldOf(0xEF)), 200); // no record: the start value
    EXPECT_EQ(m.value(FieldOf(0xDC)), -1);  // a list nobody reported stays without a selection
    // One machine: no module step, no title of its own, the module type untouched.
    EXPECT_EQ(g_ModuleType, 14);
    EXPECT_EQ(m.windowTitle(), "Parameter card channel Lanvik-3 / Lanvik-5");
    EXPECT_TRUE(m.isEnabled(1205));
    EXPECT_TRUE(m.isShown(kScanFoil) && m.isEnabled(kScanFoil));
}

// Replies of a fixed length count only when complete and echoed; the others keep their
// values and the message line says so.
TEST(LanvikCCStartUp, ShortOrForeignFixedRepliesChangeNothing)
{
    // Each case swaps only the three fixed-length replies: scan, counter and serial.
    struct Case {
        const char* name;
        Bytes scan, counter, serial;
    };
    // "short" cuts each reply (four scan bytes instead of six, five counter digits, three serial
    // digits); "foreign" keeps the lengths but echoes another prefix.
    const std::vector<Case> cases{
        {"short", Bytes{'F', 'B', '0', 203}, nul("FE00047"), nul("F9123")},
        {"foreign", Bytes{'X', 'X', '0', 203, 87, 0}, nul("AE0004711"), nul("AE12345")},
    };
    for (const Case& c : cases) {
        Line line;
        answerReads(line, kRelease38, {});
        line.replies["FB"] = c.scan;
        line.replies["FE"] = c.counter;
        line.replies["F9"] = c.serial;
        ParameterEditorModel m(LanvikCCDescription());
        // Preset before startUp so the expectations below can tell a kept value from a decoded
        // one; the label, never preset, stays at its start value 0.
        m.setValue(kFoilField, 5);
        m.setValue(kCounterField, 6);
        m.setValue(kSerialField, 7);
        m.startUp();
        EXPECT_EQ(m.value(kFoilField), 5) << c.name;
        EXPECT_EQ(m.value(kLabelField), 0) << c.name;
        EXPECT_EQ(m.value(kCounterField), 6) << c.name;
        EXPECT_EQ(m.value(kSerialField), 7) << c.name;
    }
}

// A first start-up reads release 37 and E0 = 150. After typing into control 1205 and swapping in
// release 38 with E0 = 160, get must send the full five reads again and overwrite both the value
// and the firmware version.
TEST(LanvikCCGet, ReadsTheWholeSequenceAgainOverWhatWasTyped)
{
    Line line;
    answerReads(line, kRelease37, {{0xE0, 150}});
    ParameterEditorModel m(LanvikCCDescription());
    m.startUp();
    EXPECT_EQ(g_ChannelFirmwareVersion, 37);
    // Cleared so only the requests from get are compared.
    line.port->writes.clear();
    m.takeControls(ControlInput{{{1205, "999"}}, {}, {}});
    answerReads(line, kRelease38, {{0xE0, 160}});
    m.get();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("FF"), z("FC"), z("FB"), z("FE"), z("F9")}));
    EXPECT_EQ(m.value(FieldOf(0xE0)), 160);
    EXPECT_EQ(g_ChannelFirmwareVersion, 38);
}

// The wire form of each kind of Set, with the minor version that decides the sheet length.
struct SetCase {
    const char* name;
    const char* release;
    uint8_t reg;
    int64_t value;
    Bytes sent;
};

class LanvikCCSet : public testing::TestWithParam<SetCase> {};

TEST_P(LanvikCCSet, SendsItsOwnForm)
{
    const SetCase& c = GetParam();
    // startUp comes first so the firmware version, and with it the sheet-length numbering, is
    // known before Set.
    Line line;
    answerReads(line, c.release, {});
    ParameterEditorModel m(LanvikCCDescription());
    m.startUp();
    line.port->writes.clear();
    const int field = FieldOf(c.reg);
    m.setValue(field, c.value);
    // The Set button is looked up in the description by field index, so each case presses the
    // button that owns its register.
    const int set = LanvikCCDescription().fields[static_cast<size_t>(field)].setButton;
    ASSERT_TRUE(m.set(set));
    ASSERT_EQ(line.port->writes.size(), 1u);
    EXPECT_EQ(line.port->writes[0], c.sent);
    // Only the wire carries the older numbering: the choice shown stays.
    EXPECT_EQ(m.value(field), c.value);
    EXPECT_TRUE(line.prompt.shown.empty());
}

// Word registers go out as two raw bytes, high first: 300 = 0x012C gives 01 2C, 10 gives 00 0A
// with the line feed byte unchanged, 65535 gives FF FF. Speed lists send two ASCII digits (6 gives
// "06"), the modes one digit. The sheet length is sent as chosen under 38 but one lower under 37:
// 2 gives '1', 1 gives '0'.
INSTANTIATE_TEST_SUITE_P(
    Forms, LanvikCCSet,
    testing::Values(SetCase{"word", kRelease38, 0xE3, 300, bytes(std::string("E3\x01\x2C\0", 5))},
                    SetCase{"wordWithLineFeed", kRelease38, 0xD9, 10, bytes(std::string("D9\x00\x0A\0", 5))},
                    SetCase{"wordHighByteZero", kRelease38, 0xDD, 0x0A00,
                            bytes(std::string("DD\x0A\x00\0", 5))},
                    SetCase{"wordLargest", kRelease38, 0xEA, 65535, bytes(std::string("EA\xFF\xFF\0", 5))},
                    SetCase{"speed", kRelease38, 0xE8, 6, bytes(std::string("E806\0", 5))},
                    SetCase{"speedLast", kRelease38, 0xDC, 19, bytes(std::string("DC19\0", 5))},
                    SetCase{"folderMode", kRelease38, 0xF7, 2, bytes(std::string("F72\0", 4))},
                    SetCase{"deviceMode", kRelease38, 0xF2, 3, bytes(std::string("F23\0", 4))},
                    SetCase{"labelMode", kRelease38, 0xF5, 1, bytes(std::string("F51\0", 4))},
                    SetCase{"feederType", kRelease38, 0xF8, 2, bytes(std::string("F82\0", 4))},
                    SetCase{"sheetLength38", kRelease38, 0xF6, 2, bytes(std::string("F62\0", 4))},
                    SetCase{"sheetLength37", kRelease37, 0xF6, 2, bytes(std::string("F61\0", 4))},
                    SetCase{"sheetLength37Middle", kRelease37, 0xF6, 1, bytes(std::string("F60\0", 4))}),
    [](const testing::TestParamInfo<SetCase>& p) { return p.param.name; });

// The board reports 0 for the sheet length under both releases. Release 37 shows it as choice 1
// and 38 as choice 0. Choosing 0 and pressing button 13 then writes one request under 38, while
// under 37 it writes nothing and shows one prompt.
TEST(LanvikCCSheetLength, OlderFirmwareReadsOneHigherAndCannotTakeTheShortestSheet)
{
    for (const char* release : {kRelease37, kRelease38}) {
        Line line;
        answerReads(line, release, {{0xF6, 0}});
        ParameterEditorModel m(LanvikCCDescription());
        m.startUp();
        // Compares pointers, not text; this holds because release is taken from the same two
        // constants.
        const bool older = release == kRelease37;
        // 37: the board's 0 is ">= 4 inch && < 8 inch"; 38: "< 4 inch".
        EXPECT_EQ(m.value(sheetLength()), older ? 1 : 0) << release;
        line.port->writes.clear();
        m.setValue(sheetLength(), 0);
        EXPECT_EQ(m.set(13), !older) << release;
        EXPECT_EQ(line.port->writes.size(), older ? 0u : 1u) << release;
        EXPECT_EQ(line.prompt.shown.size(), older ? 1u : 0u) << release;
    }
}

// A choice without a selection and a word beyond 16 bits are refused before anything is sent.
TEST(LanvikCCSet, RefusesWhatItCannotSend)
{
    // Each case gives the register, a value it cannot send (-1 is no selection in a list, 65536 is
    // one past 16 bits) and a part of the prompt expected.
    struct Case {
        uint8_t reg;
        int64_t value;
        const char* says;
    };
    const std::vector<Case> cases{
        {0xDC, -1, "No choice selected for \"Feeder ST-Motor speed\""},
        {0xF2, -1, "No choice selected for \"Device Control Mode\""},
        {0xF8, -1, "No choice selected for \"Feeder Type\""},
        {0xE0, 65536, "out of range (0 to 65535)"},
    };
    for (const Case& c : cases) {
        Line line;
        // No start-up and no replies: the refusal must come before any traffic on the line.
        ParameterEditorModel m(LanvikCCDescription());
        const int field = FieldOf(c.reg);
        m.setValue(field, c.value);
        EXPECT_FALSE(m.set(LanvikCCDescription().fields[static_cast<size_t>(field)].setButton));
        EXPECT_TRUE(line.port->writes.empty());
        ASSERT_EQ(line.prompt.shown.size(), 1u);
        // Searches the prompt for the fragment and prints the whole prompt when the fragment is
        // missing.
        EXPECT_NE(line.prompt.texts()[0].find(c.says), std::string::npos) << line.prompt.texts()[0];
    }
}

// Each SCAN measures, waits half a second, reads "FB" and keeps only its own value.
TEST(LanvikCCScan, MeasuresWaitsThenTakesItsOwnValue)
{
    // TimedLine records when each write happens, so the pause between the measuring request and
    // the read can be checked.
    for (int button : {kScanFoil, kScanLabel}) {
        TimedLine line;
        // Label byte 0x0A, foil byte 0x00. The foil scan takes foil 0 and leaves the preset label
        // 60; the label scan takes label 10 and leaves foil 50.
        line.replies["FB"] = Bytes{'F', 'B', '0', 0x0A, 0x00, 0};
        ParameterEditorModel m(LanvikCCDescription());
        m.setValue(kFoilField, 50);
        m.setValue(kLabelField, 60);
        ASSERT_TRUE(m.runAction(button));
        // The measuring request differs only in its last digit: "E90" for foil, "E91" for label.
        const std::string request = button == kScanFoil ? "E90" : "E91";
        EXPECT_EQ(line.writes(), (std::vector<std::string>{z(request), z("FB")}));
        ASSERT_EQ(line.times.size(), 2u);
        EXPECT_GE(line.times[1] - line.times[0], 500);
        EXPECT_EQ(m.value(kFoilField), button == kScanFoil ? 0 : 50);
        EXPECT_EQ(m.value(kLabelField), button == kScanLabel ? 10 : 60);
    }
}

// The speed-like lists 0xDC, 0xDF and 0xE8 are reported as two ASCII digits (0x3033 is "03"), the
// rest as plain numbers. The sheet must match the fixture text exactly.
TEST(LanvikCCSheet, FixedTextsInTheBoardsOrder)
{
    Line line;
    answerReads(line, kRelease38,
                {{0xD9, 10},     {0xDA, 1},      {0xDB, 1},     {0xDD, 4},   {0xDE, 250}, {0xE0, 130},
                 {0xE1, 210},    {0xE2, 110},    {0xE3, 300},   {0xE4, 810}, {0xE5, 220}, {0xE6, 6},
                 {0xEA, 2500},   {0xEB, 36},     {0xEC, 710},   {0xED, 21},  {0xEE, 205}, {0xEF, 230},
                 {0xF0, 1},      {0xF2, 3},      {0xF5, 1},     {0xF6, 2},   {0xF7, 2},   {0xF8, 2},
                 {0xDC, 0x3033}, {0xDF, 0x3132}, {0xE8, 0x3036}});
    ParameterEditorModel m(LanvikCCDescription());
    m.startUp();
    // A list whose index names no entry says so.
    m.setValue(FieldOf(0xE7), -1);
    EXPECT_EQ(ParameterSheetText(m), Fixture("lanvikcc-sheet.txt"));
    // The name is built from the serial 12345 read from the "F9" reply; the snapshot adds ".bmp".
    EXPECT_EQ(DefaultSheetName(m), "Lanvik 12345");
    EXPECT_EQ(SnapshotFileName(m), "Lanvik 12345.bmp");
}

} // namespace
