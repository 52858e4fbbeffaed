// The card labeler, two-chip, multichip and output editors on the editor engine: their
// module keys, what their packed registers read and send, and their parameter sheets.
#include "cardlabelerv3.h"
#include "chip2v3.h"
#include "chip8v3.h"
#include "editormodel.h"
#include "gen3testing.h"
#include "globalv3exit.h"
#include "moduletypes.h"
#include "parametersheet.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace gen3testing;

// An editor after its key table has been applied to a release text, reached by control ids.
class Editor : public KeyedEditor {
public:
    using KeyedEditor::KeyedEditor;
    // Builds one block per page, code 'C' for integer registers and 'B' for flag and speed
    // registers, and decodes the integer page first. An empty list is skipped, so that page keeps
    // what the editor already holds.
    void read(const Records& integer, const Records& flagSpeed = {})
    {
        for (auto [page, code, records] :
             {std::tuple{Page::Integer, 'C', integer}, {Page::FlagSpeed, 'B', flagSpeed}}) {
            if (records.empty()) continue;
            const Bytes block = plainBlock(code, records);
            model.decodePage(page, block.data(), static_cast<uint32_t>(block.size()));
        }
    }
    // The field of an edit, check box or radio button.
    int field(int control) const
    {
        // Searches the fields in order and returns the first whose own control, or any of whose
        // radios, matches. Every radio of a group therefore leads to the same field, whose value
        // is the chosen radio's index.
        const auto& fields = model.description().fields;
        for (size_t f = 0; f < fields.size(); ++f) {
            const auto& radios = fields[f].radios;
            if (fields[f].control == control ||
                std::find(radios.begin(), radios.end(), control) != radios.end())
                return static_cast<int>(f);
        }
        // An unknown control is a non-fatal failure. Field 0 is returned so the test goes on, but
        // any value read or written then belongs to field 0.
        ADD_FAILURE() << "no field for control " << control;
        return 0;
    }
    // Both go through field(), so get on any radio returns the group's choice: -1 before one is
    // made, as OutputRead shows.
    int64_t get(int control) const { return model.value(field(control)); }
    void put(int control, int64_t v) { model.setValue(field(control), v); }
};

// ------------------------------------------------------------------ module key tables

struct KeyRow {
    // Used as the instantiation suffix, so it must be unique and usable in a test name.
    const char* name;
    // Called when the row's test runs, to get the description the Editor is built from.
    const EditorDescription& (*description)();
    std::string release;
    int moduleType; // -1: g_ModuleType stays as it was
    std::string title;
    std::map<int, std::string> captions;
    // Shown controls must be both shown and enabled, and hidden ones neither. The enabled and
    // disabled lists look only at isEnabled.
    std::vector<int> enabled, disabled, shown, hidden;
};

class KeyTables : public testing::TestWithParam<KeyRow> {};

TEST_P(KeyTables, CaptionEnableAndShowTheModuleFound)
{
    const KeyRow& r = GetParam();
    // Preset to 9 so that a row with moduleType -1 proves a release text without a key leaves the
    // global untouched.
    g_ModuleType = 9;
    // Constructing the Editor applies the description's key table to the release text. That is
    // what sets the module type, captions and enable states checked below.
    Editor e(r.description(), r.release);
    EXPECT_EQ(g_ModuleType, r.moduleType < 0 ? 9 : r.moduleType);
    for (const auto& [control, text] : r.captions)
        EXPECT_EQ(e.model.text(control), text) << control;
    for (int c : r.enabled)
        EXPECT_TRUE(e.model.isEnabled(c)) << c;
    for (int c : r.disabled)
        EXPECT_FALSE(e.model.isEnabled(c)) << c;
    for (int c : r.shown)
        EXPECT_TRUE(e.model.isShown(c) && e.model.isEnabled(c)) << c;
    for (int c : r.hidden)
        EXPECT_FALSE(e.model.isShown(c) || e.model.isEnabled(c)) << c;
}

namespace cl = CardLabelerV3;
namespace c2 = Chip2V3;
namespace c8 = Chip8V3;
namespace ex = GlobalV3Exit;

