// The earlier editors' descriptions against the rules every description keeps, and the
// input-module editor's key table: order, module types, precedence, sub-keys and dates.
#include "descriptionrules.h"
#include "earlierdescriptions.h"
#include "earliertesting.h"

#include <gtest/gtest.h>

namespace {

using namespace earliertesting;
using descriptionrules::DescriptionRules;

// Runs the shared DescriptionRules suite once for each earlier editor description; each instance
// is named after its description's class name, and gtest requires these names to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EarlierEditors, DescriptionRules, testing::ValuesIn(EarlierEditorDescriptions()),
                         [](const testing::TestParamInfo<const EditorDescription*>& p) {
                             return p.param->className;
                         });

// The first key that the release contains decides, so a key must stand before any shorter key it
// contains: "Card Feeder 4" and "Card Feeder 2" before "Card Feeder", "Flip-Over S" before
// "Flip-Over", "Card Labeler" before "Labeler". "Bucklefolder" may follow "Folder" because
// matching is case-sensitive, as the lowercase "card feeder" case shows. Several keys share a
// type, for example "Laser 2" and "Laser M", or the last three.
TEST(GlobalKeys, FortySevenTestsInTheirOrderWithTheirModuleTypes)
{
    const std::vector<std::pair<std::string, int>> expected{{"Card Feeder 4", 1},
                                                            {"Card Feeder 2", 1},
                                                            {"Card Feeder", 0},
                                                            {"Card Transport", 5},
                                                            {"Omron", 5},
                                                            {"Evolis 2", 7},
                                                            {"Evolis 3", 7},
                                                            {"Evolis", 6},
                                                            {"Retransfer", 8},
                                                            {"Sheet Flip-Over", 40},
                                                            {"Flip-Over 2", 9},
                                                            {"Flip-Over S", 9},
                                                            {"Flip-Over", 9},
                                                            {"Card Buffer 6x", 10},
                                                            {"Card Buffer 4x", 10},
                                                            {"Redirection", 11},
                                                            {"Combiner", 12},
                                                            {"Chipstation", 13},
                                                            {"Card Stacker 2", 14},
                                                            {"Stacker", 14},
                                                            {"Inputtransport 4", 17},
                                                            {"Inputtransport", 16},
                                                            {"Paperbuffer long", 18},
                                                            {"Paperbuffer 4 traverse", 19},
                                                            {"Card Labeler", 36},
                                                            {"Labeler-HUB", 21},
                                                            {"Enveloper Labeler", 38},
                                                            {"Labeler", 20},
                                                            {"Affixer", 22},
                                                            {"Folder", 25},
                                                            {"Inserter", 39},
                                                            {"Enveloper Feeder", 35},
                                                            {"Enveloper Flipper", 37},
                                                            {"Enveloper", 26},
                                                            {"Sealer", 27},
                                                            {"Belt", 34},
                                                            {"Sorter", 28},
                                                            {"Traversetransport", 29},
                                                            {"Laser 2", 31},
                                                            {"Laser M", 31},
                                                            {"Bucklefolder", 25},
                                                            {"Sheet Feeder", 41},
                                                            {"Pelto", 42},
                                                            {"Sarno", 43},
                                                            {"Ampel", 46},
                                                            {"Test", 46},
                                                            {"NULL", 46}};
    // Key and type are paired in table order, so a moved, missing or retyped entry all show up in
    // one vector comparison.
    std::vector<std::pair<std::string, int>> got;
    for (const auto& e : GlobalKeyTable().entries)
        got.emplace_back(e.key, e.type);
    EXPECT_EQ(got, expected);
}

// What one release text makes of the editor.
struct KeyCase {
    const char* release;
    // This is the value g_ModuleType must hold once the editor is built.
    ModuleType type;
    // A control, its caption ("" to skip) and whether it is enabled (a caption always is).
    int control;
    // An empty caption skips the text check, and only the enabled state is compared.
    const char* caption;
    bool enabled;
};

// Its instances come from the KeyCase list below, and each case builds its own editor.
class GlobalKeyCases : public testing::TestWithParam<KeyCase> {};

TEST_P(GlobalKeyCases, FirstKeyThenItsRefinementsDecide)
{
    const KeyCase& c = GetParam();
    // It is seeded with 99, which no table entry holds, so a leftover value from an earlier case
    // cannot make a case pass.
    g_ModuleType = 99;
    GlobalEditor e(c.release);
    EXPECT_EQ(g_ModuleType, c.type);
    if (*c.caption) {
        EXPECT_EQ(e.model.text(c.control), c.caption);
    }
    EXPECT_EQ(e.model.isEnabled(c.control), c.enabled);
}

// MotorEdit must be usable in constant expressions, otherwise this does not compile.
constexpr int kSpeed3 = MotorEdit(3);

