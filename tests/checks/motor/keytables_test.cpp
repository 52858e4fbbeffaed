// The module key tables: which identity names which lines, marks them in use and
// disables which buttons; and rules that every table and button table must keep.
#include "motortestsupport.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Lines = std::set<int>;

// A button and the label text it must show once the check has started.
struct Label {
    uint16_t button;
    const char* text;
};

// One identity fed to one dialog, with the exact sets of lines it must relabel and disable.
struct KeyCase {
    const char* name;
    // Called both to start the check and to read the profile's preset state range.
    const MotorCheckProfile& (*profile)();
    // A std::string, unlike the other tables' const char*, so cases can be built as kDate plus a
    // suffix.
    std::string identity;
    Lines relabelled; // lines with any label changed
    Lines disabled;   // lines whose buttons are disabled
    // Only these buttons have their text compared; every other line is checked only through the
    // relabelled set.
    std::vector<Label> labels;
    Lines notInUse = {}; // lines checked to be out of use (besides the general rule)
};
// Prints only the case name, so gtest failure output stays short.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// The lines whose label differs from the default, and those whose buttons are disabled.
Lines relabelledLines(const MotorCheck& c)
{
    // Compares each row's current label with its own default; a direction line has two rows, and
    // either one differing puts the line in the set once.
    Lines out;
    for (size_t r = 0; r < c.rowCount(); ++r)
        if (c.view(r).label != c.row(r).defaultLabel) out.insert(c.row(r).line);
    return out;
}

// A line lands here if any of its rows is disabled.
Lines disabledLines(const MotorCheck& c)
{
    Lines out;
    for (size_t r = 0; r < c.rowCount(); ++r)
        if (!c.view(r).enabled) out.insert(c.row(r).line);
    return out;
}

// Both ends are included: range(1, 3) is {1, 2, 3}; a > b gives an empty set.
Lines range(int a, int b)
{
    Lines out;
    for (int i = a; i <= b; ++i)
        out.insert(i);
    return out;
}

// Takes the set by value, so the caller's set is left untouched and the copy is returned without
// the given lines.
Lines without(Lines all, const Lines& gone)
{
    for (int l : gone)
        all.erase(l);
    return all;
}

const std::string kDate = "01.00 - 01.01.1999 "; // holds none of the one-digit keys 2, 4, 5

