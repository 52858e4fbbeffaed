// The output-module editor of the earlier controllers on the engine, against a scripted
// line: its start-up on plain and shared lines with the counter's date rule, the module
// variants with their dated flag captions and Unlock, the template kept without a key,
// the flag, folder and speed Sets, Unlock, the colours and the sheet.
#include "earliertesting.h"
#include "globalexit.h"
#include "parametercodecs.h"
#include "parametersheet.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using earliertesting::AnswerIdentity;
using earliertesting::Fixture;
using earliertesting::PlainCounter10000;
using earliertesting::UseSharedLine;
using namespace GlobalExit;

// Both share the date 05.08.2014, on which the dated flag captions of output transport 4 switch.
const char* const kOutput4 = "03.40 - 05.08.2014 Outputtransport 4";
const char* const kCollector4 = "03.40 - 05.08.2014 Collector 4";

struct Editor : KeyedEditor {
    explicit Editor(const std::string& release) : KeyedEditor(GlobalExitDescription(), release) {}
};

// Rows are numbered from 1, while kRows is indexed from 0.
int caption(int row)
{
    return kRows[row - 1].caption;
}
int editOf(int row)
{
    return kRows[row - 1].edit;
}

TEST(GlobalExitStartUp, PlainLineCounterByDateThenTheBlock)
{
    struct Row {
        const char* release;
        bool asked;
    };
    // The collector's counter date is 13.11.2013: the day before is not asked, and the day itself
    // is.
    for (const Row& r : {Row{"03.40 - 12.11.2013 Collector", false}, Row{"03.40 - 13.11.2013 Collector", true}}) {
        SCOPED_TRACE(r.release);
        Line line;
        AnswerIdentity(line, "  61", r.release, PlainCounter10000());
        // A received E0 of 0 shows as 1. In E2 = 0xBFFF, the low byte sets flags 1 to 7. In the
        // high byte 0xBF, bits 0 to 2 give folder 7, bits 3 to 5 set flags 12 to 14, and bit 6
        // leaves flag 15 clear. E3 0x89EC gives speeds 12, 9 and 7.
        line.replies["FC"] = plainBlock('C', {{0xE0, 0}, {0xEE, 500}, {0xE2, 0xBFFF}, {0xE3, 0x89EC}});
        ParameterEditorModel m(GlobalExitDescription());
        m.startUp();
        std::vector<std::string> expected{z("F9"), z("FF")};
        if (r.asked) expected.push_back(z("FA"));
        expected.push_back(z("FC"));
        EXPECT_EQ(line.writes(), expected);
        EXPECT_EQ(m.value(kCounterField), r.asked ? 10000 : 0);
        EXPECT_EQ(m.windowTitle(), "Parameter Collector");
        EXPECT_EQ(m.value(RowField(1)), 1); // a received 0 shows as 1
        EXPECT_EQ(m.value(RowField(13)), 500);
        // E2: flags 1-7 from the low byte; the folder and flags 12-15 from the high byte.
        EXPECT_EQ(m.value(FlagField(7)), 1);
        EXPECT_EQ(m.value(kFolderField), 7);
        EXPECT_EQ(m.value(FlagField(12)), 1);
        EXPECT_EQ(m.value(FlagField(15)), 0);
        // A collector's third speed.
        EXPECT_EQ(m.value(SpeedField(3)), 7);
        EXPECT_EQ(g_ThirdSpeedPresent, 1);
    }
}

TEST(GlobalExitStartUp, SharedLineAsksTheCounterInItsPlainForm)
{
    for (int ac : {1, 0}) {
        SCOPED_TRACE(ac);
        Line line;
        UseSharedLine(ac);
        const std::string p = ac ? "AC3" : "AD3";
        // On a shared line this editor asks the counter as FA and not FA1, and the plain reply
        // 0x21 reads as 33.
        AnswerIdentity(line, "  61", kOutput4, Bytes{'F', 'A', 0x21, 0, 0, 0, 0}, p);
        // One nibble-form record, E3, whose digits 8, 9, E and C make 0x89EC.
        line.replies[p + "FB"] = Bytes{'F', 'B', 0xE3, 0x38, 0x39, 0x3E, 0x3C, 0};
        ParameterEditorModel m(GlobalExitDescription());
        m.startUp();
        EXPECT_EQ(line.writes(), (std::vector<std::string>{z(p + "F9"), z(p + "FF"), z(p + "FA"), z(p + "FB")}));
        EXPECT_EQ(m.value(kCounterField), 33);
        // No third speed on an output transport.
        EXPECT_EQ(m.value(SpeedField(1)), 12);
        // Without a third speed, speed 3 reads 0.
        EXPECT_EQ(m.value(SpeedField(3)), 0);
        EXPECT_EQ(g_ThirdSpeedPresent, 0);
    }
}

