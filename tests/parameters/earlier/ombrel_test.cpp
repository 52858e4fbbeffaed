// The card-mailing machine's editor on the engine against a scripted line: its reads (never
// addressed), the byte pairs whose first byte comes back high, the flags without a check
// box, the ranges of the exchange, the measurements and its sheet.
#include "earliertesting.h"
#include "gen3testing.h"
#include "ombrel.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using namespace Ombrel;
using earliertesting::b;
using earliertesting::Fixture;
using earliertesting::TimedLine;
using earliertesting::UseSharedLine;

const char* const kRelease = "03.20 - 02.02.2015 Ombrel";

void answerReads(Line& line, const Records& records)
{
    line.replies["F9"] = nul("F94242");
    line.replies["FF"] = nul(std::string("FF") + kRelease);
    line.replies["FC"] = plainBlock('C', records);
    line.replies["FB"] = b({'F', 'B', '0', 203, 87, 0});
    line.replies["FE"] = nul("FE123456");
}

// A block as the machine reports it: bit 7 on every byte of its byte pairs.
const Records kBlock{{0xE0, 500},    {0xED, 0},      {0xDF, 65535},  {0xE2, 0x8182},
                     {0xE3, 0x858C}, {0xE4, 0x9499}, {0xE5, 0xF985}, {0xD0, 77}};

TEST(OmbrelStartUp, ReadsUnaddressedInItsOrderAndDecodesEveryKind)
{
    Line line;
    UseSharedLine(0); // never addressed
    answerReads(line, kBlock);
    ParameterEditorModel m(OmbrelDescription());
    EXPECT_EQ(m.value(kFolderField), 1);  // "Nothing connected"
    EXPECT_EQ(m.value(kFeederField), -1); // none until the board says
    m.startUp();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FF"), z("FC"), z("FB"), z("FE")}));
    EXPECT_EQ(m.value(kSerialField), 4242);
    EXPECT_EQ(m.releaseText(), kRelease);
    EXPECT_EQ(m.value(kCounterField), 123456);
    EXPECT_EQ(m.value(kFoilField), 87);
    EXPECT_EQ(m.value(kLabelField), 203);
    EXPECT_EQ(m.value(FieldOf(0xE0)), 500);
    EXPECT_EQ(m.value(FieldOf(0xED)), 0); // stored as it comes
    EXPECT_EQ(m.value(FieldOf(0xDF)), 65535);
    EXPECT_EQ(m.value(kFeederField), 1); // high byte
    EXPECT_EQ(m.value(kFolderField), 2); // low byte
    EXPECT_EQ(m.value(kFoilSpeedField), 5);
    EXPECT_EQ(m.value(kBeltSpeedField), 12);
    EXPECT_EQ(m.value(kPaperSpeedField), 20);
    EXPECT_EQ(m.value(kLabelerSpeedField), 25);
    std::vector<int64_t> low, high;
    for (int bit = 0; bit < 7; ++bit) {
        low.push_back(m.value(LowFlagField(bit)));
        high.push_back(m.value(HighFlagField(bit)));
    }
    EXPECT_EQ(low, (std::vector<int64_t>{1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(high, (std::vector<int64_t>{1, 0, 0, 1, 1, 1, 1}));

    line.port->writes.clear();
    m.get();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("FC"), z("FB"), z("FE")}));
}

struct SetCase {
    const char* name;
    int set;
    std::vector<std::pair<int, int64_t>> values;
    Bytes sent;
};

class OmbrelSet : public testing::TestWithParam<SetCase> {};