// Each case expects exact sets, so empty sets mean no label changed and no button disabled. In the
// 255 cases kDate is 19 characters long: 19 + 240 puts "Card Feeder" at index 259, past the
// searched part, while 19 + 225 puts it at index 244, ending exactly at character 255.
const std::vector<KeyCase> kKeyCases{
    // Generation 1.
    {"G1CardFeeder2N",
     Gen1MotorProfile,
     kDate + "Card Feeder 2N",
     {7, 8, 11, 18, 21},
     {9, 10, 16, 17, 19, 20},
     {{2187, "LED green"},
      {2188, "LED red"},
      {2226, "card transport cw"},
      {2227, "card transport ccw"},
      {2181, "M01: DC-MOTOR 1 (uni-dir.)"}}},
    {"G1CardFeeder2",
     Gen1MotorProfile,
     kDate + "Card Feeder 2",
     {1, 2, 7, 8, 11, 18},
     {9, 10, 16, 17},
     {{2182, "clutch"}, {2217, "separator cw"}}},
    {"G1CardFeeder4BeforeOthers",
     Gen1MotorProfile,
     kDate + "Card Feeder 4 Card Feeder 2",
     {6, 11, 18, 21},
     {9, 10, 16, 17, 19, 20},
     {{2186, "sparation restart signal"}}},
    {"G1CardFeeder",
     Gen1MotorProfile,
     kDate + "Card Feeder",
     {1, 2, 7, 8, 9},
     {11},
     {{2191, "card transport (new) ccw"}}},
    {"G1ChipLaserBeforeChip",
     Gen1MotorProfile,
     kDate + "Chipcontact modul Laser",
     {1, 2, 8, 11, 18, 21},
     {9, 10, 16, 17, 19, 20},
     {{2227, "flipover transport motor ccw"}}},
    {"G1OmronEndsSearch", Gen1MotorProfile, kDate + "Omron Card Labeler", {}, {}, {}},
    {"G1EvolisEndsSearch", Gen1MotorProfile, kDate + "Evolis Card Labeler", {}, {}, {}},
    {"G1TraverseEndsSearch", Gen1MotorProfile, kDate + "Traversetransport Sarno", {}, {}, {}},
    {"G1FolderBlankTwo",
     Gen1MotorProfile,
     kDate + "Folder 2",
     {1, 2, 3, 4, 6, 7, 8, 11, 19},
     {9, 10, 20, 21},
     {{2220, "sheet eject support cw"}}},
    {"G1Folder2", Gen1MotorProfile, kDate + "Folder2", {1, 2, 3, 4, 5, 6, 7, 8, 11, 21}, {9, 10, 19, 20}, {}},
    {"G1CardStackerIsStacker",
     Gen1MotorProfile,
     kDate + "Card Stacker",
     {1, 2, 3},
     {},
     {{2181, "lifter"}, {2183, "solenoid bedstop"}}},
    {"G1OutputtransportWith5And4",
     Gen1MotorProfile,
     "05.14 - 01.01.1999 Outputtransport",
     {1, 4, 5, 7, 8, 11, 18},
     {9, 10, 16, 17},
     {{2181, "solenoid reject lid"},
      {2197, "reject lid ccw"},
      {2185, "start barcode right (only inspection"}}},
    {"G1Outputtransport", Gen1MotorProfile, kDate + "Outputtransport", {4, 5, 8, 18}, {16, 17}, {}},
    {"G1LongitudinalWith2",
     Gen1MotorProfile,
     "01.00 - 01.01.2019 Longitudinaltransport",
     {7, 8, 11, 18},
     {9, 10, 16, 17},
     {{2188, "LED switch sheet format US letter/US Legal"}}},
    {"G1Longitudinal", Gen1MotorProfile, kDate + "Longitudinaltransport", {11, 18}, {9, 10, 16, 17}, {}},
    {"G1Multichip3Alone",
     Gen1MotorProfile,
     kDate + "Multichip3 9x",
     {3, 4, 11, 18, 19, 20},
     {9, 10, 16, 17},
     {{2183, "input signal for chip contact station"},
      {2221, "lift entrance transport (ccw)"},
      {2196, "lift entrance cw (down)"}}},
    {"G1MultichipAlone",
     Gen1MotorProfile,
     kDate + "Multichip 9x",
     {1, 2, 3, 4, 5, 6, 7, 8, 11, 18},
     {9, 10, 16, 17},
     {{2183, "lift entrance transport on/off"}}},
    {"G1MultichipBoth",
     Gen1MotorProfile,
     kDate + "Multichip 9x Multichip3 9x",
     {1, 2, 3, 4, 5, 6, 7, 8, 11, 18, 19, 20},
     {9, 10, 16, 17},
     {{2183, "lift entrance transport on/off"}}},
    {"G1LabelerHub",
     Gen1MotorProfile,
     kDate + "Labeler-HUB",
     {9, 14, 16},
     {11, 18},
     {{2204, "labeler (not) in lower position"}},
     {12, 13, 15}},
    {"G1SorterMeter", Gen1MotorProfile, kDate + "Sorter Meter", {11}, {9, 10}, {}},
    {"G1Sorter2",
     Gen1MotorProfile,
     kDate + "Sorter 2",
     {1, 2, 3, 4, 11, 18},
     {9, 10, 16, 17},
     {{2182, "solenoid lifter"}, {2218, "belt ccw"}}},
    {"G1Sorter",
     Gen1MotorProfile,
     kDate + "Sorter",
     {1, 2, 11, 18},
     {9, 10, 16, 17},
     {{2182, "clutch RU4000 (only first modul)"}, {2217, "flap cw"}}},
    {"G1Collector4",
     Gen1MotorProfile,
     kDate + "Collector 4",
     {1, 3, 4, 11, 18, 21},
     {9, 10, 16, 17, 19, 20},
     {{2227, "outputtransport ccw"}, {2182, "M02: DC-MOTOR 2 (uni-dir.)"}, {2218, "sheet belt logitudinal"}}},
    {"G1CardBufferV4",
     Gen1MotorProfile,
     kDate + "Card Buffer 6x V4",
     {3, 11, 18, 21},
     {9, 10, 16, 17, 19, 20},
     {{2181, "M01: DC-MOTOR 1 (uni-dir.)"}, {2226, "card transport exit cw"}}},
    {"G1FlipOverS",
     Gen1MotorProfile,
     kDate + "Flip-Over S",
     {7, 18, 21},
     {9, 10, 16, 17, 19, 20},
     {{2187, "Flip Button LED"}},
     {8}},
    {"G1NoKey", Gen1MotorProfile, kDate + "Test", {}, {}, {}},
    // A key that starts only after the 255th character is not searched.
    {"G1KeyBeyond255", Gen1MotorProfile, kDate + std::string(240, 'x') + "Card Feeder", {}, {}, {}},
    {"G1KeyWithin255",
     Gen1MotorProfile,
     kDate + std::string(225, 'x') + "Card Feeder",
     {1, 2, 7, 8, 9},
     {11},
     {}},

    // Generation 3.
    {"V3CardFeederMulti",
     V3MotorProfile,
     kDate + "Card Feeder Multi",
     {7, 8, 21, 22, 23},
     {11, 12, 13, 14, 15, 16},
     {{2229, "feeder output transport cw"}}},
    {"V3CardFeeder2",
     V3MotorProfile,
     kDate + "Card Feeder 2",
     {7, 8, 11, 13, 23},
     {12, 14, 15, 16, 21, 22},
     {{2233, "card opener ccw"}}},
    {"V3CardFeeder",
     V3MotorProfile,
     kDate + "Card Feeder",
     {7, 8, 11, 13},
     {12, 14, 21, 22},
     {{2232, "M23: ST-MOTOR 3 (cw)"}}},
    {"V3AffixerT",
     V3MotorProfile,
     kDate + "Affixer-T",
     {1, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25},
     {11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
     {{2185, "fans air cuction"}}},
    {"V3PaperPreFolder", V3MotorProfile, kDate + "Paper Pre Folder", {1, 22, 28}, {13, 14}, {}},
    {"V3InputtransportTrav",
     V3MotorProfile,
     kDate + "Inputtransport Trav",
     {1, 2, 3, 5, 6, 9, 21, 22, 23},
     {11, 12, 13, 14, 15, 16},
     {{2233, "belt longintudinal ccw"}}},
    {"V3Multichip",
     V3MotorProfile,
     kDate + "Multichip 9x",
     {3, 4, 15, 16, 21, 22, 24, 25},
     {11, 12, 13, 14, 17, 18, 19, 20, 23},
     {{2236, "ard transport lift right ccw (new)"}}},
    {"V3FetLeavesM24",
     V3MotorProfile,
     kDate + "FET",
     {4, 5, 10, 11, 13, 15, 17, 37, 38},
     {12, 14, 16, 18, 21, 22, 23, 25},
     {}},
    {"V3SealerLed",
     V3MotorProfile,
     kDate + "Sealer",
     {1, 2, 3, 4, 21, 22, 23, 24, 28},
     {11, 12, 13, 14, 15, 16, 17, 18},
     {{2246, "LED button sealing / not sealing"}, {2249, "M29: LED ext. Button 4"}},
     {29}},
    {"V3Inserter",
     V3MotorProfile,
     kDate + "Inserter",
     {21, 22, 23, 24, 28},
     {11, 12, 13, 14, 15, 16, 17, 18},
     {{2230, "insert transport ccw"}}},
    {"V3NoKey", V3MotorProfile, kDate + "Test", {}, {}, {}},

    // The card-mailing machine's controller.
    {"OmbrixOmbrel",
     OmbrixMotorProfile,
     kDate + "Ombrel",
     range(1, 36),
     {},
     {{1844, "affixing solenoid cooler fan 1"},
      {1845, "affixing solenoid cooler fan 1"},
      {1903, "card transport affixer (ccw)"},
      {1878, "feeder signal 2 to reader modul"},
      {1901, "red error LED"}},
     {3, 4, 9, 12, 25, 26, 29, 30, 31, 32, 33, 34, 35}},
    {"OmbrixWithoutKey",
     OmbrixMotorProfile,
     kDate + "Ombrix",
     {},
     {},
     {{1901, "M36: DC-MOTOR 24 (unidir.)"}}},
};

class KeyTable : public MotorFixture, public ::testing::WithParamInterface<KeyCase> {};

// Checks labels, disabled buttons and the in-use flags that follow from them, against the case's
// sets.
TEST_P(KeyTable, NamesMarksAndDisables)
{
    const KeyCase& c = GetParam();
    identity = c.identity;
    auto check = started(c.profile());
    // Read directly from the profile to get the preset state range the dialog starts with.
    const MotorCheckProfile& p = c.profile();

    // Kept, because the in-use expectation below is derived from the same set.
    const Lines relabelled = relabelledLines(*check);
    EXPECT_EQ(relabelled, c.relabelled);
    EXPECT_EQ(disabledLines(*check), c.disabled);
    for (const auto& l : c.labels)
        EXPECT_EQ(check->view(rowOf(*check, l.button)).label, l.text) << l.button;

    // A named line is in use in each direction; a line not named keeps its start flag.
    for (size_t r = 0; r < check->rowCount(); ++r) {
        const auto& b = check->row(r);
        // Both ends of the range count as preset, so firstStartOn and lastStartOn are themselves
        // preset indexes.
        const bool preset = b.stateIndex >= p.firstStartOn && b.stateIndex <= p.lastStartOn;
        // In use if named or preset, unless the case lists the line as released. For Labeler-HUB
        // the key names 9, 14 and 16, and notInUse holds 12, 13 and 15, so of the lines that start
        // Black without a key only 14 stays in use.
        const bool expected = !c.notInUse.count(b.line) && (relabelled.count(b.line) || preset);
        // The flag is compared as a bool, so any non-zero value counts as in use.
        EXPECT_EQ(g_MotorLineUsed[b.stateIndex] != 0, expected) << "line " << int(b.line);
    }
}

// gtest needs these names unique and made of letters, digits and underscores, which the case names
// keep.
INSTANTIATE_TEST_SUITE_P(Motor, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& p) {
                             return std::string(p.param.name);
                         });

