// The key tables, the editor choice tables and the rules every editor description keeps.
#include "descriptionrules.h"
#include "editorchoice.h"
#include "editordescriptions.h"
#include "editormodel.h"
#include "gen3testing.h"
#include "globalv3.h"
#include "modulekeys.h"
#include "parametercodecs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// --- Rules over every table ---------------------------------------------------------------

using descriptionrules::DescriptionRules;
using descriptionrules::expectEveryKeyReachable;

// Each choice table is checked on its own, so a key only has to be reachable within its own table.
// The label names that table kind in any failure message.
TEST(TableRules, EveryEditorChoiceKeyIsReachable)
{
    for (const auto* rows : {&Gen3EditorChoices(), &EarlierEditorChoices()}) {
        std::vector<std::string> keys;
        for (const auto& r : *rows)
            keys.emplace_back(r.key);
        expectEveryKeyReachable(keys, "editor choice");
    }
}

// Runs every DescriptionRules test once for each editor description, named after its className.
// That className must therefore be a valid gtest name made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllEditors, DescriptionRules, testing::ValuesIn(Gen3EditorDescriptions()),
                         [](const testing::TestParamInfo<const EditorDescription*>& p) {
                             return p.param->className;
                         });

// --- The input-module editor's key table ------------------------------------------------

using Applied = gen3testing::GlobalV3Editor;

// One release text, the module type it must set, and a control whose caption shows which table
// entry was applied.
struct KeyCase {
    const char* release;
    ModuleType type;
    int captionControl; // a control the chosen entry captions
    const char* caption;
};

class GlobalV3Keys : public testing::TestWithParam<KeyCase> {};

// Building the editor sets the module type from the first key found in table order and captions
// the controls from that same entry.
TEST_P(GlobalV3Keys, FirstKeyInTableOrderDecides)
{
    const auto& c = GetParam();
    // Starting from 99 shows that building the editor overwrites the value, even when it writes
    // kModuleUnknown.
    g_ModuleType = 99;
    Applied a(c.release);
    EXPECT_EQ(g_ModuleType, c.type);
    EXPECT_EQ(a.model.text(c.captionControl), c.caption);
}

// Each release contains several keys, so table order decides. Card Feeder Multi precedes Card
// Feeder, so control 1614 shows the Multi caption rfu. Paperbuffer long (18) comes before Paper
// Labeler, and Enveloper (26) before Sealer, although the text names them the other way round.
INSTANTIATE_TEST_SUITE_P(
    Precedence, GlobalV3Keys,
    testing::Values(
        KeyCase{"04.1 Card Feeder Multi", 0, 1740, "feeder separation belt"},
        KeyCase{"04.1 Card Feeder 2 and Card Feeder Multi", 0, 1614, "rfu"},
        KeyCase{"04.1 Card Feeder", 0, 1614, "tappet stop delay (in ms)"},
        KeyCase{"04.1 Folder 5 Paper Pre Folder", 25, 1614, "input transport speed (!!! in 50 Hz !!!)"},
        KeyCase{"04.1 Folder", 25, 1614, "sheet stop delay fold 2 (z-fold)"},
        KeyCase{"04.1 Sealer Enveloper", 26, 1625, "enable pusher for collecting"},
        KeyCase{"04.1 Paper Labeler Paperbuffer long", 18, 1614, "paper offset stop Sensor"},
        KeyCase{"04.1 Affixer-T", 22, 1639, "enable card belt back"},
        KeyCase{"04.1 Affixer", 22, 1639, "rfu"},
        KeyCase{"04.1 Sorter Meter", 28, 1635, "enable thickness measurement"},
        KeyCase{"04.1 Sorter", 28, 1635, "thickness measurement installed"},
        KeyCase{"04.1 FET", 28, 1614, "slow down delay after transport entrance sensor is light (in ms)"},
        KeyCase{"04.1 card feeder", kModuleUnknown, 1682, "enable external driver for stepper motor 4 (J60)"},
        KeyCase{"", kModuleUnknown, 1683, "enable external driver for stepper motor 5 (J61)"}),
    [](const testing::TestParamInfo<KeyCase>& p) { return "Case" + std::to_string(p.index); });