TEST_P(OmbrelSet, SendsItsBytes)
{
    const SetCase& c = GetParam();
    Line line;
    g_BusMode = 1;
    answerReads(line, kBlock);
    ParameterEditorModel m(OmbrelDescription());
    m.startUp();
    line.port->writes.clear();
    for (auto [field, v] : c.values)
        m.setValue(field, v);
    ASSERT_TRUE(m.set(c.set));
    ASSERT_EQ(line.port->writes.size(), 1u);
    EXPECT_EQ(line.port->writes[0], c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, OmbrelSet,
    testing::Values(
        SetCase{"decimal", 1078, {{FieldOf(0xEF), 4999}}, b({'E', 'F', '0', '4', '9', '9', '9', 0})},
        SetCase{"tighteningSteps", 1079, {{FieldOf(0xDF), 65535}}, b({'D', 'F', '6', '5', '5', '3', '5', 0})},
        SetCase{"tavoModul", kSetTypes, {{kFolderField, 2}, {kFeederField, 0}}, b({'E', '2', 0x80, 0x82, 0})},
        SetCase{"speeds",
                kSetSpeedsA,
                {{kFoilSpeedField, 5}, {kBeltSpeedField, 12}},
                b({'E', '3', 0x85, 0x8C, 0})},
        // Speed 10 with bit 7 is no line feed; 0 no zero byte.
        SetCase{"speedsTenAndZero",
                kSetSpeedsB,
                {{kPaperSpeedField, 10}, {kLabelerSpeedField, 0}},
                b({'E', '4', 0x8A, 0x80, 0})},
        // The four flags without a check box go back as the block reported them.
        SetCase{"flagsKeepTheHiddenOnes",
                kSetFlags,
                {{HighFlagField(0), 0}, {LowFlagField(6), 1}},
                b({'E', '5', 0xF8, 0xC5, 0})}),
    [](const testing::TestParamInfo<SetCase>& p) { return p.param.name; });

TEST(OmbrelSet, AFeederNeverChosenIsNotSent)
{
    Line line;
    ParameterEditorModel m(OmbrelDescription());
    m.setValue(kFolderField, 2);
    EXPECT_FALSE(m.set(kSetTypes));
    EXPECT_TRUE(line.port->writes.empty());
    ASSERT_EQ(line.prompt.shown.size(), 1u);
    EXPECT_EQ(line.prompt.texts()[0], "No choice selected for \"Feeder type\": nothing was sent.");
}

// A 0 the board reported for a ranged value holds up only that value's own Set.
TEST(OmbrelExchange, ARangedZeroStopsOnlyItsOwnSet)
{
    Line line;
    answerReads(line, kBlock);
    ParameterEditorModel m(OmbrelDescription());
    m.startUp();
    ControlInput input;
    input.edits[1073] = "0";   // "plugging time", 1 to 1000
    input.edits[1067] = "321"; // "sheet output stop delay"
    for (int set : {1074, 1068}) {
        const std::vector<int> own = m.registerFieldsOf(set);
        line.port->writes.clear();
        line.prompt.shown.clear();
        const bool taken = m.takeControls(input, &own);
        EXPECT_EQ(taken, set == 1068);
        if (taken) {
            EXPECT_TRUE(m.set(set));
        }
        if (set == 1074) {
            EXPECT_EQ(line.prompt.texts(), std::vector<std::string>{"Enter an integer between 1 and 1000."});
            EXPECT_TRUE(line.port->writes.empty());
        } else {
            EXPECT_EQ(line.writes(), std::vector<std::string>{z("EA00321")});
        }
    }
}

TEST(OmbrelScan, EachButtonMeasuresThenReadsBothValues)
{
    for (int button : {kScanFoil, kScanLabel}) {
        TimedLine line;
        line.replies["FB"] = b({'F', 'B', '0', 0x22, 0x11, 0});
        g_BusMode = 1;
        ParameterEditorModel m(OmbrelDescription());
        ASSERT_TRUE(m.runAction(button));
        EXPECT_EQ(line.writes(), (std::vector<std::string>{z(button == kScanFoil ? "F00" : "F01"), z("FB")}));
        ASSERT_EQ(line.times.size(), 2u);
        EXPECT_GE(line.times[1] - line.times[0], 500);
        EXPECT_EQ(m.value(kFoilField), 0x11);
        EXPECT_EQ(m.value(kLabelField), 0x22);
    }
}

TEST(OmbrelSheet, FixedTextsWithTheRadioValues)
{
    Line line;
    answerReads(line, kBlock);
    ParameterEditorModel m(OmbrelDescription());
    m.startUp();
    m.setValue(kFeederField, -1); // as before a block with "E2"
    EXPECT_EQ(ParameterSheetText(m), Fixture("ombrel-sheet.txt"));
    EXPECT_EQ(DefaultSheetName(m), "Ombrel 4242");
    EXPECT_EQ(SnapshotFileName(m), "Ombrel 4242.bmp");
}

} // namespace
