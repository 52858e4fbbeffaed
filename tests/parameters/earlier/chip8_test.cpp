// The multichip station editor on the engine, against a scripted line: a fixed module
// with its template's captions, plain reads and addressed Sets, the counter's date rule,
// the 7-bit pairs, the 14-bit E8, the speeds without a third one, and the sheet.
#include "chip8.h"
#include "earliertesting.h"
#include "parametercodecs.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using earliertesting::AnswerIdentity;
using earliertesting::Fixture;
using earliertesting::UseSharedLine;
using namespace Chip8;

const char* const kRelease8 = "03.31 - 20.05.2014 Multichip 8x -S";

struct Editor : KeyedEditor {
    explicit Editor(const std::string& release) : KeyedEditor(Chip8Description(), release) {}
};

void answer(Line& line, const std::string& release)
{
    AnswerIdentity(line, "  31", release, Bytes{'F', 'A', 0x80, 0, 0, 0, 0});
}

TEST(Chip8StartUp, ReadsGoOutPlainOnASharedLineAndTheModuleIsAlwaysMultiChip)
{
    Line line;
    UseSharedLine(1);
    answer(line, "03.31 - 13.11.2013 Chipstation");
    line.replies["FC"] = plainBlock('C', {{0xE0, 0x8583}, {0xE8, 0xC102}, {0xE5, 0}, {0xE3, 0x89EC}, {0xE2, 0x8521}});
    ParameterEditorModel m(Chip8Description());
    m.startUp();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FF"), z("FA"), z("FC")}));
    EXPECT_EQ(g_ModuleType, 4);
    EXPECT_EQ(m.windowTitle(), "Parameter MultiChip");
    EXPECT_EQ(m.value(kCounterField), 128);
    // The template's captions and states stay.
    EXPECT_EQ(m.text(kStationsCaption), "number of installed stations");
    EXPECT_EQ(m.text(RowOf(0xE9).caption), "Lift 1 offset upward");
    EXPECT_TRUE(m.isEnabled(RowOf(0xE9).edit));
    EXPECT_FALSE(m.isEnabled(RowOf(0xEB).edit));
    EXPECT_FALSE(m.isEnabled(RowOf(0xEB).set));
    EXPECT_FALSE(m.isEnabled(kMotorEdits[2]));
    EXPECT_TRUE(m.isEnabled(kFlagBoxes[7]));
    EXPECT_FALSE(m.isEnabled(kFlagBoxes[6]));
    // Decoding: two 7-bit halves, 14 bits of E8, a 0 shown as 1, no third speed.
    EXPECT_EQ(m.value(kStationsField), 5);
    EXPECT_EQ(m.value(kStepsField), 3);
    EXPECT_EQ(m.value(FieldOf(0xE8)), 258);
    EXPECT_EQ(m.value(FieldOf(0xE5)), 1);
    EXPECT_EQ(m.value(SpeedField(1)), 12);
    EXPECT_EQ(m.value(SpeedField(2)), 9);
    EXPECT_EQ(m.value(SpeedField(3)), 0);
    EXPECT_EQ(g_ThirdSpeedPresent, 0);
    // E2: the low byte is the first group, the high byte the second.
    std::vector<int64_t> flags;
    for (int i = 0; i < 14; ++i)
        flags.push_back(m.value(FlagField(i)));
    EXPECT_EQ(flags, (std::vector<int64_t>{1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0}));
}

TEST(Chip8StartUp, CounterByDateAndARefusalDrainedBeforeTheBlock)
{
    struct Row {
        const char* release;
        Bytes reply;
        bool asked;
        int64_t counter;
    };
    const Bytes refusal{'A', 'E', 'x', 'y', 'z', 'w', 'v', '\n'};
    for (const Row& r : {Row{"03.31 - 12.11.2013 Multichip", Bytes{'F', 'A', 0x80, 0, 0, 0, 0}, false, 0},
                         Row{"03.31 - 13.11.2013 Multichip", Bytes{'F', 'A', 0x80, 0, 0, 0, 0}, true, 128},
                         Row{"03.31 - 13.11.2013 Multichip", Bytes{'F', 'A', 0xFF, 0xFF, 0xFF, 0xFF, 0}, true, -1},
                         Row{"03.31 - 13.11.2013 Multichip", refusal, true, 0}}) {
        SCOPED_TRACE(r.release + std::to_string(r.counter));
        Line line;
        answer(line, r.release);
        line.replies["FA"] = r.reply;
        line.replies["FC"] = plainBlock('C', {{0xE7, 44}});
        ParameterEditorModel m(Chip8Description());
        m.setValue(kCounterField, 55);
        m.startUp();
        const auto w = line.writes();
        EXPECT_EQ(std::count(w.begin(), w.end(), z("FA")), r.asked ? 1 : 0);
        EXPECT_EQ(m.value(kCounterField), r.counter);
        EXPECT_EQ(m.value(FieldOf(0xE7)), 44);
        EXPECT_EQ(line.port->pendingInput(), 0u);
    }
}