// The order holds an invariant: a key that contains a shorter one comes first. Card Feeder Multi
// precedes Card Feeder, Affixer-T precedes Affixer, Sorter Meter precedes Sorter and Paper Pre
// Folder precedes Folder, so the first-match search picks the longer one. The total of 444
// captions catches a caption added or lost anywhere.
TEST(GlobalV3KeysDetail, TableKeepsTheDocumentedOrderAndTypes)
{
    const auto& t = GlobalV3KeyTable();
    ASSERT_EQ(t.entries.size(), 24u);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& e : t.entries)
        got.emplace_back(e.key, e.type);
    const std::vector<std::pair<std::string, int>> expected{{"Card Feeder Multi", 0},
                                                            {"Card Feeder", 0},
                                                            {"Omron", 5},
                                                            {"Flip-Over", 9},
                                                            {"Inspection", 31},
                                                            {"Card Buffer 6x", 10},
                                                            {"Card Stacker", 14},
                                                            {"Paper Pre Folder", 25},
                                                            {"Inputtransport Trav", 17},
                                                            {"Inputtransport Long", 16},
                                                            {"Paperbuffer long", 18},
                                                            {"Paperbuffer 4 traverse", 19},
                                                            {"Paper Labeler", 20},
                                                            {"Affixer-T", 22},
                                                            {"Affixer", 22},
                                                            {"Folder", 25},
                                                            {"Inserter", 39},
                                                            {"Enveloper", 26},
                                                            {"Envelope Feeder HS", 35},
                                                            {"Sealer", 27},
                                                            {"Sorter Meter", 28},
                                                            {"Sorter", 28},
                                                            {"Bisco Scale", 45},
                                                            {"FET", 28}};
    EXPECT_EQ(got, expected);
    size_t captions = 0;
    for (const auto& e : t.entries)
        captions += e.captions.size();
    EXPECT_EQ(captions, 444u);
}

// A text after the key, such as " 2" after Card Feeder or " 5" after Folder, adds its own captions
// and enables its own fields on top of the base entry. Without it those same fields stay rfu and
// disabled.
TEST(GlobalV3KeysDetail, SubKeyAddsItsFieldsOnly)
{
    Applied plain("04.1 Card Feeder");
    EXPECT_EQ(plain.model.text(1623), "rfu");
    EXPECT_FALSE(plain.model.isEnabled(1646));
    EXPECT_FALSE(plain.model.isEnabled(1686));

    Applied two("04.1 Card Feeder 2");
    EXPECT_EQ(two.model.text(1623), "bin transport motor distance afte sensor is covered again (in steps)");
    for (int id : {1615, 1618, 1645, 1646, 1603, 1616, 1619, 1620, 1621, 1604, 1652, 1686, 1625, 1626, 1628,
                   1629, 1630, 1632})
        EXPECT_TRUE(two.model.isEnabled(id)) << id;
    // Motor 3 shares its Set button with motor 2, which stays "rfu" and disabled.
    EXPECT_EQ(two.model.text(1741), "rfu");
    // These controls stay disabled with the " 2" text too, since it lists no field for them.
    for (int id : {1601, 1602, 1641, 1640, 1642, 1688, 1627, 1631, 1633, 1677})
        EXPECT_FALSE(two.model.isEnabled(id)) << id;

    Applied folder("04.1 Folder 5");
    EXPECT_EQ(folder.model.text(1654), "exit motor Ton (if pulsing in ms)");
    EXPECT_TRUE(folder.model.isEnabled(1609));
    Applied folderOnly("04.1 Folder");
    EXPECT_EQ(folderOnly.model.text(1654), "rfu");
    EXPECT_FALSE(folderOnly.model.isEnabled(1609));
    // The base Folder captions are still applied when no " 5" follows.
    EXPECT_EQ(folderOnly.model.text(1614), "sheet stop delay fold 2 (z-fold)");
}

