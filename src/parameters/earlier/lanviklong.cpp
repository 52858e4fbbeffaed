/*
 * Builds, once, the fixed editor description of the longitudinal paper-input transport: dialog
 * controls first, then fields, registers, identity handling and the printed sheet. Fields are
 * pushed in exactly the order the LanvikLong constants number them: identity 0 to 2, values 3 to
 * 9, speeds 10 to 12, then steering 13, barcode 14 and the motor flag 15. Registers, exchange
 * order and sheet rows refer to fields only by those numbers, so inserting a field anywhere but at
 * the end shifts them all. LanvikLongDescription hands out a reference to the one static copy.
 */
#include "lanviklong.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

#include <cstdio>
#include <iterator>
#include <string>

using namespace LanvikLong;

namespace {

// Firmware dated after this reports its counter.
constexpr ReleaseDate kCounterSince{26, 3, 2013};

// Works in one pass. Each d.controls.back() must directly follow the AddControl it adjusts, or it
// would disable or hide the wrong control.
EditorDescription build()
{
    EditorDescription d =
        StartFixedDescription("ParLanvikLongDlg", 174, "Parameter Lanvik Logitudinal Paper Input", 564, 290);

    // Identity and the buttons along the top.
    AddControl(d, 0, ControlKind::Label, "Release", 7, 9, 30, 8);
    AddControl(d, kRelease, ControlKind::ReadOnlyEdit, "", 40, 7, 200, 12);
    AddControl(d, 0, ControlKind::Label, "Serial No.", 250, 9, 38, 8);
    AddControl(d, kSerial, ControlKind::ReadOnlyEdit, "", 290, 7, 45, 12);
    AddControl(d, 0, ControlKind::Label, "Counter", 343, 9, 34, 8);
    AddControl(d, kCounter, ControlKind::ReadOnlyEdit, "", 378, 7, 55, 12);
    AddControl(d, kPrint, ControlKind::Button, "Print", 440, 7, 36, 14);
    AddControl(d, kSave, ControlKind::Button, "Save to File", 480, 7, 50, 14);
    AddControl(d, kGet, ControlKind::Button, "Get", 440, 25, 36, 14);
    AddControl(d, kOk, ControlKind::DefaultButton, "OK", 480, 25, 50, 14);

    // The values down the left; the three unused ones stay disabled.
    for (int i = 0; i < 7; ++i) {
        const Value& v = kValues[i];
        // Rows sit 18 units apart from y 50, so the seventh value (i = 6) is at 140 and ends at
        // 152, above the speed group box at 182.
        const int y = 50 + 18 * i;
        AddControl(d, 0, ControlKind::Label, v.label, 7, y + 2, 230, 8);
        AddControl(d, v.edit, ControlKind::Edit, "", 240, y, 40, 12);
        // Only the edit and its Set button take the disabled flag, and only for the three rfu
        // entries (E4 to E6). Their labels stay enabled.
        d.controls.back().startsDisabled = !v.enabled;
        AddControl(d, v.set, ControlKind::Button, "Set", 284, y, 26, 12);
        d.controls.back().startsDisabled = !v.enabled;
    }
    // The stepper motors below them.
    AddControl(d, 0, ControlKind::GroupBox, "stepper motor speed", 7, 182, 290, 62);
    const int speedEdits[3] = {kSpeed1, kSpeed2, kSpeed3};
    for (int m = 0; m < 3; ++m) {
        const int y = 195 + 15 * m;
        char text[32];
        // Produces "motor 1 (in 100 Hz)" to "motor 3 (in 100 Hz)", well inside the 32-byte buffer.
        // The field labels below rebuild the same text with std::to_string.
        std::snprintf(text, sizeof text, "motor %d (in 100 Hz)", m + 1);
        AddControl(d, 0, ControlKind::Label, text, 15, y + 2, 120, 8);
        AddControl(d, speedEdits[m], ControlKind::Edit, "", 140, y, 35, 12);
        // Only the third speed edit (m = 2) starts disabled. All three edits share the one Set
        // button added after the loop.
        d.controls.back().startsDisabled = m == 2;
    }
    AddControl(d, kSetSpeeds, ControlKind::Button, "Set", 185, 210, 26, 12);

    // The flag register's three parts on the right.
    AddControl(d, 0, ControlKind::GroupBox, "Steering device", 318, 50, 235, 76);
    const char* const steering[5] = {"Printer", "M\xFCller Pre-Folder", "B\xE4uerle-Feeder",
                                     "middle transport", "Kraus-Feeder"};
    for (int i = 0; i < 5; ++i)
        AddControl(d, kSteering[i], ControlKind::Radio, steering[i], 326, 62 + 12 * i, 130, 10);
    AddControl(d, kSetSteering, ControlKind::Button, "Set", 515, 62, 26, 12);
    AddControl(d, 0, ControlKind::GroupBox, "Barcode option", 318, 132, 235, 64);
    const char* const barcode[4] = {"No Barcode", "Barcode Bottom", "Barcode Top", "No Barcode"};
    for (int i = 0; i < 4; ++i)
        AddControl(d, kBarcode[i], ControlKind::Radio, barcode[i], 326, 144 + 12 * i, 130, 10);
    // The fourth button only for the scanners of a "Longitudinaltransport 3".
    d.controls.back().startsDisabled = true;
    // Hidden as well as disabled. The Longitudinaltransport 3 module entry below names this button
    // in its show list.
    d.controls.back().startsHidden = true;
    AddControl(d, kSetBarcode, ControlKind::Button, "Set", 515, 144, 26, 12);
    AddControl(d, kTwoMotors, ControlKind::CheckBox, "2x DC via Stepper motor 1", 326, 206, 150, 10);
    AddControl(d, kSetMotors, ControlKind::Button, "Set", 515, 204, 26, 12);

    // Fields.
    AddIdentityFields(d, {"Release", kRelease}, {"Counter", kCounter}, FieldKind::Signed,
                      {"Serial No.", kSerial});
    // The seven values become fields 3 to 9 in table order, matching ValueField. Each is tied to
    // its edit and Set button, with no range; the rfu entries are included.
    for (const Value& v : kValues)
        d.fields.push_back({v.label, FieldKind::Unsigned, 0, v.edit, 0, v.set});
    for (int m = 0; m < 3; ++m) {
        // The field index is 10 + m, which equals SpeedField(m + 1). For example, m = 0 gives
        // field 10 for motor 1.
        FieldDesc f{"motor " + std::to_string(m + 1) + " (in 100 Hz)",
                    FieldKind::Unsigned,
                    0,
                    speedEdits[m],
                    0,
                    kSetSpeeds};
        // Speed 3 is never used: it reads as 0 and is not held to the others' range.
        if (m < 2) f.range = ValueRange{1, 25};
        d.fields.push_back(f);
    }
    // A choice field has control 0. Its radio ids, in table order, pick the choice. The fields are
    // pushed as 13 and then 14, matching kSteeringField and kBarcodeField.
    FieldDesc steeringField{"Steering device", FieldKind::Choice, -1, 0, 0, kSetSteering};
    steeringField.radios.assign(std::begin(kSteering), std::end(kSteering));
    d.fields.push_back(steeringField);
    FieldDesc barcodeField{"Barcode option", FieldKind::Choice, -1, 0, 0, kSetBarcode};
    barcodeField.radios.assign(std::begin(kBarcode), std::end(kBarcode));
    d.fields.push_back(barcodeField);
    // The check box fills both control entries of the field. The field lands at index 15,
    // kTwoMotorsField.
    d.fields.push_back({"2x DC via Stepper motor 1", FieldKind::Flag, 0, kTwoMotors, kTwoMotors, kSetMotors});
    // Every field is exchanged in index order, so the exchange order is exactly the push order
    // above.
    for (size_t i = 0; i < d.fields.size(); ++i)
        d.exchangeOrder.push_back(static_cast<int>(i));

    // Registers: one block.
    for (int i = 0; i < 7; ++i) {
        // Each value is its own register in the one block, bound to field 3 + i and to that
        // value's Set button.
        RegisterDesc r = BlockRegister(kValues[i].reg, ValueField(i), kValues[i].set);
        // E0 keeps a 14-bit time (a larger one would read back as another); the others show a
        // received 0 as 1.
        if (r.id == 0xE0) {
            r.readMask = 0x3FFF;
            r.maxValue = 0x3FFF;
        } else if (r.id != 0xE1)
            r.zeroReadAsOne = true;
        d.registers.push_back(r);
    }
    RegisterDesc speeds;
    speeds.id = 0xE3;
    speeds.kind = RegisterKind::StepperSpeedPair;
    // One register carries all three speeds, including the disabled third, and only the single
    // speed Set button sends it.
    speeds.fields = {SpeedField(1), SpeedField(2), SpeedField(3)};
    speeds.setButtons = {kSetSpeeds};
    speeds.lineFeed = LineFeedRule::Always8A;
    d.registers.push_back(speeds);
    // E2: steering device and the two motors in the first byte, the scanner in the second;
    // each of the three Set buttons sends the whole register.
    std::vector<ByteSlot> first{{kSteeringField, 0, 4, SlotKind::Choice},
                                {kTwoMotorsField, 4, 1, SlotKind::Flag}};
    d.registers.push_back(BytePairRegister(0xE2, first, {{kBarcodeField, 0, 4, SlotKind::Choice}},
                                           {kSetSteering, kSetBarcode, kSetMotors}));
    d.registers.back().page = Page::Integer;
    d.getButton = kGet;
    d.saveButton = kSave;
    d.printButton = kPrint;
    d.okButton = kOk;

    // One machine: the template's captions; a "Longitudinaltransport 3" names its scanners.
    d.fixedCaptions = true;
    ModuleEntry three;
    three.key = "Longitudinaltransport 3";
    // For this key the four barcode radios take the scanner names as captions. The fourth keeps
    // the text No Barcode.
    three.captions = {{kBarcode[0], "Datalogic D2KN", kCaptionOnly},
                      {kBarcode[1], "Honeywell FM204-SF", kCaptionOnly},
                      {kBarcode[2], "Keyence BL-1200", kCaptionOnly},
                      {kBarcode[3], "No Barcode", kCaptionOnly}};
    three.show = {kBarcode[3]};
    d.keys.entries = {three};
    // The counter is read last, after the modules, and only as the counter rule below allows.
    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Modules,
                  IdentityStep::Counter};
    d.addressing = Addressing::AdOnly;
    d.counterForm = CounterForm::NibblesOrPlainOnSharedLine;
    // Binds the counter to firmware dated after kCounterSince. The rule's second part is left
    // empty.
    d.counterRule = {kCounterSince, {}};
    d.dateForm = DateForm::ShiftAfterLongMinor;
    d.blocks = {{Page::Integer, "FC", "FB"}};
    d.setTakesOwnFields = true;

