// The input-module editor's parameter sheet: its lines, their order, the third-speed
// line, signed row 7 and the lines a module leaves out.
#include "earliertesting.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace earliertesting;

// Sets every field the labeler's sheet can show, an "rfu" field and a zero speed 3 among them, and
// compares the whole text with the stored fixture, so any change of line order, caption, spacing
// or CRLF ending breaks it.
TEST(GlobalSheet, ALabelerWithTwoSpeedsRepeatsSpeedOneOnItsMotorThreeLine)
{
    GlobalEditor e("03.10 - 01.02.2014 Labeler 4 -S");
    auto& m = e.model;
    m.setValue(kSerialField, 1234);
    m.setValue(kCounterField, 56);
    m.setValue(FieldOf(0xE0), 100);
    m.setValue(FieldOf(0xE1), 200);
    m.setValue(FieldOf(0xE7), 300);
    m.setValue(FieldOf(0xE8), 400);
    m.setValue(FieldOf(0xE4), 999); // "rfu": no line whatever it holds
    m.setValue(SpeedField(1), 12);
    m.setValue(SpeedField(2), 9);
    m.setValue(SpeedField(3), 0);
    m.setValue(FlagField(1), 1);
    m.setValue(FlagField(3), 1);
    m.setValue(FlagField(14), 1);
    m.setValue(FlagField(15), 1);
    EXPECT_EQ(ParameterSheetText(m), Fixture("labeler4-sheet.txt"));
    // The sheet name joins the module name, the "-S" suffix of the release text and serial 1234;
    // the snapshot name keeps only the module name and serial and adds ".bmp".
    EXPECT_EQ(DefaultSheetName(m), "Labeler-S 1234");
    EXPECT_EQ(SnapshotFileName(m), "Labeler 1234.bmp");
}

TEST(GlobalSheet, SignedRowSevenThirdSpeedAndNoCounterLine)
{
    GlobalEditor e("03.10 - 01.02.2014 Flip-Over S");
    auto& m = e.model;
    m.setValue(kCounterField, -5); // shown as a signed number: no "Counter" line
    m.setValue(FieldOf(0xE6), -1);
    m.setValue(SpeedField(1), 4);
    m.setValue(SpeedField(3), 7);
    const std::string sheet = ParameterSheetText(m);
    EXPECT_EQ(sheet.find("Counter"), std::string::npos);
    // Each line is searched with a CRLF on both sides, so a match inside a longer line cannot
    // pass; row E6 keeps its sign and prints -1.
    EXPECT_NE(sheet.find("\r\nflipover sensor left offset steps = -1\r\n"), std::string::npos);
    EXPECT_NE(sheet.find("\r\nflipover transport (in 100 Hz) = 7\r\n"), std::string::npos);
    // Speed 1 is "rfu" for this module.
    EXPECT_EQ(sheet.find("= 4\r\n"), std::string::npos);
}

TEST(GlobalSheet, ATrialBoardListsNoParameterUnderItsRfuCaptions)
{
    // A "Test" release names no module, so the header reads "Unknown" and each section caption
    // stands with nothing under it; the counter, never set here, gives no Counter line.
    GlobalEditor e("03.10 - 01.01.2010 Test");
    e.model.setValue(kSerialField, 9);
    EXPECT_EQ(ParameterSheetText(e.model),
              "=== Tavo Unknown ===]\r\nSerial-No. = 9\r\n"
              "Release = 03.10 - 01.01.2010 Test\r\n"
              "--- integer Parameter -----------------------------------------\r\n"
              "--- stepper motor speed----------------------------------------\r\n"
              "--- boolean parameter -----------------------------------------\r\n");
}

} // namespace
