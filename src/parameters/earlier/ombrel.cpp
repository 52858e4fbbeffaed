/*
 * Builds, once, the fixed editor description of the card-mailing machine's controller: controls,
 * fields, exchange order, registers, identity steps and the printed sheet. Fields are pushed in
 * the order the Ombrel constants number them, 38 in all. These are identity 0 to 2, the two
 * analogue values 3 and 4, thirteen values 5 to 17, folder 18 and feeder 19, four speeds 20 to 23,
 * seven low flags 24 to 30 and seven high flags 31 to 37. Registers, exchange order and sheet rows
 * reach fields only through those numbers, so a field inserted anywhere but at the end shifts them
 * all.
 */
#include "ombrel.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

#include <iterator>
#include <map>

using namespace Ombrel;

namespace {

// Captions of the seven low-flag check boxes. The same texts serve as labels of the low-flag
// fields.
const char* const kLowFlagTexts[7] = {"Ignore plug position sensor",
                                      "Feeder separation only separation time",
                                      "Barcode reader installed",
                                      "Card Turning option",
                                      "enable label end sensor",
                                      "enable feeder preseparation",
                                      "scanner BL1300 instead DS2KN installed"};
// Only high bits 0 to 2 have a check box and a caption.
const char* const kHighFlagTexts[3] = {"virtual buffer enabled", "enable label buffer output delay",
                                       "new card transport label station"};
// The sheet's own names of the flags.
const char* const kSheetFlagTexts[10] = {"ignore plug position sensor",
                                         "Feeder separation only separation time",
                                         "Barcode reader installed",
                                         "Card Turning option",
                                         "enable label end sensor",
                                         "enable feeder preseparation",
                                         "scanner BL1300 instead DS2KN installed",
                                         "virtual buffer enabled",
                                         "enable label buffer output delay",
                                         "new card transport Label station"};

EditorDescription build()
{
    EditorDescription d = StartFixedDescription("CParOmbrelDlg", 184, "Parameter Ombrel", 592, 416);

    // Identity and the buttons along the top.
    AddControl(d, 0, ControlKind::Label, "Release", 7, 9, 30, 8);
    AddControl(d, kRelease, ControlKind::ReadOnlyEdit, "", 40, 7, 185, 12);
    // The three identity edits are read-only and also start disabled.
    d.controls.back().startsDisabled = true;
    AddControl(d, 0, ControlKind::Label, "electronics Serial-No.", 232, 9, 82, 8);
    AddControl(d, kSerial, ControlKind::ReadOnlyEdit, "", 316, 7, 40, 12);
    d.controls.back().startsDisabled = true;
    AddControl(d, 0, ControlKind::Label, "card counter", 362, 9, 50, 8);
    AddControl(d, kCounter, ControlKind::ReadOnlyEdit, "", 414, 7, 50, 12);
    d.controls.back().startsDisabled = true;
    AddControl(d, kPrint, ControlKind::Button, "Print", 490, 7, 40, 14);
    AddControl(d, kSave, ControlKind::Button, "Save", 535, 7, 40, 14);
    AddControl(d, kGet, ControlKind::Button, "Get", 490, 25, 40, 14);
    AddControl(d, kOk, ControlKind::DefaultButton, "OK", 535, 25, 40, 14);

    // The values down the left.
    for (int i = 0; i < 13; ++i) {
        const Value& v = kValues[i];
        // Thirteen rows 17 units apart from y 48, so the last (i = 12) sits at 252, above the
        // label-sensor group at 275.
        const int y = 48 + 17 * i;
        AddControl(d, 0, ControlKind::Label, v.label, 7, y + 2, 130, 8);
        AddControl(d, v.edit, ControlKind::Edit, "", 140, y, 40, 12);
        AddControl(d, v.set, ControlKind::Button, "Set", 185, y, 26, 12);
    }
    // The label sensor below them.
    AddControl(d, 0, ControlKind::GroupBox, "adjust label sensor", 7, 275, 215, 50);
    // One layout shared by both scan rows. Only the y, caption, edit and scan button differ
    // between them.
    const ScanRowLayout scanRow{15, 115, 133, 35, 173, "Scan"};
    AddScanRow(d, scanRow, 288, "analog value with only foil", kFoil, kScanFoil);
    AddScanRow(d, scanRow, 304, "analog value with foil+label", kLabel, kScanLabel);

    // The speeds, the neighbours and the flags on the right.
    AddControl(d, 0, ControlKind::GroupBox, "stepper motor speed foil + card belt", 230, 48, 250, 48);
    AddControl(d, 0, ControlKind::Label, "card belt affixer ( * 100 Hz)", 238, 62, 150, 8);
    AddControl(d, kBeltSpeed, ControlKind::Edit, "", 392, 60, 30, 12);
    AddControl(d, 0, ControlKind::Label, "foil transport ( * 100 Hz)", 238, 78, 150, 8);
    AddControl(d, kFoilSpeed, ControlKind::Edit, "", 392, 76, 30, 12);
    AddControl(d, kSetSpeedsA, ControlKind::Button, "Set", 430, 68, 26, 12);
    AddControl(d, 0, ControlKind::GroupBox, "stepper motor speed paper + card transport labeler", 230, 100,
               250, 48);
    AddControl(d, 0, ControlKind::Label, "card transport labeler ( * 100 Hz)", 238, 114, 150, 8);
    AddControl(d, kLabelerSpeed, ControlKind::Edit, "", 392, 112, 30, 12);
    AddControl(d, 0, ControlKind::Label, "paper transport ( * 100 Hz)", 238, 130, 150, 8);
    AddControl(d, kPaperSpeed, ControlKind::Edit, "", 392, 128, 30, 12);
    AddControl(d, kSetSpeedsB, ControlKind::Button, "Set", 430, 120, 26, 12);
    AddControl(d, 0, ControlKind::GroupBox, "setting of previous / next device", 230, 152, 355, 62);
    const char* const folders[3] = {"FP RU4000 / Neopost Maximailer / KAS Folder", "Nothing connected",
                                    "Tavo-Modul"};
    const char* const feeders[3] = {"friction roller feeder", "default single feeder", "online feeder"};
    // Feeder radios fill the left column and folder radios the right, row by row. Both groups
    // share the one Set button kSetTypes.
    for (int i = 0; i < 3; ++i) {
        AddControl(d, kFeeder[i], ControlKind::Radio, feeders[i], 238, 165 + 14 * i, 100, 10);
        AddControl(d, kFolder[i], ControlKind::Radio, folders[i], 345, 165 + 14 * i, 195, 10);
    }
    AddControl(d, kSetTypes, ControlKind::Button, "Set", 545, 165, 26, 12);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 230, 218, 355, 150);
    // Low flag i sits at y 231 + 13i, so the seventh (i = 6) is at 309. The high flags continue at
    // 323.
    for (int i = 0; i < 7; ++i)
        AddControl(d, kLowFlags[i], ControlKind::CheckBox, kLowFlagTexts[i], 238, 231 + 13 * i, 200, 10);
    for (int i = 0; i < 3; ++i)
        AddControl(d, kHighFlags[i], ControlKind::CheckBox, kHighFlagTexts[i], 238, 323 + 13 * i, 200, 10);
    AddControl(d, kSetFlags, ControlKind::Button, "Set", 545, 231, 26, 12);

