/*
 * Builds, once, the editor description of the card labeler board. build() places the controls,
 * then pushes fields in a fixed order. The index helpers RowField, MotorField and FlagField and
 * the k...Field constants assume that order. The exchange order, registers, sheet and key table
 * then refer to fields by those indices, so reordering a push in build means changing the helpers
 * as well. CardLabelerV3Description keeps the result in a function-local static that is built on
 * its first call.
 */
#include "cardlabelerv3.h"

#include <array>
#include <stdexcept>

using namespace CardLabelerV3;

namespace {

// The decimal rows in sheet order: E0-E5, E7-EF, D8-DF, D5-D7 (E6 is the ADC pair).
constexpr std::array<Row, 26> kRows{{
    {2394, 2391, 2403, 0xE0}, {2395, 2392, 2404, 0xE1}, {2396, 2393, 2405, 0xE2}, {2397, 2402, 2406, 0xE3},
    {2398, 2401, 2407, 0xE4}, {2399, 2400, 2408, 0xE5}, {2412, 2429, 2473, 0xE7}, {2413, 2430, 2474, 0xE8},
    {2414, 2431, 2475, 0xE9}, {2415, 2432, 2476, 0xEA}, {2416, 2433, 2477, 0xEB}, {2417, 2434, 2478, 0xEC},
    {2418, 2435, 2479, 0xED}, {2419, 2436, 2480, 0xEE}, {2420, 2437, 2481, 0xEF}, {2421, 2438, 2482, 0xD8},
    {2422, 2439, 2483, 0xD9}, {2423, 2440, 2484, 0xDA}, {2424, 2441, 2485, 0xDB}, {2425, 2442, 2486, 0xDC},
    {2426, 2443, 2487, 0xDD}, {2427, 2444, 2488, 0xDE}, {2428, 2445, 2489, 0xDF}, {2456, 2457, 2451, 0xD5},
    {2455, 2458, 2452, 0xD6}, {2454, 2459, 2453, 0xD7},
}};
// Indexed by motor number minus one; the edits count down, so motor 1's edit is 2464.
constexpr std::array<int, 5> kMotorCaptions{2465, 2466, 2467, 2468, 2469};
constexpr std::array<int, 5> kMotorEdits{2464, 2463, 2462, 2461, 2460};
constexpr int kCaptionFoil = 2410, kCaptionFoilLabel = 2411;

// Fields in declaration order: identity, E0-E5, the ADC pair, E7-EF, D8-DF, D5-D7, the
// motors, the 21 flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
// Follows from the declaration order: identity takes 0-2 and E0-E5 take 3-8, so the ADC pair lands
// on 9 and 10.
constexpr int kFoilField = 9, kFoilLabelField = 10;
// E7-EF take 11-19, D8-DF 20-27 and D5-D7 28-30, which puts motor 1 at 31 and flag 1 at 36.
constexpr int kMotorField0 = 31, kFlagField0 = 36;
// Field of a row of kRows.
int RowField(size_t i)
{
    // Rows from E7 on skip the two ADC fields: i = 6 (E7) gives 11, and i = 23 (D5) gives 28.
    return i < 6 ? 3 + static_cast<int>(i) : 5 + static_cast<int>(i);
}
// Maps a register to its field by a linear search of kRows; it throws for a register with no row,
// such as E6.
int RegField(uint8_t reg)
{
    for (size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].reg == reg) return RowField(i);
    throw std::logic_error("no card labeler row for register");
}
constexpr int MotorField(int m)
{
    // m = 1..5 gives fields 31..35.
    return kMotorField0 + m - 1;
}
constexpr int FlagField(int n)
{
    // n = 1..21 gives fields 36..56.
    return kFlagField0 + n - 1;
}
int Cap(uint8_t reg)
{
    return RowOf(reg).caption;
}

// The check box of flag "dev n" (n = 1..7, 9..15, 17..23); the boxes count on without
// gaps.
int DevBox(int n)
{
    // Subtracts one for each gap passed: dev 7 gives box 7, dev 9 gives 8, and dev 23 gives 23 - 2
    // = 21.
    return FlagBox(n - (n - 1) / 8);
}

std::string templateCaption(uint8_t reg)
{
    // D8-DF become parameters 17-24 and D5-D7 become 25-27; for example D5 gives 0xD5 - 0xD5 + 25
    // = 25.
    if (reg >= 0xE0) return ERegisterText(reg); // E7 is "parameter 8"
    if (reg >= 0xD8) return ParameterText(reg - 0xD8 + 17);
    return ParameterText(reg - 0xD5 + 25);
}

