// The double-chip station editor on the engine, against a scripted line: its start-up
// with the counter's date rule and no module address, the two modules, the chip
// positions with their sensor choice, E1's caption that follows a flag, the Sets, the
// exchange's ranges and the sheet.
#include "chip2.h"
#include "earliertesting.h"
#include "parametercodecs.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using earliertesting::AnswerIdentity;
using earliertesting::Fixture;
using earliertesting::UseSharedLine;
using namespace Chip2;

// The release text that start-up maps to module type 3 and the title "Parameter DoubleChip2"; the
// keys test shows the same text spelled "modul Laser" gives a double chip, type 2.
const char* const kLaser = "01.22 - 01.01.2014 Chipcontact module Laser";
// Dated 01.01.2014, after the counter's cut-off, so a start-up with this release asks FA; it also
// keys a plain double chip.
const char* const kDouble = "01.22 - 01.01.2014 Chipcontact modul";

// Gives a test a model of the Chip2 description keyed to one release text; the tests reach that
// model through e.model.
struct Editor : KeyedEditor {
    explicit Editor(const std::string& release) : KeyedEditor(Chip2Description(), release) {}
};

void answer(Line& line, const std::string& release)
{
    // Scripts the identity replies: serial "  77", which the tests read back as 77, the given
    // release text, and an FA reply that the start-up tests expect to show as counter 128.
    AnswerIdentity(line, "  77", release, Bytes{'F', 'A', 0x80, 0, 0, 0, 0});
}

TEST(Chip2StartUp, CounterOnlyForFirmwareAfterTheTwelfthOfNovember2013)
{
    struct Row {
        const char* release;
        bool asked;
    };
    // 12.11.2013 is not asked and 13.11.2013 is, so the cut-off day itself counts; kDouble is
    // later and is asked; a release with no date is not asked.
    for (const Row& r : {Row{"01.22 - 12.11.2013 Chipcontact modul", false},
                         Row{"01.22 - 13.11.2013 Chipcontact modul", true}, Row{kDouble, true},
                         Row{"01.22 Chipcontact modul", false}}) {
        SCOPED_TRACE(r.release);
        Line line;
        answer(line, r.release);
        // An empty block, so start-up reads no parameter and only the identity and the counter are
        // checked.
        line.replies["FC"] = plainBlock('C', {});
        ParameterEditorModel m(Chip2Description());
        // Preset to 55 so the check shows the field is always overwritten: with 0 when FA is not
        // asked, with 128 when it is.
        m.setValue(kCounterField, 55);
        m.startUp();
        // Start-up's write order is F9, FF, then FA only when the date allows, then FC.
        std::vector<std::string> expected{z("F9"), z("FF")};
        if (r.asked) expected.push_back(z("FA"));
        expected.push_back(z("FC"));
        EXPECT_EQ(line.writes(), expected);
        EXPECT_EQ(m.value(kCounterField), r.asked ? 128 : 0);
        EXPECT_EQ(m.value(kSerialField), 77);
    }
}

TEST(Chip2StartUp, SharedLineSendsEverythingWithoutTheModuleAddress)
{
    Line line;
    // With 0 here, the reads and the later Set go out with no address prefix; compare the "AD3"
    // prefix the multichip tests expect.
    UseSharedLine(0);
    answer(line, kLaser);
    // The tests expect E0 0x4510 to show as contact sensor 1 with offset 1296, and E3 0x89EC to
    // give speed 3 the value 7.
    line.replies["FC"] = plainBlock('C', {{0xE0, 0x4510}, {0xE3, 0x89EC}});
    ParameterEditorModel m(Chip2Description());
    m.startUp();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FF"), z("FA"), z("FC")}));
    EXPECT_EQ(m.value(kContactChoiceField), 1);
    EXPECT_EQ(m.value(kContactOffsetField), 1296);
    EXPECT_EQ(m.value(SpeedField(3)), 7);
    // Clears the start-up writes so that only the Set and the read after it are compared.
    line.port->writes.clear();
    m.setValue(FieldOf(0xE7), 12);
    EXPECT_TRUE(m.set(RowOf(0xE7).set));
    m.get();
    // A row's Set sends its value as five zero-padded decimal digits after the key, and get()
    // reads the block again with FC.
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("E700012"), z("FC")}));
}