// What one release text makes of a control.
struct KeyCase {
    const char* release;
    ModuleType type;
    int control;
    const char* caption; // "" to skip
    bool enabled;        // a caption always is
};

class GlobalExitKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(GlobalExitKeys, EntryRefinementsAndTheTemplate)
{
    const KeyCase& c = GetParam();
    // 99 is preset, so the check proves that keying the editor set the type.
    g_ModuleType = 99;
    Editor e(c.release);
    EXPECT_EQ(g_ModuleType, c.type);
    if (*c.caption) {
        EXPECT_EQ(e.model.text(c.control), c.caption);
    }
    EXPECT_EQ(e.model.isEnabled(c.control), c.enabled);
}

// The cases cover output transport 4 on either side of 05.08.2014, variant 5, the plain output
// transport, and collector 4 and the plain collector. Last come releases with no key, which keep
// the template's captions and states.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalExitKeys,
    testing::Values(
        // Flags 1 and 2 of the newer output transports change with 05.08.2014.
        KeyCase{"03.40 - 04.08.2014 Outputtransport 4", 23, Flag(1), "Master for previous modul", true},
        KeyCase{"03.40 - 04.08.2014 Outputtransport 4", 23, Flag(2), "Master for next modul", true},
        KeyCase{kOutput4, 23, Flag(1), "lid sensor installed", true},
        KeyCase{kOutput4, 23, Flag(2), "enable error messages", true},
        KeyCase{kOutput4, 23, caption(6), "paper transport reject speed", true},
        KeyCase{kOutput4, 23, editOf(7), "", false},
        KeyCase{kOutput4, 23, Flag(15), "disable parameter programming", true},
        KeyCase{kOutput4, 23, kMotorCaptions[0], "reject flap", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport 5", 23, caption(6),
                "waiting time for setting okay after paper reject", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport 5", 23, caption(7), "paper transport reject speed", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, caption(2), "rfu", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, editOf(2), "", false},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, Flag(1), "Master for previous modul", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, Flag(7), "cad plug check enabled", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, Flag(12), "dev 12", false},
        // The motor captions change no states but the collectors' third speed.
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, kMotorCaptions[0], "rfu", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, kMotorEdits[0], "", true},
        KeyCase{"03.40 - 05.08.2014 Outputtransport", 23, kMotorEdits[2], "", false},
        KeyCase{kCollector4, 24, caption(12), "longitudinal sheet belt speed back", true},
        KeyCase{kCollector4, 24, caption(13), "rfu", true},
        KeyCase{kCollector4, 24, editOf(13), "", false},
        KeyCase{kCollector4, 24, kMotorCaptions[2], "exit transport", true},
        KeyCase{kCollector4, 24, kMotorEdits[2], "", true},
        KeyCase{kCollector4, 24, Flag(1), "rfu", false},
        KeyCase{kCollector4, 24, Flag(6), "enable delay for optical inspection", true},
        KeyCase{kCollector4, 24, Flag(13), "dev 13", false},
        KeyCase{"03.40 - 05.08.2014 Collector", 24, caption(1), "Flap: steps to reject position", true},
        KeyCase{"03.40 - 05.08.2014 Collector", 24, caption(9), "rfu", true},
        KeyCase{"03.40 - 05.08.2014 Collector", 24, editOf(9), "", false},
        KeyCase{"03.40 - 05.08.2014 Collector", 24, kMotorCaptions[2], "reject flap", true},
        KeyCase{"03.40 - 05.08.2014 Collector", 24, Flag(6), "rfu", false},
        // No key: the template, every row enabled, every flag and speed 3 disabled.
        KeyCase{"03.40 - 05.08.2014 Output", kModuleUnknown, caption(13), "parameter 13", true},
        KeyCase{"03.40 - 05.08.2014 Output", kModuleUnknown, editOf(13), "", true},
        KeyCase{"03.40 - 05.08.2014 Output", kModuleUnknown, Flag(1), "dev 1", false},
        KeyCase{"03.40 - 05.08.2014 Output", kModuleUnknown, kMotorEdits[2], "", false},
        KeyCase{"", kModuleUnknown, kMotorCaptions[2], "motor 3", true}),
    [](const testing::TestParamInfo<KeyCase>& p) { return "Case" + std::to_string(p.index); });