// An identity and the full grouping of the dialog's lines by the picture they show right after
// start.
struct StartPictures {
    const char* name;
    const MotorCheckProfile& (*profile)();
    std::string identity;
    std::map<Lamp, Lines> lamps; // every line of the dialog, by its start picture
};
void PrintTo(const StartPictures& c, std::ostream* os)
{
    *os << c.name;
}

// A line with two rows is inserted under each row's picture, so cw and ccw rows that disagree put
// the line in two groups and fail the map comparison.
class StartPictureTable : public MotorFixture, public ::testing::WithParamInterface<StartPictures> {};

// The start pictures follow the start state and the in-use flag; every text matches the
// state.
TEST_P(StartPictureTable, PicturesByStateAndUse)
{
    // Takes the parameter by reference; the vector of cases outlives each test.
    const StartPictures& c = GetParam();
    identity = c.identity;
    auto check = started(c.profile());
    std::map<Lamp, Lines> lamps;
    for (size_t r = 0; r < check->rowCount(); ++r) {
        // Groups lines by the picture each row shows; the map keeps one sorted set per picture.
        lamps[check->view(r).picture].insert(check->row(r).line);
        const bool on = g_MotorLineState[check->row(r).stateIndex] != 0;
        // The text must match the stored state for each row, whatever picture the in-use flag
        // gives it.
        EXPECT_EQ(check->view(r).text, DriverLineText(check->row(r).kind, on));
    }
    EXPECT_EQ(lamps, c.lamps);
}

