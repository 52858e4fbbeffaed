#include "chip2v3.h"

#include <array>
#include <stdexcept>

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
constexpr std::array<const char*, 4> kReferenceCaptions{
    "Offset if Sensor 2 light again", "Offset from Sensor 4", "Offset from Sensor 2", "Offset from Sensor 3"};

// Fields in declaration order: identity, contact offset and reference, E1, E2,
// contactless offset and reference, E4-EF, motors 1-5, the 21 flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int kContactOffsetField = 3, kContactRefField = 4, kE1Field = 5, kE2Field = 6;
constexpr int kContactlessOffsetField = 7, kContactlessRefField = 8;
int RowField(size_t i) {
    return i < 2 ? kE1Field + static_cast<int>(i) : 7 + static_cast<int>(i);
}
constexpr int MotorField(int m) {
    return 20 + m;
}
constexpr int FlagField(int i) {
    return 26 + i;
} // i = 0..20
constexpr int DevNumber(int i) {
    return i + 1 + i / 7;
}

std::string devText(int n) {
    return "dev " + std::to_string(n);
}
std::string templateCaption(uint8_t reg) {
    return "parameter " + std::to_string(reg - 0xE0 + 1);
}
int Cap(uint8_t reg) {
    return RowOf(reg).caption;
}