    // Fields.
    AddIdentityFields(d, {"Release", kRelease}, {"card counter", kCounter}, FieldKind::Signed,
                      {"electronics Serial-No.", kSerial});
    // These become fields 3 and 4, the values with foil alone and with foil plus label.
    AddScanFields(d, {"analog value with only foil", kFoil}, {"analog value with foil+label", kLabel});
    for (const Value& v : kValues) {
        FieldDesc f{v.label, FieldKind::Unsigned, 0, v.edit, 0, v.set};
        // A zero rangeMax means no range. For example, plugging time is held to 1..1000 and foil
        // tightening steps to 1..65535.
        if (v.rangeMax != 0) f.range = ValueRange{v.rangeMin, v.rangeMax};
        d.fields.push_back(f);
    }
    FieldDesc folder{"Folder type", FieldKind::Choice, 1, 0, 0, kSetTypes};
    folder.radios.assign(std::begin(kFolder), std::end(kFolder));
    d.fields.push_back(folder);
    FieldDesc feeder{"Feeder type", FieldKind::Choice, -1, 0, 0, kSetTypes};
    feeder.radios.assign(std::begin(kFeeder), std::end(kFeeder));
    d.fields.push_back(feeder);
    // Listed in field order 20 to 23. The sheet loop below indexes this array by field -
    // kBeltSpeedField, so both orders must stay the same.
    const std::pair<int, const char*> speeds[4] = {{kBeltSpeed, "card belt affixer ( * 100 Hz)"},
                                                   {kFoilSpeed, "foil transport ( * 100 Hz)"},
                                                   {kLabelerSpeed, "card transport labeler ( * 100 Hz)"},
                                                   {kPaperSpeed, "paper transport ( * 100 Hz)"}};
    for (const auto& [edit, text] : speeds) {
        // Belt and foil go with Set A, the button of register E3. Labeler and paper go with Set B,
        // the button of E4.
        const int set = edit == kBeltSpeed || edit == kFoilSpeed ? kSetSpeedsA : kSetSpeedsB;
        // All four speeds are held to 0..51.
        d.fields.push_back(
            {text, FieldKind::Unsigned, 0, edit, 0, set, Colouring::Framework, true, {}, ValueRange{0, 51}});
    }
    // Low bits 0 to 6 become fields 24 to 30. Each check box fills both control entries, and all
    // share the flags' Set button.
    for (int i = 0; i < 7; ++i)
        d.fields.push_back({kLowFlagTexts[i], FieldKind::Flag, 0, kLowFlags[i], kLowFlags[i], kSetFlags});
    for (int i = 0; i < 7; ++i) {
        // Bits 3 to 6 have no check box: they go back to the board as it reported them.
        const int box = i < 3 ? kHighFlags[i] : 0;
        // Bits 3 to 6 get control 0 and no Set button. They still take fields 34 to 37, so
        // HighFlagField(bit) stays 31 + bit for all seven bits.
        d.fields.push_back({i < 3 ? kHighFlagTexts[i] : "high flag without a control", FieldKind::Flag, 0,
                            box, box, i < 3 ? kSetFlags : 0});
    }

