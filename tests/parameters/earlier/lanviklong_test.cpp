// The longitudinal paper-input transport's editor on the engine against a scripted line:
// the counter's date rule, the shared line's forms, the flag register's three parts, the
// speed pair's line feed, the masked and raised values, and its sheet.
#include "earliertesting.h"
#include "gen3testing.h"
#include "lanviklong.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using namespace LanvikLong;
using earliertesting::AnswerIdentity;
using earliertesting::b;
using earliertesting::Fixture;
using earliertesting::PlainCounter10000;
using earliertesting::UseSharedLine;

// Answers the identity reads with serial "777", the given release and a counter of 10000, then the
// "FC" block; records defaults to empty.
void answerPlain(Line& line, const std::string& release, const Records& records = {})
{
    AnswerIdentity(line, "777", release, PlainCounter10000());
    line.replies["FC"] = plainBlock('C', records);
}

// The counter is asked for firmware dated after 26.03.2013; a three-digit minor version
// moves the date one place on.
TEST(LanvikLongStartUp, CounterByReleaseDate)
{
    // The counter is read only for a release dated after 26.03.2013. The date is found after a
    // "03.10 - " or "03.100 - " prefix; an extra space or a bare version leaves no date, and so no
    // counter.
    struct Case {
        const char* release;
        bool counter;
    };
    const std::vector<Case> cases{
        {"03.10 - 26.03.2013 Longitudinaltransport", false},
        {"03.10 - 27.03.2013 Longitudinaltransport", true},
        {"03.10 - 01.01.2014 Longitudinaltransport", true},
        {"03.100 - 27.03.2013 Longitudinaltransport", true},
        {"03.100 - 26.03.2013 Longitudinaltransport", false},
        // A date one place off is no date.
        {"03.10  - 27.03.2013 Longitudinaltransport", false},
        {"03.10", false},
    };
    for (const Case& c : cases) {
        Line line;
        answerPlain(line, c.release);
        ParameterEditorModel m(LanvikLongDescription());
        // Preset to 5: when no "FA" is sent the value still ends at 0, so start-up clears the
        // counter instead of keeping it.
        m.setValue(kCounterField, 5);
        m.startUp();
        // Serial, release, then "FA" only when the counter is due, then the block.
        const std::vector<std::string> expected =
            c.counter ? std::vector<std::string>{z("F9"), z("FF"), z("FA"), z("FC")}
                      : std::vector<std::string>{z("F9"), z("FF"), z("FC")};
        EXPECT_EQ(line.writes(), expected) << c.release;
        EXPECT_EQ(m.value(kCounterField), c.counter ? 10000 : 0) << c.release;
    }
}

TEST(LanvikLongStartUp, SharedLineAddressesEveryRequestWithAd)
{
    Line line;
    // Every request is prefixed "AD3"; the counter request also carries a trailing '1'.
    UseSharedLine(1); // the editor knows only "AD"
    line.replies["AD3F9"] = nul("F9777");
    line.replies["AD3FF"] = nul("FF03.10 - 27.03.2013 Longitudinaltransport");
    // The nibbles 2, 1, 0, ... are the counter's low byte 0x21.
    line.replies["AD3FA1"] = b({'F', 'A', 0x32, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0});
    // The 0xE1 record is four hex digits, "0102" = 258. The 0xE7 record "0000" comes out as 1,
    // because a reported 0 is raised.
    line.replies["AD3FB"] = b({'F', 'B', 0xE1, '0', '1', '0', '2', 0xE7, '0', '0', '0', '0', 0});
    ParameterEditorModel m(LanvikLongDescription());
    m.startUp();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("AD3F9"), z("AD3FF"), z("AD3FA1"), z("AD3FB")}));
    EXPECT_EQ(m.value(kCounterField), 33);
    EXPECT_EQ(m.value(FieldOf(0xE1)), 258);
    EXPECT_EQ(m.value(FieldOf(0xE7)), 1);
    line.port->writes.clear();
    m.setValue(FieldOf(0xE1), 95);
    // The prefix "AD3" goes out as its own write, then "E1" with the value as five decimal digits:
    // 95 gives "00095".
    ASSERT_TRUE(m.set(1180));
    EXPECT_EQ(line.writes(), (std::vector<std::string>{"AD3", z("E100095")}));
}

