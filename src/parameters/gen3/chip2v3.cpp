/*
 * Builds, once, the editor description of the two-position chip station. E0 and E3 each combine an
 * offset edit with a group of four reference radios. Their fields come as an Unsigned and a Choice
 * pair, and an OffsetChoice register packs the two together. All other E registers are plain
 * decimal rows. The fields are declared in one order and exchanged in another, with the radio
 * groups exchanged last. The description is kept in a function-local static.
 */
#include "chip2v3.h"

#include <array>

using namespace Chip2V3;

namespace {

// E1, E2, E4..EF in sheet order.
constexpr std::array<Row, 14> kRows{{
    {2251, 2198, 2227, 0xE1},
    {2252, 2199, 2228, 0xE2},
    {2253, 2200, 2229, 0xE4},
    {2254, 2201, 2230, 0xE5},
    {2255, 2202, 2231, 0xE6},
    {2256, 2203, 2232, 0xE7},
    {2257, 2204, 2233, 0xE8},
    {2258, 2205, 2234, 0xE9},
    {2259, 2206, 2235, 0xEA},
    {2260, 2207, 2236, 0xEB},
    {2261, 2208, 2237, 0xEC},
    {2262, 2209, 2238, 0xED},
    {2263, 2210, 2239, 0xEE},
    {2264, 2211, 2240, 0xEF},
}};
// In radio index order; the position lambda lays them out two per line.
constexpr std::array<const char*, 4> kReferenceCaptions{
    "Offset if Sensor 2 light again", "Offset from Sensor 4", "Offset from Sensor 2", "Offset from Sensor 3"};

// Fields in declaration order: identity, contact offset and reference, E1, E2,
// contactless offset and reference, E4-EF, motors 1-5, the 21 flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
// Identity takes 0-2, so each chip position's offset and reference fields come just before or just
// after E1 and E2.
constexpr int kContactOffsetField = 3, kContactRefField = 4, kE1Field = 5, kE2Field = 6;
constexpr int kContactlessOffsetField = 7, kContactlessRefField = 8;
int RowField(size_t i)
{
    // E1 and E2 map to 5 and 6; from E4 on, the contactless pair is skipped: i = 2 (E4) gives 9,
    // and i = 13 (EF) gives 20.
    return i < 2 ? kE1Field + static_cast<int>(i) : 7 + static_cast<int>(i);
}
constexpr int MotorField(int m)
{
    // Motor 1 is field 21 and motor 5 is field 25, right after EF at 20.
    return 20 + m;
}
constexpr int FlagField(int i)
{
    // Zero-based, unlike the motors: flag 0 is field 26 and flag 20 is field 46.
    return 26 + i;
} // i = 0..20

int Cap(uint8_t reg)
{
    return RowOf(reg).caption;
}

EditorDescription build()
{
    EditorDescription d = StartDescription("CParChip2V3Dlg", 270, 539);

    AddIdentity(d, kRelease, kSerial, kCounter);
    AddCommandButtons(d, kPrint, kSave, kGet);

    // The two chip positions, each an offset and the four sensors it may count from.
    auto position = [&](const char* title, int y, int caption, int edit, int set, const int(&radios)[4]) {
        AddControl(d, 0, ControlKind::GroupBox, title, 13, y, 284, 58);
        AddControl(d, caption, ControlKind::Label, "offset chip position", 21, y + 13, 180, 8);
        AddControl(d, edit, ControlKind::Edit, "", 210, y + 11, 35, 12);
        AddControl(d, set, ControlKind::Button, "Set", 253, y + 10, 29, 14);
        // Index i goes to column i % 2 and line i / 2; radio 3 lands at x 156, y + 41.
        for (int i = 0; i < 4; ++i)
            AddControl(d, radios[i], ControlKind::Radio, kReferenceCaptions[static_cast<size_t>(i)],
                       21 + 135 * (i % 2), y + 29 + 12 * (i / 2), 132, 10);
    };
    // The group boxes are 58 high, so the second one starts 62 units below the first.
    position("contact chip position", 62, kContactCaption, kContactOffset, kSetContact, kContactRadios);
    position("contactless chip position", 124, kContactlessCaption, kContactlessOffset, kSetContactless,
             kContactlessRadios);
    // E1-EF without E3 run from y 192 to 426, 18 apart.
    for (size_t i = 0; i < kRows.size(); ++i)
        AddValueRow(d, Column::Left, 192 + 18 * static_cast<int>(i), 188, kRows[i],
                    ERegisterText(kRows[i].reg));

    AddModeGroups(d, Dev, kSetD1, kSetD2Flags);
    const MotorGroup motors{MotorCaption, MotorEdit, kSetD2, kSetD3, kSetD4};
    AddMotorControls(d, motors, Column::Right, 329, 346);

    // Fields.
    auto choice = [&](const char* name, const int(&radios)[4]) {
        // A Choice field carries a copy of the four radio ids instead of an edit.
        FieldDesc f{name, FieldKind::Choice, -1};
        f.radios.assign(std::begin(radios), std::end(radios));
        d.fields.push_back(f);
    };
    // The push order below must match the field constants: contact offset 3, reference 4, E1 5, E2
    // 6, contactless 7 and 8, then E4 on.
    d.fields.push_back({"offset chip position", FieldKind::Unsigned, 1, kContactOffset, kContactCaption,
                        kSetContact, Colouring::ByValue});
    choice("contact chip position", kContactRadios);
    for (size_t i = 0; i < 2; ++i)
        AddValueField(d, kRows[i], ERegisterText(kRows[i].reg));
    d.fields.push_back({"offset chip position", FieldKind::Unsigned, 1, kContactlessOffset,
                        kContactlessCaption, kSetContactless, Colouring::ByValue});
    choice("contactless chip position", kContactlessRadios);
    for (size_t i = 2; i < kRows.size(); ++i)
        AddValueField(d, kRows[i], ERegisterText(kRows[i].reg));
    AddMotorFields(d, motors);
    AddFlagFields(d, ModeFlagNumbers(), Dev, kSetD1, kSetD2Flags);

    // Data exchange: identity, the offsets and E-values by edit, motors, flags, then the
    // two radio groups.
    d.exchangeOrder = {kReleaseField, kCounterField, kSerialField,           kContactOffsetField,
                       kE1Field,      kE2Field,      kContactlessOffsetField};
    // Starts at i = 2 because E1 and E2 are already listed above.
    for (size_t i = 2; i < kRows.size(); ++i)
        d.exchangeOrder.push_back(RowField(i));
    for (int m = 1; m <= 5; ++m)
        d.exchangeOrder.push_back(MotorField(m));
    for (int i = 0; i < kModeFlagCount; ++i)
        d.exchangeOrder.push_back(FlagField(i));
    d.exchangeOrder.push_back(kContactRefField);
    d.exchangeOrder.push_back(kContactlessRefField);

    // Registers.
    auto offset = [&](uint8_t id, int offsetField, int refField, int set) {
        // Packs an offset field and a reference field into one register; per the header, the
        // offset uses bits 0-13 and the reference uses bits 14-15.
        RegisterDesc r;
        r.id = id;
        r.kind = RegisterKind::OffsetChoice;
        r.fields = {offsetField, refField};
        r.setButtons = {set};
        r.zeroReadAsOne = true; // the board counts the offset from 1
        d.registers.push_back(r);
    };
    offset(0xE0, kContactOffsetField, kContactRefField, kSetContact);
    offset(0xE3, kContactlessOffsetField, kContactlessRefField, kSetContactless);
    // Adds one decimal register for each of the 14 rows; E0 and E3 are covered by the offset
    // registers above.
    for (size_t i = 0; i < kRows.size(); ++i)
        d.registers.push_back(DecimalRegister(kRows[i].reg, RowField(i), kRows[i].set));
    AddFlagSpeedRegisters(d, FlagField(0), FlagSlots(FlagField(14)), MotorField(1),
                          {kSetD1, {kSetD2, kSetD2Flags}, kSetD3, kSetD4});

    d.keys.noKey = NoKeyRule::EnableAll;
    // A single module entry. Its Set-button list holds only kSetD1 and its Scan-button list is
    // empty.
    d.keys.entries = {
        {"Chipcontact modul",
         "",
         2,
         {
             {kContactCaption, "offset chip position"},
             {Cap(0xE1), "stopping time if device is transport"},
             {Cap(0xE2), "waiting time for sending reply"},
             {kContactlessCaption, "offset chip position"},
             {Cap(0xE8), "chip contact duration (> 20 in ms, < 20 in min)"},
             {Cap(0xE9), "speed to drive to stop position"},
             {MotorCaption(1), "card transport"},
             {Dev(1), "master for previous module"},
             {Dev(2), "master for next module"},
             {Dev(3), "single device"},
             {Dev(4), "transport device (no RS232 connection)"},
             {Dev(5), "wait for next device busy before ejecting"},
             {Dev(6), "rotator connected"},
             {Dev(7), "no init from previous device"},
             {Dev(9), "ignore exit"},
             {Dev(10), "auto reject on signal commands"},
             {Dev(11), "cover switch enabled"},
             {Dev(12), "barcode reader connected on COM2"},
             {Dev(13), "magstripe reader connected on COM2"},
             {Dev(14), "invert csignal chip contacted"},
             {Dev(15), "new depletion command"},
         },
         {kSetD1},
         {}},
    };

    // The sheet: the chip positions are named by their reference sensor, not their caption.
    d.sheetMarks = {{"-S", "-S"}};
    SheetSection integers{kSheetIntegerHeading, {}};
    // The offset and its reference field appear on one sheet line, with the given text as a
    // prefix.
    SheetRow contact{RowKind::ChoiceValue, kContactCaption, kContactOffsetField, kContactRefField,
                     "contact: "};
    SheetRow contactless{RowKind::ChoiceValue, kContactlessCaption, kContactlessOffsetField,
                         kContactlessRefField, "contactless: "};
    // The lines follow register order E0, E1, E2, E3, then E4-EF, not the field order.
    integers.rows.push_back(contact);
    integers.rows.push_back({RowKind::Value, kRows[0].caption, kE1Field});
    integers.rows.push_back({RowKind::Value, kRows[1].caption, kE2Field});
    integers.rows.push_back(contactless);
    for (size_t i = 2; i < kRows.size(); ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    d.sheet = {integers, SpeedSection(MotorCaption, MotorField(1)),
               FlagSection(ModeFlagNumbers(), Dev, FlagField(0))};
    return d;
}

} // namespace

const Row& Chip2V3::RowOf(uint8_t reg)
{
    return FindParameterRow(kRows, reg);
}

const EditorDescription& Chip2V3Description()
{
    static const EditorDescription description = build();
    return description;
}