    // Data exchange in the template's order of controls, then the flags without a control.
    std::map<int, int> fieldOfControl;
    // Maps each control id to its field. Fields with control 0, the two choices and high bits 3 to
    // 6, are left out here.
    for (size_t i = 0; i < d.fields.size(); ++i)
        if (d.fields[i].control != 0) fieldOfControl[d.fields[i].control] = static_cast<int>(i);
    // A choice has no control of its own, so each is looked up through its first radio button.
    fieldOfControl[kFolder[0]] = kFolderField;
    fieldOfControl[kFeeder[0]] = kFeederField;
    // The list names 34 controls, one per field that has a control or a mapped first radio. at()
    // throws std::out_of_range for any id missing from the map, so a new id here also needs its
    // field.
    for (int id : {1292, 1293, 1282, 1065, 1278, 1279, 1284, 1054,       kFolder[0], 1067, 1286, 1287,
                   1289, 1290, 1296, 1302, 1069, 1071, 1304, kFeeder[0], 1305,       1073, 1075, 1307,
                   1519, 1077, 1520, 1309, 1308, 1521, 1522, 1523,       1524,       1080})
        d.exchangeOrder.push_back(fieldOfControl.at(id));
    // The four flags without a control close the order, bringing it to all 38 fields.
    for (int bit = 3; bit < 7; ++bit)
        d.exchangeOrder.push_back(HighFlagField(bit));