// 0xC005 keeps only its low 14 bits, 5. E7, E8 and E4 reported as 0 are raised to 1, while E1
// stays 0. The flag word 0x8294 splits into steering 4, barcode 2 and two motors 1. From 0xE3EA,
// speed 1 reads 10 and speed 2 reads 3.
TEST(LanvikLongDecode, MaskedRaisedFlagsAndSpeeds)
{
    Line line;
    answerPlain(line, "03.10 - 27.03.2013 Longitudinaltransport",
                {{0xE0, 0xC005}, {0xE1, 0}, {0xE7, 0}, {0xE8, 0}, {0xE4, 0}, {0xE2, 0x8294}, {0xE3, 0xE3EA}});
    g_ModuleType = 14;
    ParameterEditorModel m(LanvikLongDescription());
    m.startUp();
    EXPECT_EQ(m.value(FieldOf(0xE0)), 5);
    EXPECT_EQ(m.value(FieldOf(0xE1)), 0);
    EXPECT_EQ(m.value(FieldOf(0xE7)), 1);
    EXPECT_EQ(m.value(FieldOf(0xE8)), 1);
    EXPECT_EQ(m.value(FieldOf(0xE4)), 1);
    EXPECT_EQ(m.value(kSteeringField), 4); // "Kraus-Feeder"
    EXPECT_EQ(m.value(kBarcodeField), 2);  // "Barcode Top"
    EXPECT_EQ(m.value(kTwoMotorsField), 1);
    EXPECT_EQ(m.value(SpeedField(1)), 10);
    EXPECT_EQ(m.value(SpeedField(2)), 3);
    EXPECT_EQ(m.value(SpeedField(3)), 0); // never used
    EXPECT_EQ(g_ModuleType, 14);          // no module step
}

// The flag register goes out whole from each of its Set buttons; the speed pair's second
// byte is never a line feed.
TEST(LanvikLongSet, FlagAndSpeedBytes)
{
    // Each case names the Set button, the fields preset before pressing it and the single write
    // expected.
    struct Case {
        const char* name;
        int set;
        std::vector<std::pair<int, int64_t>> values;
        Bytes sent;
    };
    // The flag bytes go out low first, each with bit 7 set. The first holds the steering plus 0x10
    // for two motors: steering 4 with motors gives 0x94; barcode 2 gives 0x82. In the speed pair,
    // speed 2 comes first with bit 7; speed 1 gets bit 7 only when it is 10, so 10 gives 0x8A and
    // 9 gives 0x09.
    const std::vector<Case> cases{
        {"flags from steering",
         kSetSteering,
         {{kSteeringField, 4}, {kBarcodeField, 2}, {kTwoMotorsField, 1}},
         b({'E', '2', 0x94, 0x82, 0})},
        {"flags from barcode",
         kSetBarcode,
         {{kSteeringField, 0}, {kBarcodeField, 3}, {kTwoMotorsField, 0}},
         b({'E', '2', 0x80, 0x83, 0})},
        {"flags from motors",
         kSetMotors,
         {{kSteeringField, 1}, {kBarcodeField, 0}, {kTwoMotorsField, 1}},
         b({'E', '2', 0x91, 0x80, 0})},
        {"line feed", kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 3}}, b({'E', '3', 0x83, 0x8A, 0})},
        {"no line feed", kSetSpeeds, {{SpeedField(1), 9}, {SpeedField(2), 3}}, b({'E', '3', 0x83, 0x09, 0})},
    };
    for (const Case& c : cases) {
        Line line;
        ParameterEditorModel m(LanvikLongDescription());
        for (auto [field, v] : c.values)
            m.setValue(field, v);
        ASSERT_TRUE(m.set(c.set)) << c.name;
        ASSERT_EQ(line.port->writes.size(), 1u) << c.name;
        EXPECT_EQ(line.port->writes[0], c.sent) << c.name;
    }
}