INSTANTIATE_TEST_SUITE_P(
    Motor, StartPictureTable,
    ::testing::Values(StartPictures{"G1NoKey",
                                    Gen1MotorProfile,
                                    kDate + "Test",
                                    {{Lamp::Black, range(12, 15)},
                                     {Lamp::GreyMinus, without(range(1, 24), range(12, 15))}}},
                      StartPictures{"G1LabelerHub",
                                    Gen1MotorProfile,
                                    kDate + "Labeler-HUB",
                                    {{Lamp::Black, {14}},
                                     {Lamp::Red, {9, 16}},
                                     {Lamp::GreyMinus, without(range(1, 24), {9, 14, 16})}}},
                      StartPictures{"OmbrixOmbrel",
                                    OmbrixMotorProfile,
                                    kDate + "Ombrel",
                                    {{Lamp::Black, range(17, 24)},
                                     {Lamp::GreyMinus, {3, 4, 9, 12, 25, 26, 29, 30, 31, 32, 33, 34, 35}},
                                     {Lamp::Red, {1, 2, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 27, 28, 36}}}},
                      StartPictures{"OmbrixNoKey",
                                    OmbrixMotorProfile,
                                    kDate + "Test",
                                    {{Lamp::Black, range(17, 24)},
                                     {Lamp::GreyMinus, without(range(1, 36), range(17, 24))}}},
                      StartPictures{"V3NoKey",
                                    V3MotorProfile,
                                    kDate + "Test",
                                    {{Lamp::Green, range(31, 36)},
                                     {Lamp::GreyMinus, without(range(1, 38), range(30, 36))}}},
                      StartPictures{"OmbrelNone", OmbrelMotorProfile, "", {{Lamp::None, range(1, 38)}}}),
    [](const ::testing::TestParamInfo<StartPictures>& p) { return std::string(p.param.name); });

