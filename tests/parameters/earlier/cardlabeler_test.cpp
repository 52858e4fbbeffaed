// The card labeler and sorter meter editor on the engine, against a scripted line: its
// start-up on a plain and a shared line, the two modules, decoding, the analogue register,
// the readings, the speed and flag Sets, and the sheet.
#include "cardlabeler.h"
#include "earliertesting.h"
#include "parametercodecs.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using earliertesting::AnswerIdentity;
using earliertesting::Fixture;
using earliertesting::FlagValues;
using earliertesting::PlainCounter10000;
using earliertesting::UseSharedLine;
using namespace CardLabeler;

// The sorter release text selects the sorter meter module; any other release, this one included,
// selects the card labeler.
const char* const kLabeler = "02.10 - 03.04.2012 Card Labeler 2 -S";
const char* const kSorter = "02.10 - 03.04.2012 Sorter Meter";

// Builds an editor directly from a release text, without a start-up on a line.
struct Editor : KeyedEditor {
    explicit Editor(const std::string& release) : KeyedEditor(CardLabelerDescription(), release) {}
};

TEST(CardLabelerStartUp, PlainLineIdentityCounterModuleThenTheBlock)
{
    Line line;
    AnswerIdentity(line, "815", kLabeler, PlainCounter10000());
    line.replies["FC"] = plainBlock('C', {{0xE0, 258},
                                          {0xE5, 0},
                                          {0xE6, 0x7828},
                                          {0xED, 33},
                                          {0xEE, 44},
                                          {0xE2, 0xA285},
                                          {0xE3, 0x89EC},
                                          {0xEF, 5}});
    ParameterEditorModel m(CardLabelerDescription());
    m.startUp();
    // Start-up must send exactly these four requests, in this order.
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FF"), z("FA"), z("FC")}));
    EXPECT_EQ(m.value(kSerialField), 815);
    EXPECT_EQ(m.value(kCounterField), 10000);
    // Module type 36 belongs to the card labeler releases, as the key test below shows for every
    // text that is not the sorter's.
    EXPECT_EQ(g_ModuleType, 36);
    EXPECT_EQ(m.windowTitle(), "Parameter Card Labeler 2");
    EXPECT_EQ(m.value(FieldOf(0xE0)), 258);
    EXPECT_EQ(m.value(FieldOf(0xE5)), 1); // a received 0 shows as 1
    EXPECT_EQ(m.value(FieldOf(0xE1)), 0); // no record: the start value
    // E6: foil in the low byte, foil+label in the high byte.
    EXPECT_EQ(m.value(kFoilField), 0x28);
    EXPECT_EQ(m.value(kFoilLabelField), 0x78);
    // EE has no field of its own: ED keeps its value.
    EXPECT_EQ(m.value(FieldOf(0xED)), 33);
    // FlagValues lists the fourteen flag fields in order, as decoded from E2 and E3.
    EXPECT_EQ(FlagValues(m, FlagField), (std::vector<int64_t>{1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // Both modules keep their third speed.
    EXPECT_EQ(m.value(SpeedField(1)), 12);
    EXPECT_EQ(m.value(SpeedField(2)), 9);
    EXPECT_EQ(m.value(SpeedField(3)), 7);
    EXPECT_EQ(g_ThirdSpeedPresent, 1);
}

TEST(CardLabelerStartUp, SharedLineAddressesWithADWhateverThePrefixSetting)
{
    // Both settings of the prefix must give identical writes, so on a shared line the AD address
    // does not depend on it.
    for (int ac : {1, 0}) {
        SCOPED_TRACE(ac);
        Line line;
        UseSharedLine(ac);
        // Replies are keyed by the full addressed request; on this line the FA request also
        // carries a trailing 1.
        line.replies["AD3F9"] = nul("F9815");
        line.replies["AD3FF"] = nul(std::string("FF") + kSorter);
        line.replies["AD3FA1"] = Bytes{'F', 'A', 0x32, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0};
        Bytes block{'F', 'B', 0xE0, 0x30, 0x35, 0x3A, 0x3F, 0};
        line.replies["AD3FB"] = block;
        ParameterEditorModel m(CardLabelerDescription());
        m.startUp();
        EXPECT_EQ(line.writes(),
                  (std::vector<std::string>{z("AD3F9"), z("AD3FF"), z("AD3FA1"), z("AD3FB")}));
        EXPECT_EQ(m.value(kCounterField), 33);
        EXPECT_EQ(m.value(FieldOf(0xE0)), 0x05AF);
        EXPECT_EQ(m.windowTitle(), "Parameter Sorter");

        // The readings go out without the module address.
        line.port->writes.clear();
        line.replies["F00"] = Bytes{'F', '0', '0', '1', '7', '3', '\n'};
        EXPECT_TRUE(m.runAction(kScanFoil));
        // The foil reading is sent as plain F00, without the AD3 prefix used at start-up.
        EXPECT_EQ(line.writes(), std::vector<std::string>{z("F00")});
        EXPECT_EQ(m.value(kFoilField), 173);
    }
}

TEST(CardLabelerKeys, SorterMeterOrCardLabelerForEveryOtherText)
{
    struct Row {
        const char* release;
        ModuleType type;
        const char* title;
    };
    // The third row holds both texts and still gives the sorter, so any release holding the sorter
    // text selects it; "whatever" falls back to the labeler.
    for (const Row& r : {Row{kSorter, 44, "Parameter Sorter"},
                         Row{"02.10 - 03.04.2012 Card Labeler 3", 36, "Parameter Card Labeler 2"},
                         Row{"02.10 - 03.04.2012 Card Labeler 2 Sorter Meter", 44, "Parameter Sorter"},
                         Row{"whatever", 36, "Parameter Card Labeler 2"}}) {
        SCOPED_TRACE(r.release);
        // Only the FF request is answered, and the type and title still follow from its text
        // alone.
        Line line;
        line.replies["FF"] = nul(std::string("FF") + r.release);
        ParameterEditorModel m(CardLabelerDescription());
        m.startUp();
        EXPECT_EQ(g_ModuleType, r.type);
        EXPECT_EQ(m.windowTitle(), r.title);
    }
}

TEST(CardLabelerKeys, WhatEachModuleShowsAndEnables)
{
    Editor sorter(kSorter);
    Editor labeler(kLabeler);
    auto& s = sorter.model;
    auto& l = labeler.model;
    // The sorter meter's offset is captioned but written only through the reading.
    EXPECT_EQ(s.text(RowOf(0xE8).caption), "offset analogue value");
    EXPECT_FALSE(s.isEnabled(RowOf(0xE8).edit));
    EXPECT_FALSE(s.isEnabled(RowOf(0xE8).set));
    EXPECT_EQ(s.text(kCaptionFoil), "ADC thickness");
    EXPECT_EQ(s.text(kCaptionFoilLabel), "rfu");
    EXPECT_TRUE(s.isEnabled(kScanFoil) && s.isShown(kScanFoil));
    // Both modules show the foil-label scan button, but it is disabled on the sorter.
    EXPECT_TRUE(!s.isEnabled(kScanFoilLabel) && s.isShown(kScanFoilLabel));
    EXPECT_TRUE(s.isEnabled(kSetAdc));
    EXPECT_FALSE(s.isEnabled(kEditFoil));
    EXPECT_EQ(s.text(MotorCaption(2)), "rfu");
    EXPECT_TRUE(s.isEnabled(MotorEdit(2)));
    EXPECT_FALSE(s.isEnabled(MotorEdit(3)));
    EXPECT_TRUE(s.isEnabled(Flag(1)));
    EXPECT_EQ(s.text(Flag(11)), "rfu");
    EXPECT_FALSE(s.isEnabled(Flag(11)));
    EXPECT_EQ(s.text(RowOf(0xED).caption), "rfu");
    EXPECT_FALSE(s.isEnabled(RowOf(0xED).edit));

    EXPECT_EQ(l.text(RowOf(0xE4).caption), "max. label length (in steps)");
    EXPECT_TRUE(l.isEnabled(RowOf(0xE8).edit));
    EXPECT_TRUE(l.isEnabled(kScanFoilLabel));
    EXPECT_FALSE(l.isEnabled(kEditFoilLabel));
    EXPECT_TRUE(l.isEnabled(MotorEdit(3)));
    EXPECT_EQ(l.text(Flag(1)), "Master for previous modul");
    EXPECT_FALSE(l.isEnabled(Flag(1)));
    EXPECT_EQ(l.text(Flag(14)), "disable enhanced card transport for short cards");
    EXPECT_TRUE(l.isEnabled(Flag(14)));
    // These rows behave the same on both modules.
    for (auto* m : {&s, &l}) {
        EXPECT_EQ(m->text(RowOf(0xEC).caption), "labeling speed card transport (x 1000 Hz)");
        EXPECT_TRUE(m->isEnabled(RowOf(0xEC).edit));
        EXPECT_TRUE(m->isEnabled(kSetFlags));
        EXPECT_EQ(m->text(Flag(15)), "rfu");
    }
}

TEST(CardLabelerSet, AnalogueRegisterByModule)
{
    struct Row {
        const char* release;
        int64_t foil, foilLabel;
        // An empty wire means the Set is refused: set returns false, nothing is written and one
        // prompt is shown.
        std::string wire; // empty: refused
        int64_t shownFoilLabel, shownOffset;
    };
    for (const Row& r : {
             // On the sorter, foil values up to 10 send E8 with 0 and 11 sends 1, and the sent
             // value replaces the offset; 256 is refused and the offset stays at 9.
             Row{kSorter, 5, 0, z("E800000"), 0, 0},
             Row{kSorter, 10, 0, z("E800000"), 0, 0},
             Row{kSorter, 11, 0, z("E800001"), 0, 1},
             Row{kSorter, 0, 0, z("E800000"), 128, 0},
             Row{kSorter, 256, 0, "", 0, 9},
             Row{kLabeler, 0, 0, z("E632768"), 128, 9},
             Row{kLabeler, 40, 120, z("E630760"), 120, 9},
             Row{kLabeler, 255, 255, z("E665535"), 255, 9},
             Row{kLabeler, 40, 256, "", 256, 9},
         }) {
        SCOPED_TRACE(std::string(r.release) + " " + std::to_string(r.foil) + "/" + std::to_string(r.foilLabel));
        Line line;
        Editor e(r.release);
        // The offset is preset to 9 so each row shows whether the Set overwrote it.
        e.model.setValue(FieldOf(0xE8), 9);
        e.model.setValue(kFoilField, r.foil);
        e.model.setValue(kFoilLabelField, r.foilLabel);
        EXPECT_EQ(e.model.set(kSetAdc), !r.wire.empty());
        EXPECT_EQ(line.writes(), r.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.wire});
        EXPECT_EQ(line.prompt.shown.size(), r.wire.empty() ? 1u : 0u);
        EXPECT_EQ(e.model.value(kFoilLabelField), r.shownFoilLabel);
        EXPECT_EQ(e.model.value(FieldOf(0xE8)), r.shownOffset);
    }
}

TEST(CardLabelerSet, SpeedsFlagsAndRowsWithTheADPrefixOnASharedLine)
{
    Line line;
    // With address 4, each Set below is preceded by a separate "AD4" write.
    UseSharedLine(1, 4);
    Editor e(kLabeler);
    auto& m = e.model;
    // E2 and E3 as read from the board (flags 1 and 2 cannot be edited here).
    m.decodePage(Page::Integer, plainBlock('C', {{0xE2, 0x8080}, {0xE3, 0x8181}}).data(), 9);
    // A second byte that would be a line feed goes out as 0x2A; a speed of 0 as 1.
    m.setValue(SpeedField(1), 10);
    m.setValue(SpeedField(2), 0);
    m.setValue(SpeedField(3), 0);
    EXPECT_TRUE(m.set(kSetSpeeds));
    // The speed of 0 that was sent now shows as 1.
    EXPECT_EQ(m.value(SpeedField(2)), 1);
    m.setValue(FlagField(1), 1);
    m.setValue(FlagField(15), 1);
    EXPECT_TRUE(m.set(kSetFlags));
    // 65535 goes out as decimal text in one E-register write.
    m.setValue(FieldOf(0xEB), 65535);
    EXPECT_TRUE(m.set(RowOf(0xEB).set));
    m.setValue(SpeedField(1), 32);
    // A first speed of 32 is refused, so the expected writes end with the EB Set.
    EXPECT_FALSE(m.set(kSetSpeeds));
    EXPECT_EQ(line.writes(), (std::vector<std::string>{"AD4", z("E3\x81\x2A"), "AD4", z("E2\x81\xC0"), "AD4",
                                                       z("EB65535")}));
}

TEST(CardLabelerSheet, GoldenSheetOfACardLabeler)
{
    Editor e(kLabeler);
    auto& m = e.model;
    m.setValue(kSerialField, 815);
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so the sheet has to print the
    // counter as unsigned.
    m.setValue(kCounterField, 4000000000LL); // unsigned
    // Rows 1 to 11 hold 101 to 111, so the golden sheet shows which row lands on which line.
    for (int n = 1; n <= 11; ++n)
        m.setValue(RowField(n), 100 + n);
    m.setValue(kFoilField, 40);
    m.setValue(kFoilLabelField, 120);
    m.setValue(SpeedField(1), 12);
    m.setValue(SpeedField(2), 9);
    m.setValue(SpeedField(3), 7);
    m.setValue(FlagField(4), 1); // "rfu": no line whatever it holds
    m.setValue(FlagField(9), 1);
    m.setValue(FlagField(14), 1);
    EXPECT_EQ(ParameterSheetText(m), Fixture("cardlabeler-sheet.txt"));
    // The sheet name joins the module text with the serial 815; the snapshot name uses another
    // form of the module text.
    EXPECT_EQ(DefaultSheetName(m), "Card Labeler-S 815");
    EXPECT_EQ(SnapshotFileName(m), "Card Labeler 815.bmp");
}

TEST(CardLabelerSheet, SorterMeterListsItsReadingAndNoCounterOfZero)
{
    Editor e(kSorter);
    auto& m = e.model;
    m.setValue(kFoilField, 90);
    m.setValue(FieldOf(0xE8), 80);
    m.setValue(SpeedField(1), 5);
    m.setValue(SpeedField(3), 3);
    const std::string sheet = ParameterSheetText(m);
    // A counter of 0 gives no Counter line on the sorter sheet.
    EXPECT_EQ(sheet.find("Counter"), std::string::npos);
    // The offset line comes directly before the foil reading, which the sorter captions "ADC
    // thickness".
    EXPECT_NE(sheet.find("\r\noffset analogue value = 80\r\nADC thickness = 90\r\n"), std::string::npos);
    EXPECT_NE(sheet.find("\r\nenvelope transport (in 100 Hz) = 5\r\n"
                         "--- boolean parameter"),
              std::string::npos);
    // A labeler-only row is left out of the sorter sheet.
    EXPECT_EQ(sheet.find("max. label"), std::string::npos);
    // With no serial set, the sheet name ends in 0.
    EXPECT_EQ(DefaultSheetName(m), "Sorter Meter 0");
}

} // namespace