TEST(Chip2Keys, TheLaserKeySpellsModuleAndEveryOtherTextIsADoubleChip)
{
    struct Row {
        const char* release;
        ModuleType type;
        const char* title;
        const char* e1Caption;
        bool speeds2And3;
    };
    // Only kLaser enables speeds 2 and 3 and E4, and it gets the short E1 caption; both type-2
    // texts keep the longer caption with "transport".
    for (const Row& r : {Row{kLaser, 3, "Parameter DoubleChip2", "chip release time", true},
                         Row{"01.22 - 01.01.2014 Chipcontact modul Laser", 2, "Parameter DoubleChip",
                             "chip release time (or stopping time if transport)", false},
                         Row{kDouble, 2, "Parameter DoubleChip", "chip release time (or stopping time if transport)",
                             false}}) {
        SCOPED_TRACE(r.release);
        Line line;
        answer(line, r.release);
        ParameterEditorModel m(Chip2Description());
        m.startUp();
        // A global that start-up sets from the release text and that the sheet and the Sets later
        // read.
        EXPECT_EQ(g_ModuleType, r.type);
        EXPECT_EQ(m.windowTitle(), r.title);
        EXPECT_EQ(m.text(RowOf(0xE1).caption), r.e1Caption);
        EXPECT_EQ(g_ThirdSpeedPresent, r.speeds2And3 ? 1 : 0);
        EXPECT_EQ(m.isEnabled(kMotorEdits[1]), r.speeds2And3);
        EXPECT_EQ(m.isEnabled(kMotorEdits[2]), r.speeds2And3);
        EXPECT_EQ(m.isEnabled(RowOf(0xE4).edit), r.speeds2And3);
        // For both module types EA stays editable while EC is disabled and captioned "rfu".
        EXPECT_TRUE(m.isEnabled(RowOf(0xEA).edit));
        EXPECT_FALSE(m.isEnabled(RowOf(0xEC).edit));
        EXPECT_EQ(m.text(RowOf(0xEC).caption), "rfu");
        // Every flag is in use, flag 14 under a caption of its own.
        EXPECT_EQ(m.text(kFlagBoxes[13]), "new depletion command for rotator");
        EXPECT_TRUE(m.isEnabled(kFlagBoxes[13]));
    }
}

TEST(Chip2Decode, PositionsSpeedsAndTheCaptionThatFollowsFlagFive)
{
    Editor e(kDouble);
    auto& m = e.model;
    const Bytes block = plainBlock(
        'C', {{0xE0, 0x4510}, {0xE8, 0}, {0xE1, 0}, {0xEE, 0}, {0xE2, 0x8090}, {0xE3, 0x89EC}});
    m.decodePage(Page::Integer, block.data(), static_cast<uint32_t>(block.size()));
    EXPECT_EQ(m.value(kContactChoiceField), 1);
    EXPECT_EQ(m.value(kContactOffsetField), 1296);
    EXPECT_EQ(m.value(kContactlessChoiceField), 0);
    EXPECT_EQ(m.value(kContactlessOffsetField), 1); // a received 0 shows as 1
    // E1 and EE follow the same rule as the contactless offset: a received 0 shows as 1.
    EXPECT_EQ(m.value(FieldOf(0xE1)), 1);
    EXPECT_EQ(m.value(FieldOf(0xEE)), 1);
    EXPECT_EQ(m.value(SpeedField(1)), 12);
    EXPECT_EQ(m.value(SpeedField(3)), 0); // no third speed on a double chip
    EXPECT_EQ(m.value(FlagField(5)), 1);
    // With flag 5 set, E1's caption names the stopping time in place of the release time.
    EXPECT_EQ(m.text(RowOf(0xE1).caption), "stopping time if device is transport");
    // An E2 with no flags set returns E1 to its plain caption, so the caption follows every decode
    // of E2.
    const Bytes cleared = plainBlock('C', {{0xE2, 0x8080}});
    m.decodePage(Page::Integer, cleared.data(), static_cast<uint32_t>(cleared.size()));
    EXPECT_EQ(m.text(RowOf(0xE1).caption), "chip release time");
}