// Several cases share one release, and each checks one control. Worked example: "Card Feeder 2N"
// finds the key "Card Feeder 2" (type 1), and its "N" then enables speed 3, turns E1 into "rfu"
// and names the third motor, while plain "Card Feeder 2" keeps the speed ratio. Dates refine
// entries too: the folder's flag 2 appears from 12.08.2014, the affixer's E4 from 14.08.2012.
// Cases are named by index, so inserting one renames every case after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalKeyCases,
    testing::Values(
        // "Card Feeder 2N" is test 2: a third speed, no speed ratio.
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2N", 1, kSpeed3, "", true},
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2N", 1, EditOf(0xE1), "", false},
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2N", 1, CaptionOf(0xE1), "rfu", true},
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2N", 1, MotorCaption(3), "card transport", true},
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2", 1, CaptionOf(0xE1), "speed ratio", true},
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2", 1, EditOf(0xE1), "", true},
        KeyCase{"03.10 - 01.01.2010 Card Feeder 2", 1, kSpeed3, "", false},
        // A card feeder has no speeds to set.
        KeyCase{"03.10 - 01.01.2010 Card Feeder", 0, MotorEdit(1), "", false},
        KeyCase{"03.10 - 01.01.2010 Card Feeder", 0, Global::kSetSpeeds, "", false},
        KeyCase{"03.10 - 01.01.2010 Card Feeder", 0, Global::kSetFlags, "", true},
        // "Card Labeler" stands before "Labeler": the labeler's sub-keys play no part.
        KeyCase{"03.10 - 01.01.2010 Card Labeler Labeler 5", 36, CaptionOf(0xE8), "output stop delay", true},
        KeyCase{"03.10 - 01.01.2010 Card Labeler", 36, Flag(1), "Master for previous modul", false},
        KeyCase{"03.10 - 01.01.2010 Enveloper Labeler", 38, MotorCaption(2), "evelope transport", true},
        KeyCase{"03.10 - 01.01.2010 Sheet Flip-Over", 40, CaptionOf(0xE5), "Full amperage hold time", true},
        KeyCase{"03.10 - 01.01.2010 Sheet Flip-Over", 40, EditOf(0xE5), "", true},
        // "Bucklefolder" holds no "Folder".
        KeyCase{"03.10 - 01.01.2010 Bucklefolder", 25, MotorCaption(2), "transport", true},
        KeyCase{"03.10 - 01.01.2010 Bucklefolder", 25, MotorEdit(1), "", false},
        // The folder's flag 2 comes with firmware after 11.08.2014.
        KeyCase{"03.10 - 11.08.2014 Folder 5", 25, Flag(2), "rfu", false},
        KeyCase{"03.10 - 12.08.2014 Folder 5", 25, Flag(2), "enable error messages", true},
        KeyCase{"03.10 - 12.08.2014 Folder 5", 25, CaptionOf(0xED), "delay stop exit motor start Fold 2",
                true},
        KeyCase{"03.10 - 12.08.2014 Folder 6", 25, EditOf(0xED), "", false},
        KeyCase{"03.10 - 12.08.2014 Folder 1", 25, CaptionOf(0xE5), "sheet lift start delay", true},
        KeyCase{"03.10 - 12.08.2014 Folder 3", 25, CaptionOf(0xE6), "fold 2 pressure forerun", true},
        // The labeler's refinements, each on its own and the scratch-off one last.
        KeyCase{"03.10 - 01.01.2010 Labeler-Scratch-Off", 20, Flag(1), "Master for previous modul", true},
        KeyCase{"03.10 - 01.01.2010 Labeler-Scratch-Off", 20, CaptionOf(0xE4),
                "negative paper offset on fast labeling", true},
        KeyCase{"03.10 - 01.01.2010 Labeler-Scratch-Off", 20, Flag(9), "fast labeling enabled", true},
        KeyCase{"03.10 - 01.01.2010 Labeler 4", 20, Flag(1), "right labeler", true},
        KeyCase{"03.10 - 01.01.2010 Labeler 4", 20, CaptionOf(0xE8), "label length (in steps (= 0,125 mm))",
                true},
        KeyCase{"03.10 - 01.01.2010 Labeler 5N", 20, CaptionOf(0xE6),
                "start delay label 2 -> label 1 (in ms)", true},
        KeyCase{"03.10 - 01.01.2010 Labeler 5N", 20, CaptionOf(0xE8), "label length (in steps (= 0,25 mm))",
                true},
        KeyCase{"03.10 - 01.01.2010 Labeler 5N", 20, kSpeed3, "", false},
        // The affixer's plugging time exists from 14.08.2012 on.
        KeyCase{"03.10 - 13.08.2012 Affixer", 22, EditOf(0xE4), "", false},
        KeyCase{"03.10 - 14.08.2012 Affixer", 22, CaptionOf(0xE4), "plugging time in ms", true},
        KeyCase{"03.10 - 30.09.2013 Affixer", 22, EditOf(0xE4), "", true},
        KeyCase{"03.10 - 30.09.2013 Affixer-S", 22, CaptionOf(0xE9), "(old) exit transport overrun (in ms)",
                true},
        KeyCase{"03.10 - 01.01.2010 Evolis 3", 7, Flag(5),
                "check sensors only while RS232 command is pending", true},
        KeyCase{"03.10 - 01.01.2010 Evolis 2", 7, Flag(5), "rfu", false},
        KeyCase{"03.10 - 01.01.2010 Card Buffer 6x", 10, MotorEdit(2), "", false},
        KeyCase{"03.10 - 01.01.2010 Card Buffer 6x V4", 10, kSpeed3, "", true},
        KeyCase{"03.10 - 01.01.2010 Enveloper 2", 26, Flag(4), "rfu", false},
        KeyCase{"03.10 - 01.01.2010 Enveloper", 26, Flag(4), "Enable Preseparation", true},
        KeyCase{"03.10 - 01.01.2010 Sorter 2", 28, Flag(11), "deactivate pressure envelope after alignement",
                true},
        KeyCase{"03.10 - 01.01.2010 Sorter", 28, CaptionOf(0xE8), "pressure envelope (in steps)", true},
        // A trial board: everything editable under "rfu"; a third speed only after 12.11.2013.
        KeyCase{"03.10 - 01.01.2010 Test", kModuleUnknown, EditOf(0xEE), "", true},
        KeyCase{"03.10 - 01.01.2010 Test", kModuleUnknown, CaptionOf(0xEE), "rfu", true},
        KeyCase{"03.10 - 01.01.2010 Test", kModuleUnknown, Flag(15), "rfu", true},
        KeyCase{"03.10 - 12.11.2013 NULL", kModuleUnknown, kSpeed3, "", false},
        KeyCase{"03.10 - 13.11.2013 Ampel", kModuleUnknown, kSpeed3, "", true},
        // No key: everything stays "rfu" and disabled.
        KeyCase{"03.10 - 01.01.2010 card feeder", kModuleUnknown, EditOf(0xE0), "", false},
        KeyCase{"03.10 - 01.01.2010 card feeder", kModuleUnknown, Flag(1), "rfu", false},
        KeyCase{"", kModuleUnknown, MotorCaption(1), "rfu", true},
        KeyCase{"", kModuleUnknown, MotorEdit(1), "", true}),
    [](const testing::TestParamInfo<KeyCase>& p) { return "Case" + std::to_string(p.index); });