// Without a key, the two-chip, multichip and output editors set type 46 and keep their controls
// enabled under rfu captions. The card labeler keeps the global's type, disables its edits and
// Sets, and hides all three Scans.
const std::vector<KeyRow> kKeyRows{
    // Both keys in the text: the sorter meter, whichever comes first in the text.
    {"SorterMeter",
     CardLabelerV3Description,
     "04.30 Card Labeler / Sorter Meter",
     44,
     "Parameter Sorter",
     {{2394, "envelope stop offset sensor 2"},
      {2397, "offset analogue value"},
      {2412, "ADC thickness"},
      {2465, "envelope transport"},
      {2503, "enable tray command"},
      {2502, "thickness measure enabled"},
      {2410, "rfu"},
      {2507, "rfu"}},
     // E3 is captioned but disabled; E7 only has its Set.
     {2391, 2403, 2473, 2464, 2446, 2450, 2510, 2502},
     {2402, 2406, 2429, 2386, 2387, 2409, 2447, 2448, 2449, 2463, 2507},
     {cl::kScanThickness},
     {cl::kScanFoil, cl::kScanFoilLabel}},
    {"CardLabeler",
     CardLabelerV3Description,
     "04.30 Card Labeler 3",
     36,
     "Parameter Card Labeler",
     {{2410, "ADC foil"},
      {2411, "ADC foil+label"},
      {2420, "rfu"},
      {2468, "rfu"},
      {2469, "label transport"},
      {2510, "Master for previous modul"},
      {2499, "label warning only once"}},
     {2386, 2387, 2409, 2432, 2476, 2464, 2463, 2462, 2460, 2446, 2447, 2448, 2450, 2508, 2502},
     // Motor 4 stays "rfu"; flags 1 and 2 are captioned, not editable.
     {2461, 2510, 2509, 2433, 2457, 2449, 2496},
     {cl::kScanFoil, cl::kScanFoilLabel},
     {cl::kScanThickness}},
    {"CardLabelerNoKey",
     CardLabelerV3Description,
     "04.30 Labeler",
     -1,
     "Parameter Card Labeler",
     {{2394, "rfu"}, {2410, "rfu"}, {2411, "rfu"}, {2465, "rfu"}, {2510, "rfu"}},
     {},
     {2391, 2386, 2387, 2409, 2450, 2446, 2464, 2510},
     {},
     {cl::kScanFoil, cl::kScanFoilLabel, cl::kScanThickness}},
    {"Chip2",
     Chip2V3Description,
     "04.10 Chipcontact modul",
     2,
     "Parameter Global",
     {{2286, "offset chip position"},
      {2287, "offset chip position"},
      {2257, "chip contact duration (> 20 in ms, < 20 in min)"},
      {2246, "card transport"},
      {2278, "new depletion command"},
      {2253, "rfu"},
      {2279, "rfu"}},
     {2196, 2226, 2197, 2225, 2198, 2199, 2204, 2234, 2212, 2241, 2245, 2265, 2278, 2217, 2220, 2224, 2223},
     {2200, 2229, 2206, 2213, 2242, 2243, 2244, 2279, 2285},
     {},
     {}},
    // No release text: module "Unknown" and everything editable under "rfu".
    {"Chip2NoKey",
     Chip2V3Description,
     "",
     46,
     "Parameter Global",
     {{2286, "rfu"}, {2246, "rfu"}, {2265, "rfu"}},
     {2196, 2226, 2200, 2229, 2213, 2216, 2242, 2243, 2244, 2279, 2285},
     {},
     {},
     {}},
    {"Chip8",
     Chip8V3Description,
     "04.10 Multichip 9x",
     4,
     "Parameter Global",
     {{2296, "Steps adjust exit"},
      {2303, "chopping ration lift1 on/off (1:x)"},
      {2304, "waiting time for sending reply (in ms)"},
      {2321, "card transport speed Lift left (in 100 Hz)"},
      {2319, "rfu"},
      {2327, "contactless"},
      {2326, "rfu"}},
     {2297, 2298, 2299, 2300, 2301, 2302, 2369, 2361, 2375, 2355, 2364, 2365, 2367, 2368, 2344, 2345, 2346,
      2347, 2331},
     // Motor 3 cannot be edited, yet its Set (shared with motor 2) can be pressed.
     {2366, 2376, 2354, 2382, 2348, 2343, 2326, 2328, 2336},
     {},
     {}},
    {"Chip8NoKey",
     Chip8V3Description,
     "04.10 Multichip",
     46,
     "Parameter Global",
     {{2296, "rfu"}, {2384, "rfu"}, {2317, "rfu"}},
     {2297, 2299, 2366, 2343, 2336, 2382, 2348},
     {},
     {},
     {}},
    {"Output",
     GlobalV3ExitDescription,
     "04.10 Outputtransport",
     23,
     "Parameter Global",
     {{2099, "Paper offset after stop sensor"},
      {2105, "paper transport reject speed"},
      {2106, "rfu"},
      {2116, "paper transport"},
      {2128, "card affixed check enabled"},
      {2127, "enable error messages via SSC"},
      {2115, "rfu"},
      {2129, "rfu"},
      {2135, "rfu"}},
     {2173, 2172, 2179, 2166, 2150, 2155, 2139, 2140, 2120, 2128, 2127, 2131, 2134, 2141, 2148},
     {2180, 2165, 2188, 2157, 2149, 2151, 2154, 2156, 2129, 2130, 2135, 2138},
     {ex::kUnlock},
     {}},
    {"OutputNoKey",
     GlobalV3ExitDescription,
     "04.10 Collector",
     46,
     "Parameter Global",
     {{2099, "rfu"}, {2119, "rfu"}, {2138, "rfu"}},
     {2173, 2188, 2157, 2149, 2154, 2156, 2135, 2138, 2139, 2140},
     {},
     {},
     {ex::kUnlock}},
};

// The fourth argument names each instantiation after its row, giving names such as
// Editors/KeyTables.CaptionEnableAndShowTheModuleFound/Chip2.
INSTANTIATE_TEST_SUITE_P(Editors, KeyTables, testing::ValuesIn(kKeyRows),
                         [](const testing::TestParamInfo<KeyRow>& row) {
                             return std::string(row.param.name);
                         });

TEST(WindowTitle, FollowsTheSorterMeterKey)
{
    Line line;
    // The reply to FF carries the release text after the echoed FF and ends in a zero byte. Its
    // Sorter Meter key selects the sorter title.
    line.replies["FF"] =
        Bytes{'F', 'F', '0', '4', ' ', 'S', 'o', 'r', 't', 'e', 'r', ' ', 'M', 'e', 't', 'e', 'r', 0};
    ParameterEditorModel sorter(CardLabelerV3Description());
    sorter.startUp();
    EXPECT_EQ(sorter.windowTitle(), "Parameter Sorter");
    // With no FF reply, start-up finds no release text, and the card labeler title stays.
    line.replies.erase("FF"); // no release text this time
    ParameterEditorModel unknown(CardLabelerV3Description());
    unknown.startUp();
    EXPECT_EQ(unknown.windowTitle(), "Parameter Card Labeler");
    // This model is never started up: the two-chip title does not depend on a key.
    ParameterEditorModel chip(Chip2V3Description());
    EXPECT_EQ(chip.windowTitle(), "Parameter Global");
}

// ------------------------------------------------------------------ reading the registers