TEST(GlobalExitKeysDetail, UnlockOnlyForTheNewerOutputTransports)
{
    for (const char* release : {kOutput4, "03.40 - 01.01.2013 Outputtransport 5", "03.40 - 05.08.2014 Outputtransport",
                                kCollector4, "03.40 - 05.08.2014 Output"}) {
        SCOPED_TRACE(release);
        Editor e(release);
        // A release is newer when it contains "Outputtransport " with a trailing space, that is, a
        // numbered output transport. Variant 5 of 2013 also shows Unlock, so Unlock follows no
        // date.
        const bool newer = std::string(release).find("Outputtransport ") != std::string::npos;
        EXPECT_EQ(e.model.isShown(kUnlock), newer);
        EXPECT_EQ(e.model.isEnabled(kUnlock), newer);
    }
}

class GlobalExitSet : public testing::Test {
protected:
    void key(const std::string& release)
    {
        // Each call builds a new keyed editor, so rows share no state. E2 = 0x8080 and E3 = 0x8181
        // are decoded so that the Sets start from read values.
        editor = std::make_unique<Editor>(release);
        // E2 and E3 as read from the board.
        const Bytes block = plainBlock('C', {{0xE2, 0x8080}, {0xE3, 0x8181}});
        editor->model.decodePage(Page::Integer, block.data(), static_cast<uint32_t>(block.size()));
        line.port->writes.clear();
    }
    Line line;
    std::unique_ptr<Editor> editor;
};

TEST_F(GlobalExitSet, SpeedsFlagsAndTheFolder)
{
    struct Row {
        const char* release;
        int button;
        std::vector<std::pair<int, int64_t>> values;
        std::string wire; // empty: refused
    };
    for (const Row& r : {
             // A second byte that would be a line feed: 0x2A with a third speed, else 0x8A.
             Row{kCollector4, kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 2}, {SpeedField(3), 8}},
                 z("E3\xA2\x2A")},
             Row{kOutput4, kSetSpeeds, {{SpeedField(1), 10}, {SpeedField(2), 2}, {SpeedField(3), 0}},
                 z("E3\x82\x8A")},
             Row{kOutput4, kSetSpeeds, {{SpeedField(1), 0}, {SpeedField(2), 0}, {SpeedField(3), 0}},
                 z("E3\x81\x01")},
             Row{kOutput4, kSetSpeeds, {{SpeedField(1), 32}}, ""},
             // "Neopost DS-200" is folder 7 in bits 0-2; flags 12-15 sit in bits 3-6.
             Row{kOutput4, kSetFlags, {{kFolderField, 7}, {FlagField(1), 1}, {FlagField(15), 1}}, z("E2\x81\xC7")},
             Row{kOutput4, kSetFlags, {{kFolderField, 0}, {FlagField(12), 1}}, z("E2\x80\x88")},
             Row{kOutput4, kSetFlags, {{kFolderField, -1}}, ""},
             Row{kOutput4, kRows[0].set, {{RowField(1), 65535}}, z("E065535")},
         }) {
        SCOPED_TRACE(std::string(r.release) + " " + std::to_string(r.button) + " " + r.wire);
        key(r.release);
        line.prompt.shown.clear();
        for (auto [field, v] : r.values)
            editor->model.setValue(field, v);
        // set is true only when the request went out; a refusal shows one prompt and writes
        // nothing.
        EXPECT_EQ(editor->model.set(r.button), !r.wire.empty());
        EXPECT_EQ(line.writes(), r.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.wire});
        EXPECT_EQ(line.prompt.shown.size(), r.wire.empty() ? 1u : 0u);
    }
}

TEST_F(GlobalExitSet, SharedLinePrefixesSetsAndUnlockWhichThenHides)
{
    UseSharedLine(0);
    key(kOutput4);
    auto& m = editor->model;
    m.setValue(RowField(3), 250);
    EXPECT_TRUE(m.set(kRows[2].set));
    EXPECT_TRUE(m.runAction(kUnlock));
    // Row 3 is register E7 on this module. Each request follows its own "AD3" write, and Unlock
    // sends "A2".
    EXPECT_EQ(line.writes(), (std::vector<std::string>{"AD3", z("E700250"), "AD3", z("A2")}));
    // Once it has run, Unlock is hidden and disabled.
    EXPECT_FALSE(m.isShown(kUnlock));
    EXPECT_FALSE(m.isEnabled(kUnlock));
}