TEST(LanvikLongSet, FlagsWithoutASteeringDeviceOrScannerAreNotSent)
{
    // The whole register goes out from any of its buttons, so an unset steering device or scanner
    // also stops the motors Set: there is no write and one prompt.
    for (int unset : {kSteeringField, kBarcodeField}) {
        Line line;
        ParameterEditorModel m(LanvikLongDescription());
        m.setValue(kSteeringField, 1);
        m.setValue(kBarcodeField, 1);
        m.setValue(unset, -1);
        EXPECT_FALSE(m.set(kSetMotors));
        EXPECT_TRUE(line.port->writes.empty());
        ASSERT_EQ(line.prompt.shown.size(), 1u);
        EXPECT_NE(line.prompt.texts()[0].find("No choice selected"), std::string::npos);
    }
}

// The paper stopping time has 14 bits: a larger value would come back as another.
TEST(LanvikLongSet, StoppingTimeKeepsToFourteenBits)
{
    // 16383 is the largest 14-bit value and goes out as "E016383"; 16384 is refused with nothing
    // written.
    for (int64_t value : {16383, 16384}) {
        Line line;
        ParameterEditorModel m(LanvikLongDescription());
        m.setValue(FieldOf(0xE0), value);
        EXPECT_EQ(m.set(1179), value == 16383) << value;
        EXPECT_EQ(line.writes(),
                  value == 16383 ? std::vector<std::string>{z("E016383")} : std::vector<std::string>{})
            << value;
    }
}

// A release ending in "transport 3" swaps in scanner names and shows a fourth scanner button,
// which is hidden before start-up under both releases.
TEST(LanvikLongKeys, TheThirdGenerationNamesItsScanners)
{
    for (const char* release :
         {"03.10 - 27.03.2013 Longitudinaltransport 3", "03.10 - 27.03.2013 Longitudinaltransport"}) {
        Line line;
        answerPlain(line, release);
        ParameterEditorModel m(LanvikLongDescription());
        EXPECT_FALSE(m.isShown(kBarcode[3]));
        m.startUp();
        // Only this substring decides the generation.
        const bool three = std::string(release).find("transport 3") != std::string::npos;
        EXPECT_EQ(m.text(kBarcode[0]), three ? "Datalogic D2KN" : "No Barcode");
        EXPECT_EQ(m.text(kBarcode[2]), three ? "Keyence BL-1200" : "Barcode Top");
        EXPECT_EQ(m.isShown(kBarcode[3]) && m.isEnabled(kBarcode[3]), three);
        // The values keep their template captions; the unused ones stay disabled.
        EXPECT_TRUE(m.isEnabled(1177));
        EXPECT_FALSE(m.isEnabled(1202) || m.isEnabled(1198));
        EXPECT_EQ(m.windowTitle(), "Parameter Lanvik Logitudinal Paper Input");
    }
}

// The board's flag word 0x8192 and speed word 0x8C0B go onto the sheet through the same decoding
// as above; the sheet name and snapshot take the serial 777.
TEST(LanvikLongSheet, FixedTextsAndTheBoardsMeaningOfTheScannerButtons)
{
    Line line;
    answerPlain(line, "03.10 - 27.03.2013 Longitudinaltransport",
                {{0xE0, 120}, {0xE1, 80}, {0xE7, 300}, {0xE8, 44}, {0xE2, 0x8192}, {0xE3, 0x8C0B}});
    ParameterEditorModel m(LanvikLongDescription());
    m.startUp();
    EXPECT_EQ(ParameterSheetText(m), Fixture("lanviklong-sheet.txt"));
    EXPECT_EQ(DefaultSheetName(m), "Lanvik Sheet buffer long 777");
    EXPECT_EQ(SnapshotFileName(m), "Lanvik Sheet buffer long 777.bmp");
}

} // namespace