TEST(CardLabelerRead, AdcPairSerialNumberFlagsAndMotors)
{
    Editor e(CardLabelerV3Description(), "Card Labeler");
    e.read({{0xE6, 0xC828}, {0xE0, 0}}, {{0xD0, 999}, {0xD1, 0x4201}, {0xD2, 0x8C41}, {0xD5, 25}});
    EXPECT_EQ(e.get(cl::kAdcFoil), 40);
    EXPECT_EQ(e.get(cl::kAdcFoilLabel), 200);
    EXPECT_EQ(e.get(2391), 0);          // E0 received 0 stays 0
    EXPECT_EQ(e.get(cl::kSerial), 999); // D0 stands for the serial number
    EXPECT_EQ(e.get(2457), 25);
    // D1 low 0x01: flag 1; high 0x42: flags 9 and 14. D2 low 0x41: flags 15 and 21; motor 1 = 0x8C & 0x1F.
    std::vector<int64_t> flags;
    // Each byte holds seven flags in bits 0-6. D1 high bit 1 is flag 8 + 1 = 9 and bit 6 is flag
    // 14, and D2 low bits 0 and 6 are flags 15 and 21.
    for (int n = 1; n <= 21; ++n)
        flags.push_back(e.get(cl::FlagBox(n)));
    EXPECT_EQ(flags, (std::vector<int64_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(e.get(cl::MotorEdit(1)), 12);
}

TEST(Chip2Read, OffsetsWithTheirReferenceSensors)
{
    struct Row {
        int high, low;
        int64_t offset, reference;
    };
    // E0 reads as its top two bits for the reference (value >> 14) and its lower 14 bits for the
    // offset, with an offset of 0 shown as 1. So 0x4000 gives reference 1 with offset 1, and
    // 0xBFFF gives reference 2 with offset 0x3FFF = 16383.
    for (const Row& r : {Row{0xC5, 0x10, 1296, 3}, Row{0x40, 0x00, 1, 1}, Row{0x00, 0x00, 1, 0},
                         Row{0xBF, 0xFF, 16383, 2}, Row{0x3F, 0xFF, 16383, 0}}) {
        Editor e(Chip2V3Description(), "Chipcontact modul");
        const int value = r.high * 256 + r.low;
        // The same layout in both positions; E3 is filled with the reverse to keep them apart.
        e.read({{0xE0, value}, {0xE3, value ^ 0xC000}, {0xE1, 0}, {0xE2, 0}});
        EXPECT_EQ(e.get(c2::kContactOffset), r.offset) << value;
        EXPECT_EQ(e.get(c2::kContactRadios[0]), r.reference) << value;
        EXPECT_EQ(e.get(c2::kContactlessOffset), r.offset) << value;
        EXPECT_EQ(e.get(c2::kContactlessRadios[0]), 3 - r.reference) << value;
        // Unlike the offsets, E1's 0 is not raised to 1.
        EXPECT_EQ(e.get(2198), 0); // a plain register keeps its 0
    }
    // No D0 in this editor: the serial number stays that of "F9".
    Editor e(Chip2V3Description(), "Chipcontact modul");
    e.read({}, {{0xD0, 999}});
    EXPECT_EQ(e.get(c2::kSerial), 0);
}

TEST(Chip8Read, SevenBitsOfEachHalf)
{
    struct Row {
        int value;
        int64_t low, high;
    };
    // Each half is masked to seven bits. In 0x7F80 the low byte 0x80 has only bit 7 set, so it
    // gives 0, and the high byte 0x7F gives 127.
    for (const Row& r : {Row{0x8503, 3, 5}, Row{0x0000, 0, 0}, Row{0xFFFF, 127, 127}, Row{0x7F80, 0, 127}}) {
        Editor e(Chip8V3Description(), "Multichip 9x");
        // The same value goes into E0 and E1, so the step/station pair and the lift pair must
        // decode alike.
        e.read({{0xE0, r.value}, {0xE1, r.value}});
        EXPECT_EQ(e.get(c8::kStepsEdit), r.low) << r.value;
        EXPECT_EQ(e.get(c8::kStationsEdit), r.high) << r.value;
        EXPECT_EQ(e.get(c8::kLift1Edit), r.low) << r.value;
        EXPECT_EQ(e.get(c8::kLift2Edit), r.high) << r.value;
    }
}

TEST(OutputRead, FolderChoiceFlagsAndMotorOne)
{
    Editor e(GlobalV3ExitDescription(), "Outputtransport");
    EXPECT_EQ(e.get(ex::FolderRadio(0)), -1);
    // In D2 0x85CD, low byte 0xCD & 7 = 5 is the folder, its bits 3-6 (1, 0, 0, 1) are dev 20 to
    // 23, and high byte 0x85 & 0x1F = 5 is motor 1. D0's 77 is not taken as the serial.
    e.read({}, {{0xD2, 0x85CD}, {0xD1, 0x0140}, {0xD0, 77}});
    EXPECT_EQ(e.get(ex::FolderRadio(0)), 5);
    EXPECT_EQ((std::vector<int64_t>{e.get(ex::Dev(20)), e.get(ex::Dev(21)), e.get(ex::Dev(22)),
                                    e.get(ex::Dev(23))}),
              (std::vector<int64_t>{1, 0, 0, 1}));
    EXPECT_EQ(e.get(ex::MotorEdit(1)), 5);
    EXPECT_EQ(e.get(ex::Dev(7)), 1); // D1 low bit 6 is check box 2128
    EXPECT_EQ(e.get(ex::Dev(9)), 1); // D1 high bit 0 is check box 2127
    EXPECT_EQ(e.get(ex::kSerial), 0);
    // A later D2 with bits 3-6 clear clears the four flags.
    e.read({}, {{0xD2, 0x0607}});
    // 0x0607's low byte 0x07 selects folder 7 and has bits 3-6 clear.
    EXPECT_EQ(e.get(ex::FolderRadio(0)), 7);
    EXPECT_EQ(e.get(ex::Dev(20)) + e.get(ex::Dev(23)), 0);
}

// ------------------------------------------------------------------ what the Sets send

struct SetRow {
    // Names the row in the failure trace.
    std::string what;
    std::map<int, int64_t> values; // control -> value before the Set
    // The Set control pressed through model.set.
    int button;
    std::string wire; // empty: refused with a message containing `refusal`
    std::string refusal;
    std::map<int, int64_t> after; // control -> value afterwards
};

// Each row gets a fresh Line and Editor, so no row sees another's values or writes. The same
// registers are read before each row's values are put.
void runSets(const EditorDescription& d, const std::string& release, const Records& integer,
             const Records& flagSpeed, const std::vector<SetRow>& rows, bool sharedLine = false)
{
    for (const SetRow& r : rows) {
        SCOPED_TRACE(r.what);
        Line line;
        // Shared-line mode is switched on per row, before the editor is constructed.
        if (sharedLine) {
            g_BusMode = 1;
            g_BusAddress = 3;
        }
        Editor e(d, release);
        e.read(integer, flagSpeed);
        for (auto [control, v] : r.values)
            e.put(control, v);
        // set reports true exactly when something was sent, which the row marks with a non-empty
        // wire.
        EXPECT_EQ(e.model.set(r.button), !r.wire.empty());
        if (r.wire.empty()) {
            // A refusal writes nothing and raises exactly one prompt, whose text must contain the
            // row's refusal words.
            EXPECT_TRUE(line.writes().empty());
            ASSERT_EQ(line.prompt.shown.size(), 1u);
            EXPECT_NE(line.prompt.texts()[0].find(r.refusal), std::string::npos) << line.prompt.texts()[0];
        } else {
            std::vector<std::string> expected;
            // On a shared line, the AD3 prefix is its own write ahead of the request.
            if (sharedLine) expected.push_back("AD3");
            expected.push_back(z(r.wire));
            EXPECT_EQ(line.writes(), expected);
            EXPECT_TRUE(line.prompt.shown.empty());
        }
        // Checked after the Set has run, which is where normalised values, such as 0 raised to 1,
        // show up.
        for (auto [control, v] : r.after)
            EXPECT_EQ(e.get(control), v) << control;
    }
}

TEST(CardLabelerSet, AdcPairAndTheByteRegisters)
{
    // E6 is foil+label * 256 + foil: 200 * 256 + 40 = 51240. A foil+label of 0 is raised to 128
    // (32768), while a foil of 0 is kept (5 * 256 + 0 = 1280), and either byte above 255 is
    // refused with its own caption. D bytes go low byte first with the top bit set: flag 3 is low
    // bit 2 and flag 9 is high bit 1, hence 0x84 and 0x82.
    const std::vector<SetRow> rows{
        {"E6 pair", {{2386, 40}, {2387, 200}}, cl::kSetE6, "E651240", "", {}},
        {"E6 empty pair", {{2386, 0}, {2387, 0}}, cl::kSetE6, "E632768", "", {{2386, 0}, {2387, 128}}},
        {"E6 one zero kept", {{2386, 0}, {2387, 5}}, cl::kSetE6, "E601280", "", {{2387, 5}}},
        {"E6 full scale", {{2386, 255}, {2387, 255}}, cl::kSetE6, "E665535", "", {}},
        {"E6 foil above a byte",
         {{2386, 256}, {2387, 0}},
         cl::kSetE6,
         "",
         "ADC foil",
         {{2386, 256}, {2387, 0}}},
        {"E6 foil+label above a byte", {{2386, 1}, {2387, 300}}, cl::kSetE6, "", "ADC foil+label", {}},
        {"E0 decimal", {{2391, 250}}, 2403, "E000250", "", {}},
        {"E0 beyond 16 bits", {{2391, 65536}}, 2403, "", "card buffer offset input", {}},
        // Both D2 buttons send flags 15-21 with motor 1.
        {"D2 via 2446", {{cl::MotorEdit(1), 6}}, cl::kSetD2, "D2\x80\x86", "", {}},
        {"D2 via 2449", {{cl::MotorEdit(1), 6}}, cl::kSetD2Flags, "D2\x80\x86", "", {}},
        {"D2 speed 0 goes out as 1",
         {{cl::MotorEdit(1), 0}},
         cl::kSetD2,
         "D2\x80\x81",
         "",
         {{cl::MotorEdit(1), 1}}},
        // Motor 4 (not editable) goes back as read with motor 5's new value.
        {"D4", {{cl::MotorEdit(5), 20}}, cl::kSetD4, "D4\x89\x94", "", {{cl::MotorEdit(4), 9}}},
        {"D1", {{cl::FlagBox(3), 1}, {cl::FlagBox(9), 1}}, cl::kSetD1, "D1\x84\x82", "", {}},
    };
    // D2 0x0600 supplies motor 1 = 6 with flags 15-21 clear, D4 0x0B09 supplies the motor 4 = 9
    // that its Set must send back, and D1 0 clears all flags. Each row thus shows only its own
    // puts.
    runSets(CardLabelerV3Description(), "04.30 Card Labeler", {}, {{0xD2, 0x0600}, {0xD4, 0x0B09}, {0xD1, 0}},
            rows);
}

// With neither D4 nor D2 read, their Sets refuse with a prompt naming the register, so a half that
// cannot be edited is never sent with a value that was not read.
TEST(CardLabelerSet, DisabledHalfNeverReadIsNotOverwritten)
{
    runSets(CardLabelerV3Description(), "04.30 Card Labeler", {}, {},
            {{"D4 unread", {{cl::MotorEdit(5), 20}}, cl::kSetD4, "", "D4", {}},
             {"D2 unread", {}, cl::kSetD2, "", "D2", {}}});
}

TEST(Chip2Set, OffsetWithReference)
{
    // The first radio of each group stands for the whole group in get and put.
    const int contactRef = c2::kContactRadios[0], contactlessRef = c2::kContactlessRadios[0];
    // Value = reference * 16384 + offset: 2 and 300 give 33068, 3 and 16383 give 65535, and 1 and
    // 1 give 16385. An offset of 16384 would reach the reference bits and is refused naming 16383,
    // and a group with no choice (-1) is refused naming the contactless chip position. A zero
    // offset goes out as is.
    const std::vector<SetRow> rows{
        {"E3 sensor 2",
         {{c2::kContactlessOffset, 300}, {contactlessRef, 2}},
         c2::kSetContactless,
         "E333068",
         "",
         {}},
        {"E0 largest", {{c2::kContactOffset, 16383}, {contactRef, 3}}, c2::kSetContact, "E065535", "", {}},
        {"E0 zero offset", {{c2::kContactOffset, 0}, {contactRef, 0}}, c2::kSetContact, "E000000", "", {}},
        {"E0 sensor 4", {{c2::kContactOffset, 1}, {contactRef, 1}}, c2::kSetContact, "E016385", "", {}},
        {"E0 offset into the reference bits",
         {{c2::kContactOffset, 16384}, {contactRef, 0}},
         c2::kSetContact,
         "",
         "16383",
         {}},
        {"E3 without a reference",
         {{c2::kContactlessOffset, 5}, {contactlessRef, -1}},
         c2::kSetContactless,
         "",
         "contactless chip position",
         {}},
        {"E1", {{2198, 7}}, 2227, "E100007", "", {}},
        {"E9", {{2205, 12}}, 2234, "E900012", "", {}},
        {"D2 both buttons", {{c2::MotorEdit(1), 0}}, c2::kSetD2, "D2\x80\x81", "", {{c2::MotorEdit(1), 1}}},
        {"D2 flags button",
         {{c2::MotorEdit(1), 0}},
         c2::kSetD2Flags,
         "D2\x80\x81",
         "",
         {{c2::MotorEdit(1), 1}}},
        {"D1", {{c2::Dev(1), 1}, {c2::Dev(7), 1}, {c2::Dev(15), 1}}, c2::kSetD1, "D1\xC1\xC0", "", {}},
    };
    // Only D2 is read, supplying motor 1 and clear flags for the D2 rows. D1's Set works without a
    // read.
    runSets(Chip2V3Description(), "04.10 Chipcontact modul", {}, {{0xD2, 0x0600}}, rows, false);
    // On a shared line the prefix goes first, as a write of its own.
    runSets(Chip2V3Description(), "04.10 Chipcontact modul", {}, {},
            {{"E3 shared",
              {{c2::kContactlessOffset, 300}, {contactlessRef, 2}},
              c2::kSetContactless,
              "E333068",
              "",
              {}}},
            true);
}

TEST(Chip8Set, SevenBitHalvesAndTheMotorPairs)
{
    // Value = high * 256 + low, each half seven bits. Stations 8 with steps 0 raised to 1 gives
    // 2049, and both lifts raised from 0 give 257, while stations 0 is kept. 127 * 256 + 127 =
    // 32639 is the largest pair, and 128 in either half is refused naming that half's caption.
    const std::vector<SetRow> rows{
        {"E0 steps 0",
         {{c8::kStepsEdit, 0}, {c8::kStationsEdit, 8}},
         c8::kSetE0,
         "E002049",
         "",
         {{c8::kStepsEdit, 1}}},
        {"E0 stations 0",
         {{c8::kStepsEdit, 5}, {c8::kStationsEdit, 0}},
         c8::kSetE0,
         "E000005",
         "",
         {{c8::kStationsEdit, 0}}},
        {"E1 both 0",
         {{c8::kLift1Edit, 0}, {c8::kLift2Edit, 0}},
         c8::kSetE1,
         "E100257",
         "",
         {{c8::kLift1Edit, 1}, {c8::kLift2Edit, 1}}},
        {"E1 largest", {{c8::kLift1Edit, 127}, {c8::kLift2Edit, 127}}, c8::kSetE1, "E132639", "", {}},
        {"E0 steps above 7 bits",
         {{c8::kStepsEdit, 128}, {c8::kStationsEdit, 1}},
         c8::kSetE0,
         "",
         "Steps adjust exit",
         {{c8::kStepsEdit, 128}}},
        {"E1 lift 2 above 7 bits",
         {{c8::kLift1Edit, 0}, {c8::kLift2Edit, 128}},
         c8::kSetE1,
         "",
         "Lift 2 offset",
         {{c8::kLift1Edit, 0}}},
        {"E6", {{2373, 500}}, 2357, "E600500", "", {}},
        // Motor 3 (not editable) goes out as read, normalised: 0 becomes 1.
        {"D3", {{c8::MotorEdit(2), 9}}, c8::kSetD3, "D3\x89\x81", "", {{c8::MotorEdit(3), 1}}},
        {"D4", {{c8::MotorEdit(4), 31}, {c8::MotorEdit(5), 2}}, c8::kSetD4, "D4\x9F\x82", "", {}},
        {"D2 2345", {{c8::MotorEdit(1), 4}}, c8::kSetD2, "D2\x85\x84", "", {}},
        {"D2 2343", {{c8::MotorEdit(1), 4}}, c8::kSetD2Flags, "D2\x85\x84", "", {}},
    };
    // D3 0x0006 gives motor 2 = 6 and motor 3 = 0, which is sent back as 1. D2 0x0505 keeps low
    // byte 0x05, so its rows send 0x85 beside motor 1.
    runSets(Chip8V3Description(), "04.10 Multichip 9x", {}, {{0xD3, 0x0006}, {0xD2, 0x0505}}, rows);
}

TEST(OutputSet, FolderByteFlagsAndMotors)
{
    // The folder group is reached through its first radio, and its value is the folder number.
    const int folder = ex::FolderRadio(0);
    // D2's low byte is 0x80 | flags in bits 3-6 | folder in bits 0-2. Folder 7 with all four flags
    // gives 0x80 | 0x78 | 7 = 0xFF, and folder 5 with dev 20 and 23 gives 0x80 | 0x08 | 0x40 | 5 =
    // 0xCD, the byte OutputRead decodes. A motor speed above 31 is refused.
    const std::vector<SetRow> rows{
        {"D2 folder 3 via 2140", {{folder, 3}, {ex::MotorEdit(1), 6}}, ex::kSetD2, "D2\x83\x86", "", {}},
        {"D2 folder 3 via 2154", {{folder, 3}, {ex::MotorEdit(1), 6}}, ex::kSetD2Motor, "D2\x83\x86", "", {}},
        {"D2 folder 7 and every flag",
         {{folder, 7},
          {ex::Dev(20), 1},
          {ex::Dev(21), 1},
          {ex::Dev(22), 1},
          {ex::Dev(23), 1},
          {ex::MotorEdit(1), 6}},
         ex::kSetD2,
         "D2\xFF\x86",
         "",
         {}},
        {"D2 folder 5, dev 20 and 23",
         {{folder, 5}, {ex::Dev(20), 1}, {ex::Dev(23), 1}, {ex::MotorEdit(1), 5}},
         ex::kSetD2,
         "D2\xCD\x85",
         "",
         {}},
        {"D2 no folder", {{folder, -1}}, ex::kSetD2, "", "connected Folder", {}},
        {"D1 dev 7 and dev 9", {{ex::Dev(7), 1}, {ex::Dev(9), 1}}, ex::kSetD1, "D1\xC0\x81", "", {}},
        {"D3",
         {{ex::MotorEdit(2), 31}, {ex::MotorEdit(3), 0}},
         ex::kSetD3,
         "D3\x9F\x81",
         "",
         {{ex::MotorEdit(3), 1}}},
        {"D3 speed above 31",
         {{ex::MotorEdit(2), 32}},
         ex::kSetD3,
         "",
         "paper transport",
         {{ex::MotorEdit(2), 32}}},
        {"E6", {{2179, 65535}}, 2166, "E665535", "", {}},
    };
    // D1 0 clears the check boxes, D2 0x0600 gives motor 1 = 6 with clear flags, and D3 0x0606
    // gives motors 2 and 3 = 6.
    runSets(GlobalV3ExitDescription(), "04.10 Outputtransport", {},
            {{0xD1, 0}, {0xD2, 0x0600}, {0xD3, 0x0606}}, rows);
}

// ------------------------------------------------------------------ Scan and Unlock

TEST(CardLabelerScan, ChannelsFillTheirFieldsWithoutPrefix)
{
    // A shared line with address 3 is set up, yet the Scan requests are expected with no prefix.
    Line line;
    g_BusMode = 1;
    g_BusAddress = 3;
    // Each reply echoes its channel and ends in a newline; the digits between, 87 and 203, become
    // the field values.
    line.replies["F00"] = Bytes{'F', '0', '0', '8', '7', '\n'};
    line.replies["F01"] = Bytes{'F', '0', '1', '2', '0', '3', '\n'};
    Editor e(CardLabelerV3Description(), "Card Labeler");
    EXPECT_TRUE(e.model.runAction(cl::kScanFoil));
    EXPECT_TRUE(e.model.runAction(cl::kScanFoilLabel));
    EXPECT_EQ(e.get(cl::kAdcFoil), 87);
    EXPECT_EQ(e.get(cl::kAdcFoilLabel), 203);
    // The sorter meter's thickness Scan sends nothing.
    EXPECT_TRUE(e.model.runAction(cl::kScanThickness));
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F00"), z("F01")}));
    // The readings reach the board only with E6's Set.
    EXPECT_TRUE(e.model.set(cl::kSetE6));
    // 203 * 256 + 87 = 52055. Only the last write is compared.
    EXPECT_EQ(line.writes().back(), z("E652055"));
}

TEST(OutputUnlock, AfterThePrefixThenTheButtonHides)
{
    // Both prefix styles are tried: g_BusPrefixAC = 1 gives AC4 and 0 gives AD4, each written
    // alone before A2.
    for (int ac : {0, 1}) {
        Line line;
        g_BusMode = 1;
        g_BusPrefixAC = ac;
        g_BusAddress = 4;
        Editor e(GlobalV3ExitDescription(), "Outputtransport");
        ASSERT_TRUE(e.model.isShown(ex::kUnlock));
        EXPECT_TRUE(e.model.runAction(ex::kUnlock));
        EXPECT_EQ(line.writes(), (std::vector<std::string>{ac ? "AC4" : "AD4", z("A2")}));
        // After the Unlock, the action is both hidden and disabled.
        EXPECT_FALSE(e.model.isShown(ex::kUnlock));
        EXPECT_FALSE(e.model.isEnabled(ex::kUnlock));
    }
}

// ------------------------------------------------------------------ parameter sheets

std::string lines(std::initializer_list<std::string> l)
{
    // Every line, the last included, ends in CR LF, as the sheet text does.
    std::string out;
    for (const auto& s : l)
        out += s + "\r\n";
    return out;
}

// The headings must match the sheet text character for character.
const std::string kInt = "--- integer Parameter -----------------------------------------";
const std::string kSpeed = "--- stepper motor speed----------------------------------------";
const std::string kBool = "--- boolean parameter -----------------------------------------";
const std::string kFolder = "--- connected folde type / next modul -------------------------";

TEST(Sheets, CardLabeler)
{
    Line line;
    // The -S in the release text carries into the sheet name: Card Labeler-S followed by the
    // serial put below.
    Editor e(CardLabelerV3Description(), "04.30 Card Labeler -S");
    e.put(cl::kSerial, 1234);
    // E6 0x8028 gives ADC foil 40 and foil+label 0x80 = 128. E0 and EA print their 100 and 50,
    // while integer rows whose register is not read print 1.
    e.read({{0xE0, 100}, {0xE6, 0x8028}, {0xEA, 50}, {0xEB, 7}},
           {{0xD1, 0x0201}, {0xD2, 0x0C7F}, {0xD4, 0x0B00}, {0xD8, 9}});
    EXPECT_EQ(DefaultSheetName(e.model), "Card Labeler-S 1234");
    EXPECT_EQ(ParameterSheetText(e.model), lines({"=== Tavo Card Labeler ===]",
                                                  "Serial-No. = 1234",
                                                  "Release = 04.30 Card Labeler -S",
                                                  kInt,
                                                  "card buffer offset input = 100",
                                                  "offset start label process = 1",
                                                  "exit stop position = 1",
                                                  "output transport overrun = 1",
                                                  "max label transport length (0,14 mm/step) = 1",
                                                  "label offset (in steps) = 1",
                                                  "ADC foil = 40",
                                                  "ADC foil+label = 128",
                                                  "card buffer overrun = 1",
                                                  "foil tightening steps = 1",
                                                  "input speed labeler buffer (x 100 Hz) = 1",
                                                  "labeling speed card transport (1...50) = 50",
                                                  kSpeed,
                                                  "input transport (in 100 Hz) = 12",
                                                  "exit transport (in 100 Hz) = 6",
                                                  "label transport (in 100 Hz) = 6",
                                                  "label transport (in 100 Hz) = 11",
                                                  kBool,
                                                  "Master for previous modul = TRUE",
                                                  "Master for next modul = FALSE",
                                                  "Invert Label Sensor Output = FALSE",
                                                  "transparency label sensor = FALSE",
                                                  "Ignore label end sensor = TRUE",
                                                  "cover switch enabled = FALSE",
                                                  "enable rollup sensor = FALSE",
                                                  "label warning only once = FALSE"}));

    // The sorter meter writes its disabled E3 and E7 rows too.
    Editor sorter(CardLabelerV3Description(), "Sorter Meter");
    // E3 and E7 are disabled for the sorter meter, yet their read values, 321 and 99, appear under
    // their sorter captions.
    sorter.read({{0xE3, 321}, {0xE7, 99}});
    const std::string sheet = ParameterSheetText(sorter.model);
    EXPECT_EQ(sheet.rfind("=== Tavo Sorter Meter ===]\r\n", 0), 0u);
    EXPECT_NE(sheet.find("\r\noffset analogue value = 321\r\nADC thickness = 99\r\n"), std::string::npos);
    // No serial was put, so the name ends in 0.
    EXPECT_EQ(DefaultSheetName(sorter.model), "Sorter Meter 0");
}

TEST(Sheets, TwoChipStationWithItsContactLines)
{
    Line line;
    Editor e(Chip2V3Description(), "04.10 Chipcontact modul");
    e.put(c2::kSerial, 5);
    e.put(c2::kCounter, 77);
    // E0 0x4000 | 300 has reference 1 (sensor 4) and offset 300. E3 is not read, so the
    // contactless group has no choice and prints "no selection".
    e.read({{0xE0, 0x4000 | 300}, {0xE1, 0}, {0xE8, 25}}, {{0xD1, 0x4041}});
    const std::string head = lines({"=== Tavo DoubleChip ===]", "Serial-No. = 5",
                                    "Release = 04.10 Chipcontact modul", "Counter = 77", kInt});
    // The contactless group has no choice yet: the sheet does not claim a sensor.
    EXPECT_EQ(ParameterSheetText(e.model),
              head + lines({"contact: Offset from Sensor 4 = 300",
                            "stopping time if device is transport = 0",
                            "waiting time for sending reply = 1",
                            "contactless: no selection = 1",
                            "chip contact duration (> 20 in ms, < 20 in min) = 25",
                            "speed to drive to stop position = 1",
                            kSpeed,
                            "card transport (in 100 Hz) = 6",
                            kBool,
                            "master for previous module = TRUE",
                            "master for next module = FALSE",
                            "single device = FALSE",
                            "transport device (no RS232 connection) = FALSE",
                            "wait for next device busy before ejecting = FALSE",
                            "rotator connected = FALSE",
                            "no init from previous device = TRUE",
                            "ignore exit = FALSE",
                            "auto reject on signal commands = FALSE",
                            "cover switch enabled = FALSE",
                            "barcode reader connected on COM2 = FALSE",
                            "magstripe reader connected on COM2 = FALSE",
                            "invert csignal chip contacted = FALSE",
                            "new depletion command = TRUE"}));
    // Every reference names its own sensor.
    const char* sensors[4] = {"Offset if Sensor 2 light again", "Offset from Sensor 4",
                              "Offset from Sensor 2", "Offset from Sensor 3"};
    // Each put replaces the previous choice and the sheet is built again, so only the current
    // reference's line is looked for.
    for (int ref = 0; ref < 4; ++ref) {
        e.put(c2::kContactlessRadios[0], ref);
        EXPECT_NE(
            ParameterSheetText(e.model).find(std::string("\r\ncontactless: ") + sensors[ref] + " = 1\r\n"),
            std::string::npos)
            << ref;
    }

    // Without a key the sheet holds only its header and the three headings.
    Editor none(Chip2V3Description(), "");
    // Without a key, the header names Unknown and every row under the three headings is left out.
    EXPECT_EQ(ParameterSheetText(none.model),
              lines({"=== Tavo Unknown ===]", "Serial-No. = 0", "Release = ", kInt, kSpeed, kBool}));
}

TEST(Sheets, MultichipStation)
{
    Line line;
    Editor e(Chip8V3Description(), "04.10 Multichip 9x-S");
    e.put(c8::kSerial, 42);
    // E0 0x0803 gives steps 3 and stations 8, and E1 read as 0 prints both lift offsets as 0.
    e.read({{0xE0, 0x0803}, {0xE1, 0}, {0xE2, 20}, {0xE8, 0}}, {{0xD1, 0x0420}, {0xD3, 0x0009}});
    EXPECT_EQ(DefaultSheetName(e.model), "MultiChip-S 42");
    EXPECT_EQ(ParameterSheetText(e.model),
              lines({"=== Tavo MultiChip ===]",
                     "Serial-No. = 42",
                     "Release = 04.10 Multichip 9x-S",
                     kInt,
                     "Steps adjust exit = 3",
                     "number of installed stations = 8",
                     "Lift 1 offset = 0",
                     "Lift 2 offset = 0",
                     "waiting time for sending reply (in ms) = 20",
                     "chopping ration lift1 on/off (1:x) = 1",
                     "chopping ration lift2 on/off (1:x) = 1",
                     "Lift 1 offset downward = 1",
                     "Lift 2 offset downward = 1",
                     "Lift 1 offset upward = 1",
                     "Lift 2 offset upward = 0",
                     kSpeed,
                     "Lift speed upward (in 100 Hz) (in 100 Hz) = 6",
                     "Lift speed downward (in 100 Hz) (in 100 Hz) = 9",
                     "card transport speed Lift right (in 100 Hz) (in 100 Hz) = 6",
                     "card transport speed Lift left (in 100 Hz) (in 100 Hz) = 6",
                     kBool,
                     "master for previous module = FALSE",
                     "master for next module = FALSE",
                     "printer connected = FALSE",
                     "adjust exit = FALSE",
                     "contactless = TRUE",
                     "ignore exit = FALSE",
                     "cover switch enabled = TRUE"}));
}

TEST(Sheets, OutputModuleWithItsFolderSection)
{
    Line line;
    Editor e(GlobalV3ExitDescription(), "04.10 Outputtransport");
    e.put(ex::kSerial, 7);
    // In D1 0x4140, low bit 6 and high bit 0 are the two check boxes of OutputRead, and high bit 6
    // gives the third TRUE row. D2 0x0003 selects folder 3, which the folder section prints.
    e.read({{0xE0, 10}, {0xE6, 0}}, {{0xD1, 0x4140}, {0xD2, 0x0003}});
    EXPECT_EQ(DefaultSheetName(e.model), "Output 7");
    EXPECT_EQ(ParameterSheetText(e.model), lines({"=== Tavo Output ===]",
                                                  "Serial-No. = 7",
                                                  "Release = 04.10 Outputtransport",
                                                  kInt,
                                                  "Paper offset after stop sensor = 10",
                                                  "reject lid steps for open state = 1",
                                                  "Folder wait delay = 1",
                                                  "Paper offset after stop for camera = 1",
                                                  "paper transport output speed = 1",
                                                  "waiting time for setting okay after paper reject = 1",
                                                  "paper transport reject speed = 0",
                                                  kSpeed,
                                                  "paper transport (in 100 Hz) = 6",
                                                  kBool,
                                                  "lid sensor installed = FALSE",
                                                  "enable error messages via COM1 = FALSE",
                                                  "collector connected = FALSE",
                                                  "Deactivate folder by switch = FALSE",
                                                  "cover switch enabled = FALSE",
                                                  "fast mode enabled = FALSE",
                                                  "card affixed check enabled = TRUE",
                                                  "enable error messages via SSC = TRUE",
                                                  "camera installed = FALSE",
                                                  "Reject only to next module = FALSE",
                                                  "generate order number = FALSE",
                                                  "disable parameter programming = TRUE",
                                                  kFolder,
                                                  "Connected Folder = M\xFC"
                                                  "ller"}));

    // The folder line for every choice; no choice reads like choice 0, and 7 has its own text.
    struct Row {
        int choice;
        std::string line;
    };
    // Only the sheet's tail, the folder heading and line, is compared for each choice.
    for (const Row& r :
         {Row{-1, "No connected Folder"}, Row{0, "No connected Folder"},
          Row{1, "Francotyp Postalia / PFE Automailer 4"}, Row{2, "Fleximailer"}, Row{4, "Sensor"},
          Row{5, "KAS-Folder"}, Row{6, "Tavo-Modul"}, Row{7, "Neopost DS-200"}}) {
        e.put(ex::FolderRadio(0), r.choice);
        const std::string sheet = ParameterSheetText(e.model);
        const std::string tail = kFolder + "\r\nConnected Folder = " + r.line + "\r\n";
        // Keeps substr from throwing when the sheet is shorter than the expected tail.
        ASSERT_GE(sheet.size(), tail.size());
        EXPECT_EQ(sheet.substr(sheet.size() - tail.size()), tail) << r.choice;
    }

    // Without a key: headings and the folder line only.
    Editor none(GlobalV3ExitDescription(), "04.10 Collector");
    // The folder section is printed even without a key, with the no-folder line, since no folder
    // was read.
    EXPECT_EQ(ParameterSheetText(none.model),
              lines({"=== Tavo Unknown ===]", "Serial-No. = 0", "Release = 04.10 Collector", kInt, kSpeed,
                     kBool, kFolder, "Connected Folder = No connected Folder"}));
}

// ------------------------------------------------------------------ the tables themselves

// Every control a description refers to exists once, and every caption a key gives lands
// on a caption static or check box of that description.
TEST(Gen3bTables, ReferencesPointAtControlsOfTheirOwnEditor)
{
    for (const EditorDescription* d : {&CardLabelerV3Description(), &Chip2V3Description(),
                                       &Chip8V3Description(), &GlobalV3ExitDescription()}) {
        SCOPED_TRACE(d->className);
        std::map<int, int> count;
        // Id 0 is not counted because it stands for no control; exists() accepts it for optional
        // references.
        for (const auto& c : d->controls)
            if (c.id != 0) ++count[c.id];
        for (const auto& [id, n] : count)
            EXPECT_EQ(n, 1) << "control " << id;
        auto exists = [&](int id) { return id == 0 || count.count(id) == 1; };
        for (const auto& f : d->fields) {
            EXPECT_TRUE(exists(f.control)) << f.name;
            EXPECT_TRUE(exists(f.caption)) << f.name;
            EXPECT_TRUE(exists(f.setButton)) << f.name;
            for (int r : f.radios)
                EXPECT_TRUE(exists(r)) << f.name;
        }
        // After sorting, a size equal to the field count plus no adjacent duplicates means one
        // distinct exchange entry per field.
        std::vector<int> exchanged = d->exchangeOrder;
        std::sort(exchanged.begin(), exchanged.end());
        EXPECT_EQ(exchanged.size(), d->fields.size());
        EXPECT_TRUE(std::adjacent_find(exchanged.begin(), exchanged.end()) == exchanged.end());
        // Counts how many register entries list each Set button, so a button shared by two
        // registers fails.
        std::map<int, int> setOwners;
        for (const auto& r : d->registers)
            for (int b : r.setButtons) {
                EXPECT_TRUE(exists(b)) << int(r.id);
                ++setOwners[b];
            }
        for (const auto& [b, n] : setOwners)
            EXPECT_EQ(n, 1) << "Set " << b << " writes more than one register";
        // A key may caption only labels and check boxes, enable only existing controls, and show
        // only controls that are actions.
        for (const auto& e : d->keys.entries) {
            for (const auto& c : e.captions) {
                const ControlDesc* cd = FindControl(*d, c.control);
                ASSERT_NE(cd, nullptr) << c.text;
                EXPECT_TRUE(cd->kind == ControlKind::Label || cd->kind == ControlKind::CheckBox) << c.text;
            }
            for (int id : e.enable)
                EXPECT_TRUE(exists(id)) << id;
            for (int id : e.show)
                EXPECT_NE(FindAction(*d, id), nullptr) << id;
        }
        // Each sheet row's caption must be 0 or an existing control of the same description.
        for (const auto& s : d->sheet)
            for (const auto& row : s.rows)
                EXPECT_TRUE(exists(row.caption));
    }
}

} // namespace