    // Registers: one block, values as five digits, byte pairs whose first byte comes back high.
    for (int i = 0; i < 13; ++i)
        d.registers.push_back(BlockRegister(kValues[i].reg, ValueField(i), kValues[i].set));
    // Builds a byte pair on the integer page, sent by the one given Set button. Its first slot
    // list is the byte that comes back as the high one.
    auto pair = [&](uint8_t id, std::vector<ByteSlot> first, std::vector<ByteSlot> second, int set) {
        RegisterDesc r = BytePairRegister(id, std::move(first), std::move(second), {set});
        r.page = Page::Integer;
        r.firstIsHigh = true;
        d.registers.push_back(r);
    };
    // Feeder goes in the first (high) byte, folder in the second.
    pair(0xE2, {{kFeederField, 0, 7, SlotKind::Choice}}, {{kFolderField, 0, 7, SlotKind::Choice}}, kSetTypes);
    // The foil speed takes the first byte and the belt speed the second, the reverse of their
    // field and dialog order. Register E4 below does the same with paper and labeler.
    pair(0xE3, {{kFoilSpeedField, 0, 7, SlotKind::Value}}, {{kBeltSpeedField, 0, 7, SlotKind::Value}},
         kSetSpeedsA);
    pair(0xE4, {{kPaperSpeedField, 0, 7, SlotKind::Value}}, {{kLabelerSpeedField, 0, 7, SlotKind::Value}},
         kSetSpeedsB);
    // High flags fill the first (high) byte starting at field 31, and low flags the second
    // starting at field 24. Each FlagSlots call gets the bit-0 field of its group.
    pair(0xE5, FlagSlots(HighFlagField(0)), FlagSlots(LowFlagField(0)), kSetFlags);
    // The two scan buttons use the same measuring action and differ only in the command sent.
    d.actions = {{kScanFoil, ActionKind::MeasureScanValues, 0, -1, "F00", false},
                 {kScanLabel, ActionKind::MeasureScanValues, 0, -1, "F01", false}};
    d.getButton = kGet;
    d.saveButton = kSave;
    d.printButton = kPrint;
    d.okButton = kOk;

    // One machine, never addressed.
    d.fixedCaptions = true;
    d.addressing = Addressing::None;
    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Block,
                  IdentityStep::ScanValues, IdentityStep::CardCounter};
    // Get repeats the block, the scan values and the counter, but not the serial number and
    // release; those are read only during identification.
    d.getSteps = {IdentityStep::Block, IdentityStep::ScanValues, IdentityStep::CardCounter};
    d.blocks = {{Page::Integer, "FC", "FC"}};
    d.setTakesOwnFields = true;

    // The sheet: fixed texts.
    d.sheetTitle = "[=== Tavo Ombrel ===]";
    d.sheetCardCounter = true;
    d.fixedName = "Ombrel";
    SheetSection rows;
    // The values print under their control labels, in kValues order.
    for (int i = 0; i < 13; ++i)
        rows.rows.push_back({RowKind::FixedValue, 0, ValueField(i), -1, kValues[i].label});
    // Prints fields 20 to 23, reusing the dialog captions through the speeds array.
    for (int field = kBeltSpeedField; field <= kPaperSpeedField; ++field)
        rows.rows.push_back({RowKind::FixedValue, 0, field, -1, speeds[field - kBeltSpeedField].second});
    AddScanSheetRows(rows, kFoilField, kLabelField);
    rows.rows.push_back({RowKind::FixedValue, 0, kFeederField, -1, "Feeder type"});
    rows.rows.push_back({RowKind::FixedValue, 0, kFolderField, -1, "Folder type"});
    // Ten flag rows: i below 7 prints low bit i, and i from 7 to 9 prints high bit i - 7; for
    // example, i = 8 gives field 32. High bits 3 to 6 are not printed.
    for (int i = 0; i < 10; ++i)
        rows.rows.push_back(
            {RowKind::FixedFlag, 0, i < 7 ? LowFlagField(i) : HighFlagField(i - 7), -1, kSheetFlagTexts[i]});
    d.sheet = {rows};
    return d;
}

} // namespace

const EditorDescription& OmbrelDescription()
{
    // Built on the first call only, with thread-safe static initialization. Every caller gets the
    // same object.
    static const EditorDescription description = build();
    return description;
}