TEST(GlobalExitColours, RowSixKeepsTheFrameworkColoursWhileSet)
{
    WriteEditorColours();
    Editor e(kOutput4); // rows 1 to 6 enabled, 8 to 13 not
    struct Row {
        int row;
        int64_t value;
        bool framework;
        uint32_t background, text;
    };
    // Row 6 with a nonzero value keeps the framework colours. The disabled row 9 uses the same
    // greys as the input editor.
    for (const Row& r : {Row{1, 0, false, 0x0000FF, 0xFFFFFF}, Row{1, 5, false, 0xFFFFFF, 0x000000},
                         Row{6, 0, false, 0x0000FF, 0xFFFFFF}, Row{6, 5, true, 0, 0},
                         Row{9, 0, false, 0xC0C0C0, 0xFFFFFF}, Row{9, 5, false, 0xF0F0F0, 0xC0C0C0}}) {
        SCOPED_TRACE(std::to_string(r.row) + " " + std::to_string(r.value));
        e.model.setValue(RowField(r.row), r.value);
        const EditColours c = e.model.colours(RowField(r.row));
        EXPECT_EQ(c.framework, r.framework);
        if (r.framework) continue;
        EXPECT_EQ(c.background, r.background);
        EXPECT_EQ(c.text, r.text);
    }
    // The speeds always keep the framework colours, even at zero.
    e.model.setValue(SpeedField(1), 0);
    EXPECT_TRUE(e.model.colours(SpeedField(1)).framework);
}

TEST(GlobalExitSheet, ABoardWithoutAKeyListsEveryTemplateCaption)
{
    // The release's "-S" suffix carries into the default sheet name.
    Editor e("03.40 - 05.08.2014 Output -S");
    auto& m = e.model;
    m.setValue(kSerialField, 61);
    m.setValue(kCounterField, 12);
    // Each row gets its own number, so every line of the fixture shows which row it came from.
    for (int n = 1; n <= 13; ++n)
        m.setValue(RowField(n), n);
    m.setValue(SpeedField(1), 12);
    m.setValue(SpeedField(2), 9);
    // Only speed 3 needs the note; its value is set but the sheet line shows speed 1.
    m.setValue(SpeedField(3), 7); // no third speed: its line carries speed 1
    m.setValue(FlagField(2), 1);
    m.setValue(FlagField(14), 1);
    m.setValue(kFolderField, 3);
    // The text is compared byte for byte with the data folder's file.
    EXPECT_EQ(ParameterSheetText(m), Fixture("globalexit-sheet.txt"));
    // The name is made from "Unknown" for the unkeyed type, "-S" from the release and the serial
    // number 61.
    EXPECT_EQ(DefaultSheetName(m), "Unknown-S 61");
}

TEST(GlobalExitSheet, FolderLines)
{
    Editor e("03.40 - 05.08.2014 Outputtransport");
    // The heading is matched exactly as the sheet writes it, CR LF included.
    const std::string heading = "--- connected folde type / next modul -------------------------\r\n";
    struct Row {
        int64_t folder;
        const char* line;
    };
    // -1 and 0 both give "No connected Folder". Folder 3's text holds the single byte 0xFC, so the
    // sheet's bytes are matched as they are, without conversion.
    for (const Row& r : {Row{-1, "Connected Folder = No connected Folder"}, Row{0, "Connected Folder = No connected Folder"},
                         Row{3, "Connected Folder = M\xFCller"}, Row{5, "Connected Folder = KAS-Folder"},
                         Row{7, "Connected Folder = Neopost DS-200"}}) {
        SCOPED_TRACE(r.folder);
        e.model.setValue(kFolderField, r.folder);
        const std::string sheet = ParameterSheetText(e.model);
        EXPECT_NE(sheet.find(heading + r.line + "\r\n"), std::string::npos);
        // Flags 12 to 15 keep their "dev" captions and so their lines.
        EXPECT_NE(sheet.find("\r\ndev 12 = FALSE\r\n"), std::string::npos);
    }
}

} // namespace