TEST(Chip8Set, PairsSpeedsFlagsAndRowsBehindTheADPrefix)
{
    struct Row {
        int button;
        std::vector<std::pair<int, int64_t>> values;
        std::string wire; // empty: refused
        std::vector<std::pair<int, int64_t>> shown;
    };
    for (const Row& r : {
             // Stations go out as they are, steps and lift offsets of 0 as 1.
             Row{kSetE0, {{kStationsField, 0}, {kStepsField, 0}}, z("E0\x80\x81"), {{kStepsField, 1}}},
             Row{kSetE0, {{kStationsField, 127}, {kStepsField, 10}}, z("E0\xFF\x8A"), {}},
             Row{kSetE1, {{kLift1Field, 0}, {kLift2Field, 0}}, z("E1\x81\x81"), {{kLift1Field, 1}, {kLift2Field, 1}}},
             Row{kSetE1, {{kLift1Field, 5}, {kLift2Field, 128}}, "", {}},
             // A line feed is never a data byte: speeds 10, 3 go out as 0x83 and 0x8A.
             Row{kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 3}}, z("E3\x83\x8A"), {}},
             Row{kSetSpeeds, {{SpeedField(1), 0}, {SpeedField(2), 25}}, z(std::string("E3\x99\x01", 4)), {{SpeedField(1), 1}}},
             Row{kSetFlags, {{FlagField(0), 1}}, z("E2\x81\x80"), {}},
             Row{kSetFlags, {{FlagField(9), 1}}, z("E2\x80\x84"), {}},
             Row{RowOf(0xE8).set, {{FieldOf(0xE8), 16383}}, z("E816383"), {}},
             Row{RowOf(0xE8).set, {{FieldOf(0xE8), 16384}}, "", {}},
             Row{RowOf(0xEA).set, {{FieldOf(0xEA), 65535}}, z("EA65535"), {}},
         }) {
        SCOPED_TRACE(r.button);
        Line line;
        UseSharedLine(1);
        Editor e(kRelease8);
        // E2 as read from the board: its "rfu" flags cannot be edited.
        const Bytes block = plainBlock('C', {{0xE2, 0x8080}});
        e.model.decodePage(Page::Integer, block.data(), static_cast<uint32_t>(block.size()));
        for (auto [field, v] : r.values)
            e.model.setValue(field, v);
        EXPECT_EQ(e.model.set(r.button), !r.wire.empty());
        EXPECT_EQ(line.writes(),
                  r.wire.empty() ? std::vector<std::string>{} : (std::vector<std::string>{"AD3", r.wire}));
        EXPECT_EQ(line.prompt.shown.size(), r.wire.empty() ? 1u : 0u);
        for (auto [field, v] : r.shown)
            EXPECT_EQ(e.model.value(field), v);
    }
}

TEST(Chip8Set, FlagsWaitForTheBoardsReservedBits)
{
    Line line;
    Editor e(kRelease8);
    e.model.setValue(FlagField(0), 1);
    EXPECT_FALSE(e.model.set(kSetFlags));
    EXPECT_TRUE(line.writes().empty());
    EXPECT_EQ(line.prompt.shown.size(), 1u);
}

TEST(Chip8Sheet, GoldenSheetWithoutRfuLinesAndMotorThreeRepeatingSpeedOne)
{
    Editor e(kRelease8);
    auto& m = e.model;
    m.setValue(kSerialField, 31);
    m.setValue(kCounterField, 9);
    m.setValue(kStationsField, 8);
    m.setValue(kStepsField, 3);
    m.setValue(kLift1Field, 20);
    m.setValue(kLift2Field, 21);
    for (int n = 1; n <= 11; ++n)
        m.setValue(RowField(n), 100 + n); // the four "rfu" rows have no line whatever they hold
    m.setValue(SpeedField(1), 12);
    m.setValue(SpeedField(2), 9);
    m.setValue(FlagField(1), 1);
    m.setValue(FlagField(6), 1); // "rfu"
    m.setValue(FlagField(7), 1);
    EXPECT_EQ(ParameterSheetText(m), Fixture("chip8-sheet.txt"));
    EXPECT_EQ(DefaultSheetName(m), "MultiChip-S 31");
    EXPECT_EQ(SnapshotFileName(m), "MultiChip 31.bmp");
    m.setValue(kCounterField, -1); // above 0 as a signed number only
    EXPECT_EQ(ParameterSheetText(m).find("Counter"), std::string::npos);
}

} // namespace