// ---- Rules over every table ----

size_t searchCount(const ModuleKeyTable& t)
{
    // Counts the strings a search can try: every key of every entry, plus each refinement that has
    // a key; refinements with a null key add nothing.
    size_t n = 0;
    for (const auto& e : t) {
        n += e.keys.size();
        for (const auto& r : e.refinements)
            n += r.key ? 1 : 0;
    }
    return n;
}

// Structural rules every dialog's button table must keep, checked for all profiles in turn.
TEST(MotorTables, ButtonTablesAreConsistent)
{
    for (const MotorCheckProfile* p : AllMotorProfiles()) {
        SCOPED_TRACE(p->name);
        std::set<uint16_t> ids, labelIds;
        std::set<int> indexes;
        std::map<int, std::vector<const DriverLineButton*>> byLine;
        for (const auto& b : p->buttons) {
            // set::insert returns false in second for a value already present, which flags the
            // duplicate.
            EXPECT_TRUE(ids.insert(b.buttonId).second) << "button id twice: " << b.buttonId;
            EXPECT_TRUE(indexes.insert(b.stateIndex).second) << "state index twice: " << int(b.stateIndex);
            // A label id of zero means no label, so only non-zero ids must be distinct.
            if (b.labelId) {
                EXPECT_TRUE(labelIds.insert(b.labelId).second) << "label id twice: " << b.labelId;
            }
            // Lines run from 1 to 38, the range the range(1, 38) groups above also use.
            EXPECT_GE(b.line, 1);
            EXPECT_LE(b.line, 38);
            // Every state the dialog uses is reset at its start.
            EXPECT_LT(int(b.stateIndex), p->clearedEntries);
            // A default label must be non-empty, since relabelledLines compares view labels
            // against it.
            EXPECT_NE(std::string(b.defaultLabel), "");
            byLine[b.line].push_back(&b);
        }
        // A line with one row is a plain or level line with no partner: partnerIndex -1 and
        // partnerId 0.
        for (const auto& [line, rows] : byLine) {
            SCOPED_TRACE("line " + std::to_string(line));
            if (rows.size() == 1) {
                EXPECT_TRUE(rows[0]->kind == LINE_PLAIN || rows[0]->kind == LINE_LEVEL);
                EXPECT_EQ(rows[0]->partnerIndex, -1);
                EXPECT_EQ(rows[0]->partnerId, 0);
                continue;
            }
            // ASSERT stops the whole test body on failure, so later profiles go unchecked once a
            // line has other than one or two rows.
            ASSERT_EQ(rows.size(), 2u);
            // The two rows may come in either table order; cw is whichever row has LINE_CW.
            const DriverLineButton* cw = rows[0]->kind == LINE_CW ? rows[0] : rows[1];
            const DriverLineButton* ccw = rows[0]->kind == LINE_CW ? rows[1] : rows[0];
            ASSERT_EQ(cw->kind, LINE_CW);
            ASSERT_EQ(ccw->kind, LINE_CCW);
            // Partners point at each other, by button and by state.
            EXPECT_EQ(cw->partnerId, ccw->buttonId);
            EXPECT_EQ(ccw->partnerId, cw->buttonId);
            EXPECT_EQ(cw->partnerIndex, ccw->stateIndex);
            EXPECT_EQ(ccw->partnerIndex, cw->stateIndex);
        }
        // The preset lines are buttons of the dialog.
        for (int i = p->firstStartOn; i >= 0 && i <= p->lastStartOn; ++i)
            EXPECT_TRUE(indexes.count(i)) << i;
        // The layout shows every line once.
        std::map<int, int> shown;
        // Counts how many times each line appears across all layout groups.
        for (const auto& g : p->layout)
            for (uint8_t l : g.lines)
                ++shown[l];
        // operator[] adds a missing line with count 0, so a line with buttons but absent from the
        // layout fails here.
        for (const auto& [line, rows] : byLine)
            EXPECT_EQ(shown[line], 1) << "line " << line;
        // After the loop above shown holds every line with buttons, so equal sizes mean the layout
        // names no line that has no button.
        EXPECT_EQ(shown.size(), byLine.size());
    }
}

