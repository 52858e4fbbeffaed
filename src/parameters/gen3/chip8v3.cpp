#include "chip8v3.h"

#include <array>
#include <stdexcept>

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
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int kStepsField = 3, kStationsField = 4, kLift1Field = 5, kLift2Field = 6;
constexpr int RowField(size_t i) {
    return 7 + static_cast<int>(i);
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
    d.className = "CParChip8V3Dlg";
    d.templateId = 271;
    d.title = "Parameter Global";
    d.width = 633;
    d.height = 507;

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

    // The two pair registers, each a group of two rows with one Set between them.
    auto halves = [&](const char* title, int y, int lowCaption, const char* lowText, int lowEdit,
                      int highCaption, const char* highText, int highEdit, int set) {
        control(0, ControlKind::GroupBox, title, 13, y, 284, 44);
        control(lowCaption, ControlKind::Label, lowText, 21, y + 12, 180, 8);
        control(lowEdit, ControlKind::Edit, "", 210, y + 10, 35, 12);
        control(highCaption, ControlKind::Label, highText, 21, y + 28, 180, 8);
        control(highEdit, ControlKind::Edit, "", 210, y + 26, 35, 12);
        control(set, ControlKind::Button, "Set", 253, y + 17, 29, 14);
    };
    halves("Config", 62, kStepsCaption, "Steps adjust exit", kStepsEdit, kStationsCaption,
           "number of installed stations", kStationsEdit, kSetE0);
    halves("Lift Offset", 110, kLift1Caption, "Lift 1 offset", kLift1Edit, kLift2Caption, "Lift 2 offset",
           kLift2Edit, kSetE1);
    for (size_t i = 0; i < kRows.size(); ++i) {
        const Row& r = kRows[i];
        const int y = 166 + 18 * static_cast<int>(i);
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
    d.fields.push_back(
        {"Steps adjust exit", FieldKind::Unsigned, 1, kStepsEdit, kStepsCaption, kSetE0, Colouring::ByValue});
    d.fields.push_back({"number of installed stations", FieldKind::Unsigned, 1, kStationsEdit,
                        kStationsCaption, kSetE0, Colouring::ByValue});
    d.fields.push_back(
        {"Lift 1 offset", FieldKind::Unsigned, 1, kLift1Edit, kLift1Caption, kSetE1, Colouring::ByValue});
    d.fields.push_back(
        {"Lift 2 offset", FieldKind::Unsigned, 1, kLift2Edit, kLift2Caption, kSetE1, Colouring::ByValue});
    for (const Row& r : kRows) {
        FieldDesc f{templateCaption(r.reg), FieldKind::Unsigned, 1, r.edit, r.caption, r.set,
                    Colouring::ByValue};
        // E6's edit takes any character; the exchange still wants a number.
        f.digitsOnly = r.reg != 0xE6;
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
    e0.halfMask = 0x7F;
    e0.lowAtLeastOne = true;
    d.registers.push_back(e0);
    RegisterDesc e1 = e0;
    e1.id = 0xE1;
    e1.fields = {kLift1Field, kLift2Field};
    e1.setButtons = {kSetE1};
    e1.highAtLeastOne = true;
    d.registers.push_back(e1);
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
    SheetSection integers{kSheetIntegerHeading,
                          {{RowKind::Value, kStepsCaption, kStepsField},
                           {RowKind::Value, kStationsCaption, kStationsField},
                           {RowKind::Value, kLift1Caption, kLift1Field},
                           {RowKind::Value, kLift2Caption, kLift2Field}}};
    for (size_t i = 0; i < kRows.size(); ++i)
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

const Row& Chip8V3::RowOf(uint8_t reg) {
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    throw std::logic_error("no multichip row for register");
}

const EditorDescription& Chip8V3Description() {
    static const EditorDescription description = build();
    return description;
}
