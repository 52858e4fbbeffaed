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
constexpr std::array<int, 5> kMotorCaptions{2465, 2466, 2467, 2468, 2469};
constexpr std::array<int, 5> kMotorEdits{2464, 2463, 2462, 2461, 2460};
// The Set button enabled with each motor's caption: D2 for motor 1, D3 and D4 for the pairs.
constexpr std::array<int, 5> kMotorSets{kSetD2, kSetD3, kSetD3, kSetD4, kSetD4};
constexpr int kCaptionFoil = 2410, kCaptionFoilLabel = 2411;

// Fields in declaration order: identity, E0-E5, the ADC pair, E7-EF, D8-DF, D5-D7, the
// motors, the 21 flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int kFoilField = 9, kFoilLabelField = 10;
constexpr int kMotorField0 = 31, kFlagField0 = 36;
// Field of a row of kRows.
int RowField(size_t i) {
    return i < 6 ? 3 + static_cast<int>(i) : 5 + static_cast<int>(i);
}
int RegField(uint8_t reg) {
    for (size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].reg == reg) return RowField(i);
    throw std::logic_error("no card labeler row for register");
}
constexpr int MotorField(int m) {
    return kMotorField0 + m - 1;
}
constexpr int FlagField(int n) {
    return kFlagField0 + n - 1;
}
int Cap(uint8_t reg) {
    return RowOf(reg).caption;
}

// The template's caption of the n-th check box: "dev 1".."dev 7", "dev 9".."dev 15", "dev 17".."dev 23".
std::string devText(int n) {
    return "dev " + std::to_string(n + (n - 1) / 7);
}

std::string templateCaption(uint8_t reg) {
    if (reg >= 0xE0) return "parameter " + std::to_string(reg - 0xE0 + 1); // E7 is "parameter 8"
    if (reg >= 0xD8) return "parameter " + std::to_string(reg - 0xD8 + 17);
    return "parameter " + std::to_string(reg - 0xD5 + 25);
}