    // The sheet: fixed texts under the usual headings.
    d.sheetTitle = "[=== Tavo Lanvik Sheet buffer long ===]";
    d.fixedName = "Lanvik Sheet buffer long";
    SheetSection values{kSheetIntegerHeading, {}};
    // FieldOf maps each register to its value field; for example, 0xE7 is kValues[2] and gives
    // field 5. The three rfu values get no row, and E7 prints as "Output delay" rather than its
    // control label.
    values.rows = {
        {RowKind::FixedValue, 0, FieldOf(0xE0), -1,
         "Paper stopping time for shorter formats if store is occupied"},
        {RowKind::FixedValue, 0, FieldOf(0xE1), -1, "stopping time after paper has reached sensor 3"},
        {RowKind::FixedValue, 0, FieldOf(0xE7), -1, "Output delay"},
        {RowKind::FixedValue, 0, FieldOf(0xE8), -1, "number of steps after reaching sensor 2 for break"},
    };
    SheetSection speedRows{kSheetSpeedHeading, {}};
    // Only motors 1 and 2 are printed; speed 3 has no sheet row.
    speedRows.rows = {{RowKind::FixedValue, 0, SpeedField(1), -1, "speed motor 1 (in 100 Hz)"},
                      {RowKind::FixedValue, 0, SpeedField(2), -1, "speed motor 2 (in 100 Hz)"}};
    SheetSection device{"--- device type / barcode scanner connected -------------------", {}};
    SheetRow scanner{RowKind::ChoiceLine};
    scanner.choiceField = kBarcodeField;
    // The board's 1 ("Barcode Bottom") is the scanner on top.
    scanner.texts = {"Barcode scanner = no", "Barcode scanner = top", "Barcode scanner = bottom"};
    SheetRow type{RowKind::ChoiceLine};
    type.choiceField = kSteeringField;
    type.texts = {"Device Type = printer", "Device Type = M\xFCller Pre-Folder",
                  "Device Type = B\xE4uerle Feeder", "Device Type = middle transport",
                  "Device Type = Kraus Feeder"};
    // The device section prints the scanner line, the device-type line and the two-motor flag, in
    // that order.
    device.rows = {scanner, type, {RowKind::Flag, kTwoMotors, kTwoMotorsField}};
    d.sheet = {values, speedRows, device};
    return d;
}

} // namespace

const EditorDescription& LanvikLongDescription()
{
    // A function-local static is built on the first call only, and C++11 makes that initialization
    // thread-safe. Every caller gets a reference to the same object for the rest of the program.
    static const EditorDescription description = build();
    return description;
}
