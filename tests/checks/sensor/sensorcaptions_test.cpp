// The caption tables: their structure, and identities with E2 flags to labels, lamp
// types and module types.
#include "moduletypes.h"
#include "sensorcaptions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Renders the captions' lamp types as one character per position, in the layout the cases below
// use. With the 36 positions they check, this gives four groups of eight and a final group of
// four, separated by single blanks.
std::string typeString(const SensorCaptions& c)
{
    std::string s;
    for (int p = 1; p <= kSensorPositions; ++p) {
        // A type value of 0, 1, 2 or 3 selects '-', 'y', 'g' or 'p', so the lookup relies on types
        // staying in that range.
        s += "-ygp"[c.types[p - 1]];
        // The blank goes after positions 8, 16, 24 and 32 but never after the last position, so
        // the string has no trailing blank.
        if (p % 8 == 0 && p < kSensorPositions) s += ' ';
    }
    return s;
}

// The parameter selects the table: true for later boards and false for generation 3, as the
// instance names below show.
class SensorCaptionTables : public ::testing::TestWithParam<bool> {};

TEST_P(SensorCaptionTables, EveryRowIsWellFormedAndReachable)
{
    const bool later = GetParam();
    const CaptionTable& table = SensorCaptionTable(later);
    // gtest streams the message only when the check fails, so front() is read only when errors
    // holds at least one entry.
    EXPECT_TRUE(table.errors.empty()) << table.errors.front();
    // The later table has 28 rows and the generation-3 table has 62.
    ASSERT_EQ(table.rows.size(), later ? 28u : 62u);

    for (size_t i = 0; i < table.rows.size(); ++i) {
        const CaptionRow& row = table.rows[i];
        SCOPED_TRACE("row " + std::to_string(row.order) + " " + row.key);
        // Orders run 1, 2, 3 and so on with no gap, matching each row's place in the table.
        EXPECT_EQ(row.order, static_cast<int>(i) + 1);
        // Only the last row stands for an identity without a key.
        EXPECT_EQ(row.key.empty(), i + 1 == table.rows.size());
        // A negative module type means the row keeps the current one. Any other value must index
        // the module name list and carry exactly that name.
        if (row.moduleType >= 0) {
            ASSERT_LT(row.moduleType, kModuleTypeCount);
            EXPECT_EQ(row.moduleName, g_ModuleNames[static_cast<size_t>(row.moduleType)]);
        }
        // Every row types all 36 positions. Positions 1 to 32 are never 'p'. Positions 33 to 36
        // are only '-' in generation 3, and '-' or 'p' in later tables.
        ASSERT_EQ(row.types.size(), 36u);
        for (int p = 1; p <= 36; ++p) {
            const char t = row.types[static_cast<size_t>(p - 1)];
            if (p <= 32)
                EXPECT_NE(t, 'p') << "position " << p;
            else
                EXPECT_TRUE(t == '-' || (later && t == 'p')) << "position " << p;
        }
        // A label may name a position at most once, within 1 to 36 for later tables and 1 to 32
        // for generation 3; insert() returns false for a repeat.
        std::set<int> positions;
        for (const auto& l : row.labels) {
            EXPECT_GE(l.position, 1);
            EXPECT_LE(l.position, later ? 36 : 32);
            EXPECT_TRUE(positions.insert(l.position).second) << "label " << l.position << " twice";
        }
        // A flag rule names an E2 flag from 1 to 14. It may only relabel or retype positions 1 to
        // 32, and only to '-', 'y' or 'g', so no flag can turn a lamp into 'p'.
        for (const auto& rule : row.flagRules) {
            EXPECT_GE(rule.flag, 1);
            EXPECT_LE(rule.flag, 14);
            for (const auto& l : rule.labels)
                EXPECT_TRUE(l.position >= 1 && l.position <= 32);
            for (const auto& t : rule.types) {
                EXPECT_TRUE(t.position >= 1 && t.position <= 32);
                EXPECT_NE(std::string("-yg").find(t.type), std::string::npos);
            }
        }
        // A key is reachable: no earlier key is part of it (the earlier one would always
        // win), and a refinement names a key found before it and contains it.
        if (row.key.empty()) continue;
        // Every key leads to its own row.
        EXPECT_EQ(&FindCaptionRow(table, "xx " + row.key + " xx"), &row);
        // A refinement must contain the key it refines, and that key must belong to an earlier
        // plain row, not to another refinement.
        if (!row.refines.empty()) {
            EXPECT_NE(row.key.find(row.refines), std::string::npos);
            bool parentBefore = false;
            for (size_t j = 0; j < i; ++j)
                parentBefore |= table.rows[j].refines.empty() && table.rows[j].key == row.refines;
            EXPECT_TRUE(parentBefore);
            continue;
        }
        // A plain row must not contain any earlier plain key. If "Sorter" stood before "Sorter
        // Meter", the identity "03.10 Sorter Meter" would match "Sorter" first. Refinements and
        // the keyless last row are skipped here.
        for (size_t j = 0; j < i; ++j) {
            const CaptionRow& earlier = table.rows[j];
            if (earlier.key.empty() || !earlier.refines.empty()) continue;
            EXPECT_EQ(row.key.find(earlier.key), std::string::npos) << "hidden by \"" << earlier.key << "\"";
        }
    }
}