EditorDescription build() {
    EditorDescription d;
    d.className = "CParCardLabelerV3Dlg";
    d.templateId = 272;
    d.title = "Parameter Global";
    d.width = 633;
    d.height = 522;
    d.titleRules = {{"Sorter Meter", "Parameter Sorter"}, {"", "Parameter Card Labeler"}};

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

    // The left column: E0-E5, the ADC pair, E7-EF, D8-DF, 18 units apart.
    auto leftRow = [&](const Row& r, int y, int captionWidth) {
        control(r.caption, ControlKind::Label, templateCaption(r.reg), 19, y, captionWidth, 8);
        control(r.edit, ControlKind::Edit, "", 210, y - 2, 35, 12);
        control(r.set, ControlKind::Button, "Set", 253, y - 3, 29, 14);
    };
    for (size_t i = 0; i < 6; ++i)
        leftRow(kRows[i], 61 + 18 * static_cast<int>(i), 188);
    control(kCaptionFoil, ControlKind::Label, "ADC foil", 19, 169, 155, 8);
    control(kAdcFoil, ControlKind::Edit, "", 210, 167, 35, 12);
    control(kCaptionFoilLabel, ControlKind::Label, "ADC foil+label", 19, 187, 155, 8);
    control(kAdcFoilLabel, ControlKind::Edit, "", 210, 185, 35, 12);
    control(kSetE6, ControlKind::Button, "Set", 253, 176, 29, 14);
    control(kScanFoil, ControlKind::Button, "Scan", 176, 166, 30, 14);
    control(kScanFoilLabel, ControlKind::Button, "Scan", 176, 184, 30, 14);
    control(kScanThickness, ControlKind::Button, "Scan", 176, 202, 30, 14);
    for (size_t i = 6; i < 23; ++i)
        leftRow(kRows[i], 205 + 18 * static_cast<int>(i - 6), i == 6 ? 155 : 188);

    // The flag groups; the captions skip 8 and 16.
    control(0, ControlKind::GroupBox, "Mode", 317, 65, 299, 168);
    control(0, ControlKind::GroupBox, "Mode", 317, 237, 299, 87);
    for (int n = 1; n <= 21; ++n) {
        const int y = n <= 7 ? 78 + 10 * (n - 1) : n <= 14 ? 158 + 10 * (n - 8) : 250 + 10 * (n - 15);
        control(FlagBox(n), ControlKind::CheckBox, devText(n), 331, y, 227, 8);
    }
    control(kSetD1, ControlKind::Button, "Set", 564, 143, 29, 14);
    control(kSetD2Flags, ControlKind::Button, "Set", 565, 275, 29, 14);

    // The motors, then D5-D7 below them.
    control(0, ControlKind::GroupBox, "stepper motor speed (given in 100 Hz)", 317, 329, 299, 116);
    for (int m = 1; m <= 5; ++m) {
        const int y = 346 + 20 * (m - 1);
        control(MotorCaption(m), ControlKind::Label, "motor " + std::to_string(m), 330, y, 183, 8);
        control(MotorEdit(m), ControlKind::Edit, "", 522, y - 2, 35, 12);
    }
    control(kSetD2, ControlKind::Button, "Set", 565, 343, 29, 14);
    control(kSetD3, ControlKind::Button, "Set", 565, 373, 29, 14);
    control(kSetD4, ControlKind::Button, "Set", 565, 413, 29, 14);
    for (size_t i = 23; i < 26; ++i) {
        const Row& r = kRows[i];
        const int y = 457 + 18 * static_cast<int>(i - 23);
        control(r.caption, ControlKind::Label, templateCaption(r.reg), 316, y, 200, 8);
        control(r.edit, ControlKind::Edit, "", 522, y - 2, 35, 12);
        control(r.set, ControlKind::Button, "Set", 565, y - 3, 29, 14);
    }

    // Fields.
    d.fields.push_back({"Release", FieldKind::Text, 0, kRelease});
    d.fields.push_back({"Counter", FieldKind::Signed, 0, kCounter});
    d.fields.push_back({"Serial No.", FieldKind::Unsigned, 0, kSerial});
    d.releaseField = kReleaseField;
    d.counterField = kCounterField;
    d.serialField = kSerialField;
    auto rowField = [&](const Row& r, Colouring c) {
        d.fields.push_back({templateCaption(r.reg), FieldKind::Unsigned, 1, r.edit, r.caption, r.set, c});
    };
    for (size_t i = 0; i < 6; ++i)
        rowField(kRows[i], Colouring::ByValue);
    d.fields.push_back(
        {"ADC foil", FieldKind::Unsigned, 1, kAdcFoil, kCaptionFoil, kSetE6, Colouring::AnalogueValue});
    d.fields.push_back({"ADC foil+label", FieldKind::Unsigned, 1, kAdcFoilLabel, kCaptionFoilLabel, kSetE6,
                        Colouring::AnalogueValue});
    for (size_t i = 6; i < 15; ++i)
        rowField(kRows[i], Colouring::ByValue);
    // D5-DF are coloured only while disabled.
    for (size_t i = 15; i < 26; ++i)
        rowField(kRows[i], Colouring::ByValueWhenDisabled);
    for (int m = 1; m <= 5; ++m)
        d.fields.push_back({"motor " + std::to_string(m), FieldKind::Unsigned, 6, MotorEdit(m),
                            MotorCaption(m), kMotorSets[static_cast<size_t>(m - 1)], Colouring::ByValue});
    for (int n = 1; n <= 21; ++n)
        d.fields.push_back(
            {devText(n), FieldKind::Flag, 0, FlagBox(n), FlagBox(n), n <= 14 ? kSetD1 : kSetD2Flags});

    // Data exchange: identity, E0-E5, the ADC pair, E7-EF, motors, D5-D7, D8-DF, flags.
    d.exchangeOrder = {kReleaseField, kCounterField, kSerialField};
    for (int f = 3; f <= 19; ++f)
        d.exchangeOrder.push_back(f);
    for (int m = 1; m <= 5; ++m)
        d.exchangeOrder.push_back(MotorField(m));
    for (uint8_t reg : {0xD5, 0xD6, 0xD7})
        d.exchangeOrder.push_back(RegField(reg));
    for (uint8_t reg = 0xD8; reg <= 0xDF; ++reg)
        d.exchangeOrder.push_back(RegField(reg));
    for (int n = 1; n <= 21; ++n)
        d.exchangeOrder.push_back(FlagField(n));

    // Registers.
    for (size_t i = 0; i < kRows.size(); ++i) {
        RegisterDesc r;
        r.id = kRows[i].reg;
        r.page = r.id >= 0xE0 ? Page::Integer : Page::FlagSpeed;
        r.fields = {RowField(i)};
        r.setButtons = {kRows[i].set};
        d.registers.push_back(r);
    }
    RegisterDesc adc;
    adc.id = 0xE6;
    adc.kind = RegisterKind::ByteHalves;
    adc.fields = {kFoilField, kFoilLabelField};
    adc.setButtons = {kSetE6};
    adc.halfMask = 0xFF;
    // A pair of zeros goes out with foil+label at mid-scale.
    adc.highWhenBothZero = 128;
    d.registers.push_back(adc);
    RegisterDesc serial;
    serial.id = 0xD0;
    serial.page = Page::FlagSpeed;
    serial.kind = RegisterKind::SerialNumber;
    d.registers.push_back(serial);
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
    pair(0xD1, flags(1), flags(8), {kSetD1});
    pair(0xD2, flags(15), speed(1), {kSetD2, kSetD2Flags});
    pair(0xD3, speed(2), speed(3), {kSetD3});
    pair(0xD4, speed(4), speed(5), {kSetD4});

    d.actions = {{kScanFoil, ActionKind::Scan, 0, kFoilField},
                 {kScanFoilLabel, ActionKind::Scan, 1, kFoilLabelField},
                 {kScanThickness, ActionKind::Nothing}};
    d.getButton = kGet;
    d.saveButton = kSave;
    d.printButton = kPrint;

    // Module key table: "Sorter Meter" before "Card Labeler", so a text naming both is a
    // sorter meter. Without a key everything stays "rfu".
    d.keys.noKey = NoKeyRule::KeepRfu;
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
    for (size_t i = 0; i < 6; ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    integers.rows.push_back({RowKind::Value, kCaptionFoil, kFoilField});
    integers.rows.push_back({RowKind::Value, kCaptionFoilLabel, kFoilLabelField});
    for (size_t i = 6; i < kRows.size(); ++i)
        integers.rows.push_back({RowKind::Value, kRows[i].caption, RowField(i)});
    SheetSection speeds{kSheetSpeedHeading, {}};
    for (int m = 1; m <= 5; ++m)
        speeds.rows.push_back({RowKind::Speed, MotorCaption(m), MotorField(m)});
    SheetSection booleans{kSheetFlagHeading, {}};
    for (int n = 1; n <= 21; ++n)
        booleans.rows.push_back({RowKind::Flag, FlagBox(n), FlagField(n)});
    d.sheet = {integers, speeds, booleans};
    return d;
}

} // namespace

const Row& CardLabelerV3::RowOf(uint8_t reg) {
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    throw std::logic_error("no card labeler row for register");
}

int CardLabelerV3::MotorCaption(int m) {
    return kMotorCaptions.at(static_cast<size_t>(m - 1));
}
int CardLabelerV3::MotorEdit(int m) {
    return kMotorEdits.at(static_cast<size_t>(m - 1));
}

const EditorDescription& CardLabelerV3Description() {
    static const EditorDescription description = build();
    return description;
}