TEST(GlobalV3KeysDetail, CaptionsKeepTheirBytesAndSharedSetButtonsFollowAnyField)
{
    // The degree sign in code page 1252, and the captions' own spelling.
    Applied affixer("04.1 Affixer-T");
    EXPECT_EQ(affixer.model.text(1692), "card turner (in steps) to 180\xB0 position");
    Applied feeder("04.1 Card Feeder");
    EXPECT_EQ(feeder.model.text(1625), "Master for previous modul");
    Applied folder("04.1 Paper Pre Folder");
    // Only motor 5 of D4 is listed: Set 1687 comes with it, motor 4's edit does not.
    EXPECT_TRUE(folder.model.isEnabled(1685));
    EXPECT_TRUE(folder.model.isEnabled(1687));
    EXPECT_FALSE(folder.model.isEnabled(1684));
    // Dev 23 alone enables the D2 flag Set, not motor 1's.
    EXPECT_TRUE(folder.model.isEnabled(1688));
    EXPECT_FALSE(folder.model.isEnabled(1642));
    EXPECT_FALSE(folder.model.isEnabled(1640));
}

// 250 dots plus the five-letter key end exactly at character 255, and the key is found at index 2,
// its place in the table. One extra character pushes the key's last letter to 256, and nothing is
// found. The search is case sensitive, so neither all-capital nor all-lowercase text matches.
TEST(ModuleKeySearch, LooksAtTheFirst255CharactersOnly)
{
    const KeyTable& t = GlobalV3KeyTable();
    std::string text(250, '.');
    EXPECT_EQ(FindModuleEntry(t, text + "Omron"), 2);
    EXPECT_EQ(FindModuleEntry(t, text + "xOmron"), -1);
    EXPECT_EQ(FindModuleEntry(t, "OMRON omron"), -1);
}

// --- Editor choice ----------------------------------------------------------------------

TEST(EditorChoice, GenerationThenFirstKey)
{
    using E = ParameterEditorId;
    struct Row {
        const char* text;
        E editor;
    };
    for (const Row& r : {
             // The second character sets the generation: '4' and '5' use the V3 table, '3' the
             // earlier one. So "15" goes to V3 while "23" does not, and a missing second character
             // or one from 0x80 means earlier. Within the chosen table the first key in table
             // order decides. Text that matches no key falls back to CParGlobalV3Dlg or
             // CParGlobalDlg, as the lowercase "outputtransport" rows show.
             Row{"05.00 Outputtransport", E::CParGlobalV3ExitDlg},
             Row{"05.00 Outputtransport Chipcontact modul", E::CParGlobalV3ExitDlg},
             Row{"04.00 Chipcontact modul Multichip 9x", E::CParChip2V3Dlg},
             Row{"04.00 Multichip 9x", E::CParChip8V3Dlg},
             Row{"03.00 Multichip 9x", E::ParChip8Dlg},
             Row{"04.00 Multichip", E::CParGlobalV3Dlg},
             Row{"04.00 Card Labeler", E::CParCardLabelerV3Dlg},
             Row{"04.00 Sorter Meter", E::CParGlobalV3Dlg},
             Row{"23 Card Labeler 3", E::CParCardLabelerDlg},
             Row{"24 Card Labeler 3", E::CParCardLabelerV3Dlg},
             Row{"23 Card Labeler", E::CParGlobalDlg},
             Row{"33 Ombrel", E::CParOmbrelDlg},
             Row{"13 Outputtransport Chipcontact modul", E::CParChip2Dlg},
             Row{"13 Chipcontact modul Laser", E::CParChip2Dlg},
             Row{"13 Collector", E::CParGlobalExitDlg},
             Row{"13 SorvXn-line", E::CParLanvikCCDlg},
             Row{"13 Sorvxn-line", E::CParLanvikCCDlg},
             Row{"13 SorvanS", E::CParLanvikCCDlg},
             Row{"13 Lanvik-line", E::CParLanvikCCDlg},
             Row{"13 Longitudinaltransport", E::ParLanvikLongDlg},
             Row{"13 Traversetransport", E::CParGlobalDlg},
             Row{"13 Sorter Meter", E::CParCardLabelerDlg},
             Row{"15 outputtransport", E::CParGlobalV3Dlg},
             Row{"13 outputtransport", E::CParGlobalDlg},
             Row{"4", E::CParGlobalDlg}, // no second character: an earlier board
             Row{"", E::CParGlobalDlg},
             Row{"0\xC5 Outputtransport", E::CParGlobalExitDlg}, // codes from 0x80 count as earlier
         }) {
        EXPECT_EQ(SelectParameterEditor(r.text), r.editor) << r.text;
    }
}

} // namespace