TEST(Chip2Set, PositionsSpeedsAndFlags)
{
    struct Row {
        const char* release;
        int button;
        std::vector<std::pair<int, int64_t>> values;
        std::string wire; // empty: refused
    };
    for (const Row& r : {
             // The sensor choice sits above the 14-bit offset: 3 × 16384 + 100 = 49252, and 3 ×
             // 16384 + 16383 = 65535.
             Row{kDouble, kSetContact, {{kContactChoiceField, 3}, {kContactOffsetField, 100}}, z("E049252")},
             Row{kDouble, kSetContact, {{kContactChoiceField, 3}, {kContactOffsetField, 16383}}, z("E065535")},
             Row{kDouble, kSetContactless, {{kContactlessChoiceField, 0}, {kContactlessOffsetField, 95}},
                 z("E800095")},
             // No sensor chosen yet, or an offset beyond 14 bits: nothing is sent.
             Row{kDouble, kSetContact, {{kContactChoiceField, -1}, {kContactOffsetField, 95}}, ""},
             Row{kDouble, kSetContact, {{kContactChoiceField, 0}, {kContactOffsetField, 16384}}, ""},
             Row{kDouble, kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 1}, {SpeedField(3), 0}},
                 z("E3\x81\x8A")},
             Row{kLaser, kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 1}, {SpeedField(3), 0}},
                 z("E3\x81\x2A")},
             Row{kLaser, kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 1}, {SpeedField(3), 32}}, ""},
             Row{kDouble, kSetFlags, {{FlagField(1), 1}, {FlagField(8), 1}, {FlagField(14), 1}},
                 z("E2\x81\xC1")},
         }) {
        SCOPED_TRACE(std::string(r.release) + " " + std::to_string(r.button) + " " + r.wire);
        Line line;
        Editor e(r.release);
        // The speeds as read from the board (the double chip cannot edit speed 2).
        const Bytes block = plainBlock('C', {{0xE3, 0x8181}});
        // Decoding first gives the double chip the board's speed 2; without it the speeds Set is
        // refused, as the next test shows.
        e.model.decodePage(Page::Integer, block.data(), static_cast<uint32_t>(block.size()));
        for (auto [field, v] : r.values)
            e.model.setValue(field, v);
        // set() returns true only when it sends; each refusal writes nothing and shows exactly one
        // prompt.
        EXPECT_EQ(e.model.set(r.button), !r.wire.empty());
        EXPECT_EQ(line.writes(), r.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.wire});
        EXPECT_EQ(line.prompt.shown.size(), r.wire.empty() ? 1u : 0u);
    }
}

TEST(Chip2Set, ADoubleChipsSpeedsWaitForTheBoardsSpeedTwo)
{
    Line line;
    Editor e(kDouble);
    e.model.setValue(SpeedField(1), 10);
    // No E3 has been decoded, so the double chip has no board speed 2 to send and the Set is
    // refused.
    EXPECT_FALSE(e.model.set(kSetSpeeds));
    EXPECT_TRUE(line.writes().empty());
    ASSERT_EQ(line.prompt.shown.size(), 1u);
    // The refusal's message names E3, the key whose read is missing.
    EXPECT_NE(line.prompt.texts()[0].find("E3"), std::string::npos);
}