// The name function gives the instances the suffixes Later and Generation3 in place of plain
// indices.
INSTANTIATE_TEST_SUITE_P(Tables, SensorCaptionTables, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Later" : "Generation3");
                         });

// Comparing whole vectors checks order as well as coverage. The later defaults must name positions
// 9 to 36 in turn, each once, and the generation-3 signals exactly 9 to 12.
TEST(SensorCaptionDefaults, CoverTheirPositionsOnce)
{
    std::vector<int> later, gen3;
    for (const auto& l : SensorLaterDefaults())
        later.push_back(l.position);
    for (const auto& l : SensorGeneration3Signals())
        gen3.push_back(l.position);
    std::vector<int> want;
    for (int p = 9; p <= 36; ++p)
        want.push_back(p);
    EXPECT_EQ(later, want);
    EXPECT_EQ(gen3, (std::vector<int>{9, 10, 11, 12}));
}

// Each of the first four rows differs from the well-formed fifth in one place: a type string of
// only eight characters, a label "2" without text, a flag clause with nothing after "set:", and a
// type character 'q'. Each adds one error and is left out, so only row E remains.
TEST(SensorCaptionReader, RejectsRowsItCannotRead)
{
    const CaptionTable t = ParseCaptionTable(
        "| 1 | \"A\" | 0 \"Feeder\" | yyyy ---- | none |\n"
        "| 2 | \"B\" | 0 \"Feeder\" | yyyyyyyy gggg---- -------- -------- ---- | 1 \"x\"; 2 |\n"
        "| 3 | \"C\" | 0 \"Feeder\" | yyyyyyyy gggg---- -------- -------- ---- | 1 \"x\". With E2 flag 5 "
        "set: |\n"
        "| 4 | \"D\" | 0 \"Feeder\" | yyyyyyyy gggg---- -------- -------- ---q | none |\n"
        "| 5 | \"E\" | 0 \"Feeder\" | yyyyyyyy gggg---- -------- -------- ---- | 1 \"x\" |\n");
    EXPECT_EQ(t.errors.size(), 4u);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].key, "E");
}

// One identity to look up, the generation and flags to look it up with, and what the captions must
// hold afterwards.
struct CaptionCase {
    const char* name;
    std::string identity;
    bool later;
    std::vector<int> flags;
    int moduleType; // -1: keeps
    std::string types;
    std::vector<CaptionLabel> labels; // a few positions to check
    // Whether the fifth column's controls must be shown; every later-generation case below expects
    // true and every generation-3 case expects false.
    bool column5;
};
// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SensorCaptionRows : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(SensorCaptionRows, LabelAndTypeTheLamps)
{
    const CaptionCase& c = GetParam();
    // Flag n sets bit n - 1, so the flags {4, 9} give 0x8 | 0x100 = 0x108.
    E2Flags flags = 0;
    for (int f : c.flags)
        flags |= static_cast<E2Flags>(1u << (f - 1));
    const SensorCaptions caps = ApplySensorCaptions(c.identity, c.later, flags);
    EXPECT_EQ(caps.moduleType, c.moduleType);
    EXPECT_EQ(typeString(caps), c.types);
    // Only the positions a case lists are compared. labels is indexed from zero, so position 1 is
    // labels[0].
    for (const auto& l : c.labels)
        EXPECT_EQ(caps.labels[static_cast<size_t>(l.position - 1)], l.text) << l.position;
    EXPECT_EQ(caps.column5Visible, c.column5);
}