EditorDescription build() {
    EditorDescription d;
    d.className = "CParChip2V3Dlg";
    d.templateId = 270;
    d.title = "Parameter Global";
    d.width = 633;
    d.height = 539;

    auto control = [&](int id, ControlKind kind, std::string text, int x, int y, int w, int h) {
        d.controls.push_back({id, kind, std::move(text), x, y, w, h});
    };
    control(0, ControlKind::Label, "Release", 19, 20, 60, 8);
    control(0, ControlKind::Label, "Serial No.", 19, 34, 60, 8);
    control(0, ControlKind::Label, "Counter", 19, 48, 60, 8);
    control(kRelease, ControlKind::ReadOnlyEdit, "", 83, 18, 509, 12);
    control(kSerial, ControlKind::ReadOnlyEdit, "", 83, 32, 61, 12);
    control(kCounter, ControlKind::ReadOnlyEdit, "", 83, 46, 61, 12);
    control(kPrint, ControlKind::Button, "Print", 287, 39, 50, 14);
    control(kSave, ControlKind::Button, "Save to File", 373, 39, 50, 14);
    control(kGet, ControlKind::Button, "Get", 459, 39, 50, 14);
    control(1, ControlKind::DefaultButton, "OK", 543, 39, 50, 14);

    // The two chip positions, each an offset and the four sensors it may count from.
    auto position = [&](const char* title, int y, int caption, int edit, int set, const int(&radios)[4]) {
        control(0, ControlKind::GroupBox, title, 13, y, 284, 58);
        control(caption, ControlKind::Label, "offset chip position", 21, y + 13, 180, 8);
        control(edit, ControlKind::Edit, "", 210, y + 11, 35, 12);
        control(set, ControlKind::Button, "Set", 253, y + 10, 29, 14);
        for (int i = 0; i < 4; ++i)
            control(radios[i], ControlKind::Radio, kReferenceCaptions[static_cast<size_t>(i)],
                    21 + 135 * (i % 2), y + 29 + 12 * (i / 2), 132, 10);
    };
    position("contact chip position", 62, kContactCaption, kContactOffset, kSetContact, kContactRadios);
    position("contactless chip position", 124, kContactlessCaption, kContactlessOffset, kSetContactless,
             kContactlessRadios);
    for (size_t i = 0; i < kRows.size(); ++i) {
        const Row& r = kRows[i];
        const int y = 192 + 18 * static_cast<int>(i);
        control(r.caption, ControlKind::Label, templateCaption(r.reg), 19, y, 188, 8);
        control(r.edit, ControlKind::Edit, "", 210, y - 2, 35, 12);
        control(r.set, ControlKind::Button, "Set", 253, y - 3, 29, 14);
    }

    control(0, ControlKind::GroupBox, "Mode", 317, 65, 299, 168);
    control(0, ControlKind::GroupBox, "Mode", 317, 237, 299, 87);
    for (int i = 0; i < 21; ++i) {
        const int n = DevNumber(i);
        const int y = n <= 7 ? 78 + 10 * (n - 1) : n <= 15 ? 158 + 10 * (n - 9) : 250 + 10 * (n - 17);
        control(Dev(n), ControlKind::CheckBox, devText(n), 331, y, 227, 8);
    }
    control(kSetD1, ControlKind::Button, "Set", 564, 143, 29, 14);
    control(kSetD2Flags, ControlKind::Button, "Set", 565, 275, 29, 14);
    control(0, ControlKind::GroupBox, "stepper motor speed (given in 100 Hz)", 317, 329, 299, 116);
    for (int m = 1; m <= 5; ++m) {
        const int y = 346 + 20 * (m - 1);
        control(MotorCaption(m), ControlKind::Label, "motor " + std::to_string(m), 330, y, 183, 8);
        control(MotorEdit(m), ControlKind::Edit, "", 522, y - 2, 35, 12);
    }
    control(kSetD2, ControlKind::Button, "Set", 565, 343, 29, 14);
    control(kSetD3, ControlKind::Button, "Set", 565, 373, 29, 14);
    control(kSetD4, ControlKind::Button, "Set", 565, 413, 29, 14);

    // Fields.
    d.fields.push_back({"Release", FieldKind::Text, 0, kRelease});
    d.fields.push_back({"Counter", FieldKind::Signed, 0, kCounter});
    d.fields.push_back({"Serial No.", FieldKind::Unsigned, 0, kSerial});
    d.releaseField = kReleaseField;
    d.counterField = kCounterField;
    d.serialField = kSerialField;
    auto choice = [&](const char* name, const int(&radios)[4]) {
        FieldDesc f{name, FieldKind::Choice, -1};
        f.radios.assign(std::begin(radios), std::end(radios));
        d.fields.push_back(f);
    };
    d.fields.push_back({"offset chip position", FieldKind::Unsigned, 1, kContactOffset, kContactCaption,
                        kSetContact, Colouring::ByValue});
    choice("contact chip position", kContactRadios);
    for (size_t i = 0; i < 2; ++i)
        d.fields.push_back({templateCaption(kRows[i].reg), FieldKind::Unsigned, 1, kRows[i].edit,
                            kRows[i].caption, kRows[i].set, Colouring::ByValue});
    d.fields.push_back({"offset chip position", FieldKind::Unsigned, 1, kContactlessOffset,
                        kContactlessCaption, kSetContactless, Colouring::ByValue});
    choice("contactless chip position", kContactlessRadios);
    for (size_t i = 2; i < kRows.size(); ++i) {
        FieldDesc f{templateCaption(kRows[i].reg),
                    FieldKind::Unsigned,
                    1,
                    kRows[i].edit,
                    kRows[i].caption,
                    kRows[i].set,
                    Colouring::ByValue};
        // E6's edit takes any character; the exchange still wants a number.
        f.digitsOnly = kRows[i].reg != 0xE6;
        d.fields.push_back(f);
    }
    const int motorSets[5] = {kSetD2, kSetD3, kSetD3, kSetD4, kSetD4};
    for (int m = 1; m <= 5; ++m)
        d.fields.push_back({"motor " + std::to_string(m), FieldKind::Unsigned, 6, MotorEdit(m),
                            MotorCaption(m), motorSets[m - 1], Colouring::ByValue});
    for (int i = 0; i < 21; ++i) {
        const int n = DevNumber(i);
        d.fields.push_back({devText(n), FieldKind::Flag, 0, Dev(n), Dev(n), n <= 15 ? kSetD1 : kSetD2Flags});
    }

    // Data exchange: identity, the offsets and E-values by edit, motors, flags, then the
    // two radio groups.
    d.exchangeOrder = {kReleaseField, kCounterField, kSerialField,           kContactOffsetField,
                       kE1Field,      kE2Field,      kContactlessOffsetField};
    for (size_t i = 2; i < kRows.size(); ++i)
        d.exchangeOrder.push_back(RowField(i));
    for (int m = 1; m <= 5; ++m)
        d.exchangeOrder.push_back(MotorField(m));
    for (int i = 0; i < 21; ++i)
        d.exchangeOrder.push_back(FlagField(i));
    d.exchangeOrder.push_back(kContactRefField);
    d.exchangeOrder.push_back(kContactlessRefField);

    // Registers.
    auto offset = [&](uint8_t id, int offsetField, int refField, int set) {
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
    for (size_t i = 0; i < kRows.size(); ++i) {
        RegisterDesc r;
        r.id = kRows[i].reg;
        r.fields = {RowField(i)};
        r.setButtons = {kRows[i].set};
        d.registers.push_back(r);
    }
    auto flags = [](int first) {
        std::vector<ByteSlot> slots;
        for (int b = 0; b < 7; ++b)
            slots.push_back({FlagField(first + b), static_cast<uint8_t>(b), 1, SlotKind::Flag});
        return slots;
    };
    auto speed = [](int m) { return std::vector<ByteSlot>{{MotorField(m), 0, 5, SlotKind::Speed}}; };
    auto pair = [&](uint8_t id, std::vector<ByteSlot> first, std::vector<ByteSlot> second,
                    std::vector<int> sets) {
        RegisterDesc r;
        r.id = id;
        r.page = Page::FlagSpeed;
        r.kind = RegisterKind::BytePair;
        r.first = std::move(first);
        r.second = std::move(second);
        r.setButtons = std::move(sets);
        d.registers.push_back(r);
    };
    pair(0xD1, flags(0), flags(7), {kSetD1});
    pair(0xD2, flags(14), speed(1), {kSetD2, kSetD2Flags});
    pair(0xD3, speed(2), speed(3), {kSetD3});
    pair(0xD4, speed(4), speed(5), {kSetD4});

    d.getButton = kGet;
    d.saveButton = kSave;
    d.printButton = kPrint;

    d.keys.noKey = NoKeyRule::EnableAll;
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
    SheetRow contact{RowKind::ChoiceValue, kContactCaption, kContactOffsetField, kContactRefField,
                     "contact: "};
    SheetRow contactless{RowKind::ChoiceValue, kContactlessCaption, kContactlessOffsetField,
                         kContactlessRefField, "contactless: "};
    integers.rows.push_back(contact);
    integers.rows.push_back({RowKind::Value, kRows[0].caption, kE1Field});
    integers.rows.push_back({RowKind::Value, kRows[1].caption, kE2Field});
    integers.rows.push_back(contactless);
    for (size_t i = 2; i < kRows.size(); ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    SheetSection speeds{kSheetSpeedHeading, {}};
    for (int m = 1; m <= 5; ++m)
        speeds.rows.push_back({RowKind::Speed, MotorCaption(m), MotorField(m)});
    SheetSection booleans{kSheetFlagHeading, {}};
    for (int i = 0; i < 21; ++i)
        booleans.rows.push_back({RowKind::Flag, Dev(DevNumber(i)), FlagField(i)});
    d.sheet = {integers, speeds, booleans};
    return d;
}

} // namespace

const Row& Chip2V3::RowOf(uint8_t reg) {
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    throw std::logic_error("no two-chip row for register");
}

const EditorDescription& Chip2V3Description() {
    static const EditorDescription description = build();
    return description;
}