TEST(Chip2Exchange, RangesOfTheOffsetsRowsAndSpeeds)
{
    // Records the range messages; it is cleared before each row so that each message is checked on
    // its own.
    RecordingPrompt prompt;
    Editor e(kLaser);
    struct Row {
        int edit;
        const char* text;
        const char* message; // "" when taken
    };
    // Both offsets take 0 to 16383, the E1 row takes 0 to 65535, and the laser's third motor edit
    // takes 0 to 25.
    for (const Row& r : {Row{kContactEdit, "16384", "Enter an integer between 0 and 16383."},
                         Row{kContactlessEdit, "16383", ""},
                         Row{RowOf(0xE1).edit, "65536", "Enter an integer between 0 and 65535."},
                         Row{kMotorEdits[2], "26", "Enter an integer between 0 and 25."},
                         Row{kMotorEdits[0], "0", ""}}) {
        SCOPED_TRACE(r.text);
        prompt.shown.clear();
        ControlInput in;
        in.edits[r.edit] = r.text;
        // takeControls accepts only text inside the edit's range; otherwise it shows the range
        // message and returns false.
        EXPECT_EQ(e.model.takeControls(in), *r.message == 0);
        EXPECT_EQ(prompt.texts(), *r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
    }
}

TEST(Chip2Sheet, GoldenSheetOfTheLaserModule)
{
    Editor e(kLaser);
    auto& m = e.model;
    m.setValue(kSerialField, 77);
    m.setValue(kCounterField, 128);
    m.setValue(kContactChoiceField, 1);
    m.setValue(kContactOffsetField, 300);
    m.setValue(kContactlessChoiceField, 1);
    m.setValue(kContactlessOffsetField, 400);
    for (int n = 1; n <= 11; ++n)
        m.setValue(RowField(n), 10 * n);
    m.setValue(SpeedField(1), 12);
    m.setValue(SpeedField(2), 9);
    m.setValue(SpeedField(3), 7);
    m.setValue(FlagField(5), 1);
    m.setValue(FlagField(14), 1);
    // A block with flag 5 renames E1's caption, and its line follows.
    const Bytes block = plainBlock('C', {{0xE2, 0xC090}});
    m.decodePage(Page::Integer, block.data(), static_cast<uint32_t>(block.size()));
    EXPECT_EQ(ParameterSheetText(m), Fixture("chip2-sheet.txt"));
    // The name joins the title's word after "Parameter " with the serial, 77.
    EXPECT_EQ(DefaultSheetName(m), "DoubleChip2 77");
    EXPECT_EQ(SnapshotFileName(m), "DoubleChip2 77.bmp");
}

TEST(Chip2Sheet, ChoicesBeyondTheFirstThreeAndNone)
{
    Editor e(kDouble);
    auto& m = e.model;
    struct Row {
        int64_t contact, contactless;
        const char* contactLine;
        const char* contactlessLine;
    };
    // Choice 0 reads differently for the two sensors: contact says "Offset if Sensor 2 light
    // again", and contactless choice 2 says "Offset from Sensor 2"; -1 is "no selection".
    for (const Row& r :
         {Row{0, 2, "contact: Offset if Sensor 2 light again = 95", "contactless: Offset from Sensor 2 = 1"},
          Row{3, 3, "contact: Offset from Sensor 3 = 95", "contactless: Offset from Sensor 3 = 1"},
          Row{-1, -1, "contact: no selection = 95", "contactless: no selection = 1"}}) {
        SCOPED_TRACE(r.contactLine);
        m.setValue(kContactChoiceField, r.contact);
        m.setValue(kContactlessChoiceField, r.contactless);
        const std::string sheet = ParameterSheetText(m);
        // The line breaks on both sides make the search match a whole line and not just a part of
        // one.
        EXPECT_NE(sheet.find(std::string("\r\n") + r.contactLine + "\r\n"), std::string::npos);
        EXPECT_NE(sheet.find(std::string("\r\n") + r.contactlessLine + "\r\n"), std::string::npos);
    }
    // A double chip's unused speeds and rows have no lines.
    const std::string sheet = ParameterSheetText(m);
    EXPECT_EQ(sheet.find("flipover"), std::string::npos);
    // Card transport is the last numeric line before the boolean section, so no line for an unused
    // speed or row comes between them.
    EXPECT_NE(sheet.find("\r\ncard transport (in 100 Hz) = 1\r\n--- boolean"), std::string::npos);
}

} // namespace