// Building the editor sets g_ThirdSpeedPresent and g_ExtendedRead from the matched entry and the
// release date.
TEST(GlobalKeysDetail, ThirdSpeedAndExtendedReadFlagsFollowTheEntry)
{
    struct Row {
        const char* release;
        int third, extended;
    };
    // The affixer's extended read rises with the date: 0 before 14.08.2012, 1 from then, 2 from
    // 30.09.2013. A longer version field ("03.100") still reaches level 2, while a year that
    // cannot be read ("20xx") gives 0. The stacker rows show the third speed following the entry:
    // "Card Stacker 2" has it, plain "Stacker" does not.
    for (const Row& r :
         {Row{"03.10 - 01.01.2010 Card Stacker 2", 1, 0}, Row{"03.10 - 01.01.2010 Stacker", 0, 0},
          Row{"03.10 - 13.08.2012 Affixer", 0, 0}, Row{"03.10 - 14.08.2012 Affixer", 0, 1},
          Row{"03.10 - 29.09.2013 Affixer", 0, 1}, Row{"03.10 - 30.09.2013 Affixer", 0, 2},
          Row{"03.100 - 30.09.2013 Affixer", 0, 2}, Row{"03.10 - 30.09.20xx Affixer", 0, 0}}) {
        // Labels each failure with its release, since all rows run inside one test.
        SCOPED_TRACE(r.release);
        // Both globals are seeded with 7, a value no row expects, so construction must write each
        // of them.
        g_ThirdSpeedPresent = 7;
        g_ExtendedRead = 7;
        GlobalEditor e(r.release);
        EXPECT_EQ(g_ThirdSpeedPresent, r.third);
        EXPECT_EQ(g_ExtendedRead, r.extended);
        // The model holds the same facts: thirdSpeed is true only for the value 1, and
        // extendedRead equals the level.
        EXPECT_EQ(e.model.thirdSpeed(), r.third == 1);
        EXPECT_EQ(e.model.extendedRead(), r.extended);
    }
}

// The expected strings match the editor's captions character for character, so any change to their
// spelling or brackets fails here.
TEST(GlobalKeysDetail, CaptionsAreCopiedVerbatim)
{
    // Spellings of the firmware's own texts stay as they are.
    GlobalEditor input("03.10 - 01.01.2010 Inputtransport 5");
    EXPECT_EQ(input.model.text(Flag(3)), "printer attached sesnor installed");
    EXPECT_EQ(input.model.text(CaptionOf(0xE4)), "input transport speed (in Hz)");
    GlobalEditor buffer("03.10 - 01.01.2010 Paperbuffer 4 traverse");
    EXPECT_EQ(buffer.model.text(CaptionOf(0xE8)), "stop position buffer 2 (small width");
    EXPECT_EQ(buffer.model.text(CaptionOf(0xE4)), "outoput transport overrun (in steps)");
    GlobalEditor folder("03.10 - 01.01.2010 Folder 5");
    EXPECT_EQ(folder.model.text(CaptionOf(0xEB)),
              "exit motor Toff (if pulsing in ms) / solenoid fold 2 active time (Rel. > 1.33");
}

} // namespace