// Checks each key table against its dialog's buttons, and that the search order lets every key be
// found.
TEST(MotorTables, KeyTablesNameExistingLinesAndEveryKeyIsReachable)
{
    for (const MotorCheckProfile* p : AllMotorProfiles()) {
        // Profiles without a key table have nothing to check here.
        if (!p->keys) continue;
        SCOPED_TRACE(p->name);
        std::map<int, DriverLineKind> kindOf;
        for (const auto& b : p->buttons)
            kindOf[b.line] = b.kind == LINE_CCW ? LINE_CW : b.kind;
        auto exists = [&](int line) { return kindOf.count(line) == 1; };
        // An ASSERT in this lambda returns from the lambda only, so a bad name stops checking that
        // list while the test goes on.
        auto checkNames = [&](const std::vector<LineName>& names) {
            for (const auto& n : names) {
                ASSERT_TRUE(exists(n.line)) << "line " << int(n.line);
                ASSERT_NE(n.text, nullptr);
                // A line with direction has a text per direction, other lines exactly one.
                EXPECT_EQ(n.ccw != nullptr, kindOf[n.line] == LINE_CW) << "line " << int(n.line);
            }
        };
        const ModuleKeyTable& table = *p->keys;
        for (size_t i = 0; i < table.size(); ++i) {
            const auto& e = table[i];
            SCOPED_TRACE("entry " + std::to_string(i + 1));
            // An entry with no key could never be found.
            ASSERT_FALSE(e.keys.empty());
            checkNames(e.named);
            for (uint8_t l : e.disabled)
                EXPECT_TRUE(exists(l)) << int(l);
            for (uint8_t l : e.released)
                EXPECT_TRUE(exists(l)) << int(l);
            for (const auto& r : e.refinements) {
                checkNames(r.named);
                for (uint8_t l : r.disabled)
                    EXPECT_TRUE(exists(l)) << int(l);
                // A refinement may withdraw only lines its own entry names.
                for (uint8_t l : r.withdrawn) {
                    const bool namedByEntry = std::any_of(e.named.begin(), e.named.end(),
                                                          [&](const LineName& n) { return n.line == l; });
                    EXPECT_TRUE(namedByEntry) << "withdrawn line " << int(l) << " is not named by its entry";
                }
            }
            // No key is hidden behind an earlier one that it contains.
            for (const char* key : e.keys) {
                // An empty key would occur in every identity.
                ASSERT_NE(std::string(key), "");
                // An earlier key contained in this one would match first. "Card Feeder 2" after
                // "Card Feeder" fails here, so longer keys must come earlier, as the Card Feeder 4
                // case relies on.
                for (size_t j = 0; j < i; ++j)
                    for (const char* earlier : table[j].keys)
                        EXPECT_EQ(std::string(key).find(earlier), std::string::npos)
                            << "\"" << key << "\" is never reached: \"" << earlier << "\" comes first";
            }
        }
    }
    // Pins the table sizes: Gen1 has 49 entries yielding 60 search strings through multi-key
    // entries and keyed refinements.
    EXPECT_EQ(Gen1MotorProfile().keys->size(), 49u);
    EXPECT_EQ(searchCount(*Gen1MotorProfile().keys), 60u);
    EXPECT_EQ(V3MotorProfile().keys->size(), 26u);
    EXPECT_EQ(searchCount(*V3MotorProfile().keys), 27u);
    // The Ombrix table has a single entry, the one that names all 36 lines for "Ombrel".
    EXPECT_EQ(OmbrixMotorProfile().keys->size(), 1u);
}

TEST(MotorTables, DialogSizes)
{
    EXPECT_EQ(Gen1MotorProfile().buttons.size(), 33u);
    EXPECT_EQ(OmbrelMotorProfile().buttons.size(), 44u);
    EXPECT_EQ(OmbrixMotorProfile().buttons.size(), 40u);
    EXPECT_EQ(V3MotorProfile().buttons.size(), 52u);
}

} // namespace
