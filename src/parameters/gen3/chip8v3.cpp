/*
 * Builds, once, the editor description of the multichip station. E0 and E1 each hold two 7-bit
 * values that share one group box and one Set button. E2-EF are plain decimal rows, followed by
 * the motors and the mode flags. Unlike the other stations, the exchange order is simply the field
 * declaration order. The result is kept in a function-local static.
 */
#include "chip8v3.h"

#include <array>

using namespace Chip8V3;

namespace {

// E2..EF: the caption statics do not follow the register order everywhere (E2/E3 and
// EB/EC swap), and the Set buttons count down.
constexpr std::array<Row, 14> kRows{{
    {2304, 2369, 2361, 0xE2},
    {2303, 2370, 2360, 0xE3},
    {2305, 2371, 2359, 0xE4},
    {2306, 2372, 2358, 0xE5},
    {2307, 2373, 2357, 0xE6},
    {2308, 2374, 2356, 0xE7},
    {2309, 2375, 2355, 0xE8},
    {2310, 2376, 2354, 0xE9},
    {2311, 2377, 2353, 0xEA},
    {2313, 2378, 2352, 0xEB},
    {2312, 2379, 2351, 0xEC},
    {2314, 2380, 2350, 0xED},
    {2315, 2381, 2349, 0xEE},
    {2316, 2382, 2348, 0xEF},
}};

// Fields in declaration order: identity, the E0 and E1 halves, E2-EF, motors, flags.
constexpr int kStepsField = 3, kStationsField = 4, kLift1Field = 5, kLift2Field = 6;
constexpr int RowField(size_t i)
{
    // E2 is field 7 and EF is field 20; fields 3-6 hold the E0 and E1 halves.
    return 7 + static_cast<int>(i);
}
constexpr int MotorField(int m)
{
    // Motor 1 is field 21, right after EF.
    return 20 + m;
}
constexpr int FlagField(int i)
{
    // Zero-based: flag 0 is field 26.
    return 26 + i;
} // i = 0..20

int Cap(uint8_t reg)
{
    return RowOf(reg).caption;
}

EditorDescription build()
{
    EditorDescription d = StartDescription("CParChip8V3Dlg", 271, 507);

    AddIdentity(d, kRelease, kSerial, kCounter);
    AddCommandButtons(d, kPrint, kSave, kGet);

    // The two pair registers, each a group of two rows with one Set between them.
    auto halves = [&](const char* title, int y, int lowCaption, const char* lowText, int lowEdit,
                      int highCaption, const char* highText, int highEdit, int set) {
        // Each group is 44 high; its rows sit at y + 12 and y + 28, and the Set button sits
        // between them at y + 17.
        AddControl(d, 0, ControlKind::GroupBox, title, 13, y, 284, 44);
        AddControl(d, lowCaption, ControlKind::Label, lowText, 21, y + 12, 180, 8);
        AddControl(d, lowEdit, ControlKind::Edit, "", 210, y + 10, 35, 12);
        AddControl(d, highCaption, ControlKind::Label, highText, 21, y + 28, 180, 8);
        AddControl(d, highEdit, ControlKind::Edit, "", 210, y + 26, 35, 12);
        AddControl(d, set, ControlKind::Button, "Set", 253, y + 17, 29, 14);
    };
    halves("Config", 62, kStepsCaption, "Steps adjust exit", kStepsEdit, kStationsCaption,
           "number of installed stations", kStationsEdit, kSetE0);
    // Starts 48 units below the Config group, so the two boxes do not overlap.
    halves("Lift Offset", 110, kLift1Caption, "Lift 1 offset", kLift1Edit, kLift2Caption, "Lift 2 offset",
           kLift2Edit, kSetE1);
    // E2-EF run from y 166 to 400, 18 apart.
    for (size_t i = 0; i < kRows.size(); ++i)
        AddValueRow(d, Column::Left, 166 + 18 * static_cast<int>(i), 188, kRows[i],
                    ERegisterText(kRows[i].reg));

    AddModeGroups(d, Dev, kSetD1, kSetD2Flags);
    const MotorGroup motors{MotorCaption, MotorEdit, kSetD2, kSetD3, kSetD4};
    AddMotorControls(d, motors, Column::Right, 329, 346);

    // Fields.
    d.fields.push_back(
        {"Steps adjust exit", FieldKind::Unsigned, 1, kStepsEdit, kStepsCaption, kSetE0, Colouring::ByValue});
    d.fields.push_back({"number of installed stations", FieldKind::Unsigned, 1, kStationsEdit,
                        kStationsCaption, kSetE0, Colouring::ByValue});
    d.fields.push_back(
        {"Lift 1 offset", FieldKind::Unsigned, 1, kLift1Edit, kLift1Caption, kSetE1, Colouring::ByValue});
    d.fields.push_back(
        {"Lift 2 offset", FieldKind::Unsigned, 1, kLift2Edit, kLift2Caption, kSetE1, Colouring::ByValue});
    for (const Row& r : kRows)
        AddValueField(d, r, ERegisterText(r.reg));
    AddMotorFields(d, motors);
    AddFlagFields(d, ModeFlagNumbers(), Dev, kSetD1, kSetD2Flags);
    // Data exchange follows the declaration order.
    for (int f = 0; f < static_cast<int>(d.fields.size()); ++f)
        d.exchangeOrder.push_back(f);

    // Registers. Each half carries 7 bits; the steps and both lift offsets go out as at
    // least 1, the number of stations as it stands.
    RegisterDesc e0;
    e0.id = 0xE0;
    e0.kind = RegisterKind::ByteHalves;
    e0.fields = {kStepsField, kStationsField};
    e0.setButtons = {kSetE0};
    // Each half is cut to 7 bits before it goes out.
    e0.halfMask = 0x7F;
    e0.lowAtLeastOne = true;
    d.registers.push_back(e0);
    // Copying e0 carries over its kind, mask and lowAtLeastOne, so E1's low half, Lift 1, also
    // goes out as at least 1.
    RegisterDesc e1 = e0;
    e1.id = 0xE1;
    e1.fields = {kLift1Field, kLift2Field};
    e1.setButtons = {kSetE1};
    e1.highAtLeastOne = true;
    d.registers.push_back(e1);
    // Adds one decimal register for each of E2-EF, in the rows' order.
    for (size_t i = 0; i < kRows.size(); ++i)
        d.registers.push_back(DecimalRegister(kRows[i].reg, RowField(i), kRows[i].set));
    AddFlagSpeedRegisters(d, FlagField(0), FlagSlots(FlagField(14)), MotorField(1),
                          {kSetD1, {kSetD2, kSetD2Flags}, kSetD3, kSetD4});

    d.keys.noKey = NoKeyRule::EnableAll;
    // A single module entry. Its Set-button list names D2, D3, D4 and D1, and its Scan-button list
    // is empty.
    d.keys.entries = {
        {"Multichip 9x",
         "",
         4,
         {
             {kStepsCaption, "Steps adjust exit"},
             {kStationsCaption, "number of installed stations"},
             {kLift1Caption, "Lift 1 offset"},
             {kLift2Caption, "Lift 2 offset"},
             {Cap(0xE2), "waiting time for sending reply (in ms)"},
             {Cap(0xE3), "chopping ration lift1 on/off (1:x)"},
             {Cap(0xE4), "chopping ration lift2 on/off (1:x)"},
             {Cap(0xE5), "Lift 1 offset downward"},
             {Cap(0xE6), "Lift 2 offset downward"},
             {Cap(0xE7), "Lift 1 offset upward"},
             {Cap(0xE8), "Lift 2 offset upward"},
             {MotorCaption(1), "Lift speed upward (in 100 Hz)"},
             {MotorCaption(2), "Lift speed downward (in 100 Hz)"},
             {MotorCaption(4), "card transport speed Lift right (in 100 Hz)"},
             {MotorCaption(5), "card transport speed Lift left (in 100 Hz)"},
             {Dev(1), "master for previous module"},
             {Dev(2), "master for next module"},
             {Dev(3), "printer connected"},
             {Dev(4), "adjust exit"},
             {Dev(6), "contactless"},
             {Dev(9), "ignore exit"},
             {Dev(11), "cover switch enabled"},
         },
         {kSetD2, kSetD3, kSetD4, kSetD1},
         {}},
    };

    d.sheetMarks = {{"-S", "-S"}};
    // The sheet starts with the four halves, then lists E2-EF in row order.
    SheetSection integers{kSheetIntegerHeading,
                          {{RowKind::Value, kStepsCaption, kStepsField},
                           {RowKind::Value, kStationsCaption, kStationsField},
                           {RowKind::Value, kLift1Caption, kLift1Field},
                           {RowKind::Value, kLift2Caption, kLift2Field}}};
    for (size_t i = 0; i < kRows.size(); ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    d.sheet = {integers, SpeedSection(MotorCaption, MotorField(1)),
               FlagSection(ModeFlagNumbers(), Dev, FlagField(0))};
    return d;
}

} // namespace

const Row& Chip8V3::RowOf(uint8_t reg)
{
    return FindParameterRow(kRows, reg);
}

const EditorDescription& Chip8V3Description()
{
    // Built on the first call only; every caller gets the same object.
    static const EditorDescription description = build();
    return description;
}