EditorDescription build()
{
    EditorDescription d = StartDescription("CParCardLabelerV3Dlg", 272, 522);
    d.titleRules = {{"Sorter Meter", "Parameter Sorter"}, {"", "Parameter Card Labeler"}};

    AddIdentity(d, kRelease, kSerial, kCounter);
    AddCommandButtons(d, kPrint, kSave, kGet);

    // The left column: E0-E5, the ADC pair, E7-EF, D8-DF, 18 units apart.
    auto leftRow = [&](const Row& r, int y, int captionWidth) {
        AddValueRow(d, Column::Left, y, captionWidth, r, templateCaption(r.reg));
    };
    // E0-E5 sit at y 61 to 151; the ADC rows take 167 and 185, so E7 resumes at 205.
    for (size_t i = 0; i < 6; ++i)
        leftRow(kRows[i], 61 + 18 * static_cast<int>(i), 188);
    AddControl(d, kCaptionFoil, ControlKind::Label, "ADC foil", 19, 169, 155, 8);
    AddControl(d, kAdcFoil, ControlKind::Edit, "", 210, 167, 35, 12);
    AddControl(d, kCaptionFoilLabel, ControlKind::Label, "ADC foil+label", 19, 187, 155, 8);
    AddControl(d, kAdcFoilLabel, ControlKind::Edit, "", 210, 185, 35, 12);
    // One Set button, placed between the two ADC edits, serves both halves of E6.
    AddControl(d, kSetE6, ControlKind::Button, "Set", 253, 176, 29, 14);
    AddControl(d, kScanFoil, ControlKind::Button, "Scan", 176, 166, 30, 14);
    AddControl(d, kScanFoilLabel, ControlKind::Button, "Scan", 176, 184, 30, 14);
    AddControl(d, kScanThickness, ControlKind::Button, "Scan", 176, 202, 30, 14);
    for (size_t i = 6; i < 23; ++i)
        leftRow(kRows[i], 205 + 18 * static_cast<int>(i - 6), i == 6 ? 155 : 188);

    // The flag groups; the captions skip 8 and 16.
    AddModeGroups(d, DevBox, kSetD1, kSetD2Flags);

    // The motors, then D5-D7 below them.
    const MotorGroup motors{MotorCaption, MotorEdit, kSetD2, kSetD3, kSetD4};
    AddMotorControls(d, motors, Column::Right, 329, 346);
    // D5-D7 go in the right column at y 457, 475 and 493, below the motor controls.
    for (size_t i = 23; i < 26; ++i)
        AddValueRow(d, Column::Right, 457 + 18 * static_cast<int>(i - 23), 200, kRows[i],
                    templateCaption(kRows[i].reg));

    // Fields.
    auto rowField = [&](const Row& r, Colouring c) { AddValueField(d, r, templateCaption(r.reg), c); };
    // These pushes must follow the order the field constants assume: E0-E5, the ADC pair, E7-EF,
    // D8-DF, D5-D7, motors and flags.
    for (size_t i = 0; i < 6; ++i)
        rowField(kRows[i], Colouring::ByValue);
    // Both ADC halves name kSetE6, the single Set button of register E6.
    d.fields.push_back(
        {"ADC foil", FieldKind::Unsigned, 1, kAdcFoil, kCaptionFoil, kSetE6, Colouring::AnalogueValue});
    d.fields.push_back({"ADC foil+label", FieldKind::Unsigned, 1, kAdcFoilLabel, kCaptionFoilLabel, kSetE6,
                        Colouring::AnalogueValue});
    for (size_t i = 6; i < 15; ++i)
        rowField(kRows[i], Colouring::ByValue);
    // D5-DF are coloured only while disabled.
    for (size_t i = 15; i < 26; ++i)
        rowField(kRows[i], Colouring::ByValueWhenDisabled);
    AddMotorFields(d, motors);
    AddFlagFields(d, ModeFlagNumbers(), DevBox, kSetD1, kSetD2Flags);

    // Data exchange: identity, E0-E5, the ADC pair, E7-EF, motors, D5-D7, D8-DF, flags.
    d.exchangeOrder = {kReleaseField, kCounterField, kSerialField};
    // Fields 3..19 run without a gap over E0-E5, the ADC pair and E7-EF.
    for (int f = 3; f <= 19; ++f)
        d.exchangeOrder.push_back(f);
    for (int m = 1; m <= 5; ++m)
        d.exchangeOrder.push_back(MotorField(m));
    // RegField resolves fields 28-30, then 20-27 for the D8-DF loop.
    for (uint8_t reg : {0xD5, 0xD6, 0xD7})
        d.exchangeOrder.push_back(RegField(reg));
    for (uint8_t reg = 0xD8; reg <= 0xDF; ++reg)
        d.exchangeOrder.push_back(RegField(reg));
    for (int n = 1; n <= kModeFlagCount; ++n)
        d.exchangeOrder.push_back(FlagField(n));

    // Registers.
    for (size_t i = 0; i < kRows.size(); ++i)
        d.registers.push_back(DecimalRegister(kRows[i].reg, RowField(i), kRows[i].set));
    // E6 combines the two ADC fields as byte halves, foil first and foil+label second. A full 0xFF
    // mask gives each half 8 bits.
    RegisterDesc adc;
    adc.id = 0xE6;
    adc.kind = RegisterKind::ByteHalves;
    adc.fields = {kFoilField, kFoilLabelField};
    adc.setButtons = {kSetE6};
    adc.halfMask = 0xFF;
    // A pair of zeros goes out with foil+label at mid-scale.
    adc.highWhenBothZero = 128;
    d.registers.push_back(adc);
    d.registers.push_back(SerialNumberRegister());
    AddFlagSpeedRegisters(d, FlagField(1), FlagSlots(FlagField(15)), MotorField(1),
                          {kSetD1, {kSetD2, kSetD2Flags}, kSetD3, kSetD4});

    // The two Scan actions carry the indices 0 and 1 and write to the foil and foil+label fields;
    // the thickness Scan button is given no action.
    d.actions = {{kScanFoil, ActionKind::Scan, 0, kFoilField},
                 {kScanFoilLabel, ActionKind::Scan, 1, kFoilLabelField},
                 {kScanThickness, ActionKind::Nothing}};

    // Module key table: "Sorter Meter" before "Card Labeler", so a text naming both is a
    // sorter meter. Without a key everything stays "rfu".
    d.keys.noKey = NoKeyRule::KeepRfu;
    // Each entry gives a module name, caption and check-box ids with their texts, a list of Set
    // buttons and a list of Scan buttons.
    d.keys.entries = {
        {"Sorter Meter",
         "",
         44,
         {
             {Cap(0xE0), "envelope stop offset sensor 2"},
             {Cap(0xE1), "offset to start thickness measure from Sensor 2"},
             {Cap(0xE2), "offset to chip reader from Sensor 1"},
             {Cap(0xE3), "offset analogue value", kCaptionOnly},
             {Cap(0xE7), "ADC thickness", kCaptionOnly},
             {MotorCaption(1), "envelope transport"},
             {FlagBox(1), "Master for previous modul"},
             {FlagBox(2), "Master for next modul"},
             {FlagBox(3), "Barcode Reader installed"},
             {FlagBox(5), "cover switch enabled"},
             {FlagBox(6), "ignore exit"},
             {FlagBox(7), "Chip Reader installed"},
             {FlagBox(8), "enable tray command"},
             {FlagBox(9), "thickness measure enabled"},
         },
         {RowOf(0xE7).set, kSetD1},
         {kScanThickness}},
        {"Card Labeler",
         "",
         36,
         {
             {Cap(0xE0), "card buffer offset input"},
             {Cap(0xE1), "offset start label process"},
             {Cap(0xE2), "exit stop position"},
             {Cap(0xE3), "output transport overrun"},
             {Cap(0xE4), "max label transport length (0,14 mm/step)"},
             {Cap(0xE5), "label offset (in steps)"},
             {kCaptionFoil, "ADC foil"},
             {kCaptionFoilLabel, "ADC foil+label"},
             {Cap(0xE7), "card buffer overrun"},
             {Cap(0xE8), "foil tightening steps"},
             {Cap(0xE9), "input speed labeler buffer (x 100 Hz)"},
             {Cap(0xEA), "labeling speed card transport (1...50)"},
             {MotorCaption(1), "input transport"},
             {MotorCaption(2), "exit transport"},
             {MotorCaption(3), "label transport"},
             {MotorCaption(5), "label transport"},
             {FlagBox(1), "Master for previous modul", kCaptionOnly},
             {FlagBox(2), "Master for next modul", kCaptionOnly},
             {FlagBox(3), "Invert Label Sensor Output"},
             {FlagBox(4), "transparency label sensor"},
             {FlagBox(9), "Ignore label end sensor"},
             {FlagBox(10), "cover switch enabled"},
             {FlagBox(11), "enable rollup sensor"},
             {FlagBox(12), "label warning only once"},
         },
         {kSetD4, kSetD1},
         {kScanFoil, kScanFoilLabel}},
    };

    d.sheetMarks = {{"-S", "-S"}};
    SheetSection integers{kSheetIntegerHeading, {}};
    // The sheet lists the ADC pair between E5 and E7, matching the field order rather than the
    // exchange order.
    for (size_t i = 0; i < 6; ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    integers.rows.push_back({RowKind::Value, kCaptionFoil, kFoilField});
    integers.rows.push_back({RowKind::Value, kCaptionFoilLabel, kFoilLabelField});
    for (size_t i = 6; i < kRows.size(); ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    // Three sections: the integers, the motor speeds from motor 1's field on, and the flags
    // numbered through DevBox.
    d.sheet = {integers, SpeedSection(MotorCaption, MotorField(1)),
               FlagSection(ModeFlagNumbers(), DevBox, FlagField(1))};
    return d;
}

} // namespace

const Row& CardLabelerV3::RowOf(uint8_t reg)
{
    return FindParameterRow(kRows, reg);
}

int CardLabelerV3::MotorCaption(int m)
{
    // at() throws std::out_of_range for any m outside 1..5; m = 0 wraps to a huge index and throws
    // as well.
    return kMotorCaptions.at(static_cast<size_t>(m - 1));
}
int CardLabelerV3::MotorEdit(int m)
{
    return kMotorEdits.at(static_cast<size_t>(m - 1));
}

const EditorDescription& CardLabelerV3Description()
{
    // The description is built on the first call only; later calls return the same object.
    static const EditorDescription description = build();
    return description;
}