// Flags act only where a row names them. Sorter3Flag3 and Sorter3NoFlags share an identity: flag 3
// turns positions 9 and 17 into 'y' and relabels 9 from "signal 1 from prev. module" to "RU4000
// entrance sensor". In SorterMeter3Flag5, flag 5 keeps the types but relabels position 8 as "cover
// switch".
INSTANTIATE_TEST_SUITE_P(
    Identities, SensorCaptionRows,
    ::testing::Values(
        // The shorter key comes first.
        CaptionCase{"ChipcontactLaser3",
                    "03.10 Chipcontact modul Laser",
                    false,
                    {},
                    2,
                    "yyyy---- gggg---- -------- -------- ----",
                    {{1, "card transport sensor 1 (entrance)"},
                     {5, "sensor 5"},
                     {9, "signal 1 from prev. module"},
                     {12, "signal 2 from next module"},
                     {13, "sensor 13"}},
                    false},
        CaptionCase{"SorterMeter3",
                    "03.10 Sorter Meter",
                    false,
                    {},
                    28,
                    "yyy----y gggg---- -------- -------- ----",
                    {{8, "thickness measure sensor"}, {4, "sensor 4"}},
                    false},
        CaptionCase{"SorterMeter3Flag5",
                    "03.10 Sorter Meter",
                    false,
                    {5},
                    28,
                    "yyy----y gggg---- -------- -------- ----",
                    {{8, "cover switch"}},
                    false},
        CaptionCase{"Sorter2Flags",
                    "03.10 Sorter 2",
                    false,
                    {4, 9},
                    28,
                    "yyyy-yy- gggg---- -------- -------- ----",
                    {{6, "init sensor belt"}, {7, "Reset button"}, {8, "sensor 8"}},
                    false},
        CaptionCase{
            "Sorter3Flag3",
            "03.10 Sorter",
            false,
            {3},
            28,
            "yyyyy--- yggg---- y------- -------- ----",
            {{5, "flap in upper position"}, {9, "RU4000 entrance sensor"}, {17, "envelope under scanner"}},
            false},
        CaptionCase{"Sorter3NoFlags",
                    "03.10 Sorter",
                    false,
                    {},
                    28,
                    "yyyyy--- gggg---- -------- -------- ----",
                    {{9, "signal 1 from prev. module"}, {17, "sensor 17"}},
                    false},
        // The last-row default keeps the generation's defaults and sets "Unknown".
        CaptionCase{"TestLater",
                    "04.10 Test board",
                    true,
                    {},
                    46,
                    "yyyyyyyy ggggggyy yyyyyyyy yyyyyyyy pppp",
                    {{1, "sensor 1"},
                     {9, "signal 1 from prev. module"},
                     {16, "decoupled signal 2"},
                     {17, "24V sensor 1 npn"},
                     {32, "sensor 16"},
                     {33, "push button red"},
                     {36, "push button yellow"}},
                    true},
        CaptionCase{"AmpelKeepsModuleType",
                    "03.10 Ampel",
                    false,
                    {},
                    -1,
                    "yyyyyyyy gggggggg yyyyyy-- -------- ----",
                    {{22, "J21 / P0"}},
                    false},
        CaptionCase{"NoKey3",
                    "03.10 nothing known",
                    false,
                    {},
                    46,
                    "yyyyyyyy ggggyyyy yyyyyyyy yyyyyyyy ----",
                    {{1, "sensor 1"}, {10, "signal 2 from prev. module"}, {33, "sensor 33"}},
                    false},
        CaptionCase{"NoKeyLater",
                    "04.10 nothing known",
                    true,
                    {},
                    46,
                    "yyyyyyyy ggggggyy yyyyyyyy yyyyyyyy pppp",
                    {{13, "signal 1 from 3rd module"}, {25, "sensor 9"}},
                    true},
        CaptionCase{"CardFeeder2Later",
                    "04.10 Card Feeder 2",
                    true,
                    {5},
                    0,
                    "y-y-yy-- gggggg-- -------- -------- -p--",
                    {{6, "stack cards present"}, {34, "button start feeder"}, {33, "push button red"}},
                    true},
        CaptionCase{"CardFeederLater",
                    "04.10 Card Feeder",
                    true,
                    {},
                    0,
                    "yyy-y--- gggggg-- -------- -------- -p--",
                    {{6, "sensor 6"}},
                    true},
        CaptionCase{"CardFeederMultiWins",
                    "04.10 Card Feeder Multi 2",
                    true,
                    {5},
                    0,
                    "yyy--y-- gggggg-- -------- -------- ----",
                    {{4, "feeder separation init sensor"}},
                    true},
        CaptionCase{"SheetFlipOver3",
                    "03.10 Sheet Flip-Over 2",
                    false,
                    {},
                    9,
                    "yyyyyyyy gggg--y- -------- -------- ----",
                    {{15, "switch button flip / no flip"}},
                    false},
        CaptionCase{"Labeler3Flags",
                    "03.10 Labeler",
                    false,
                    {9, 10, 11, 5},
                    20,
                    "yyy-y--y ggggyyyy -------- -------- ----",
                    {{15, "roll-up sensor right"}, {18, "label sensor left"}},
                    false},
        CaptionCase{"Retransfer3Flag4",
                    "03.10 Retransfer",
                    false,
                    {4},
                    8,
                    "yyyyyyy- gggg---- -------- -------- ----",
                    {{5, "retransfer entrance"}, {8, "sensor lift exit"}},
                    false},
        // Empty labels and a trailing blank are the board's texts as they are.
        CaptionCase{"LanvikTexts",
                    "03.10 Lanvik",
                    false,
                    {},
                    33,
                    "yyyyyy-- yyyyggyy yyy-ggy- -------- ----",
                    {{17, ""}, {19, ""}, {20, "sensor 20"}, {24, "foil sensor line 2 "}},
                    false},
        CaptionCase{
            "EnveloperLater",
            "04.10 Enveloper",
            true,
            {},
            26,
            "yyyyyyyy gggggg-- yyyy---- -------- ppp-",
            {{15, "start/stop button"}, {4, "init chain envelope transpor"}, {36, "push button yellow"}},
            true},
        // Flags a row does not name change nothing.
        CaptionCase{"UnnamedFlagIgnored",
                    "04.10 Inspection",
                    true,
                    {1, 2, 3, 14},
                    31,
                    "yyyyy--- gggggg-- -------- -------- ----",
                    {{5, "init bedstop"}},
                    true}),
    [](const ::testing::TestParamInfo<CaptionCase>& p) { return std::string(p.param.name); });

} // namespace
