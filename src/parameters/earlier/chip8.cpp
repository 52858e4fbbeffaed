/*
 * Builds, once, the description that Chip8Description hands out. build lays out the header, the
 * Config and Lift Offset groups, the speed group and the Mode check boxes. It then appends the
 * fields, the registers of block "FC" that carry them, and the printed sheet. Controls, registers
 * and sheet rows all refer to fields by index, so the order in which fields are pushed must stay
 * in step with the Chip8 constants RowField, SpeedField and FlagField.
 */
#include "chip8.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

#include <string>

using namespace Chip8;

namespace {

// Module type that goes into the keys when none is given, together with NoKeyRule::KeepTemplate.
constexpr ModuleType kMultiChip = 4;
// Used only as the first member of counterRule; the second member is left empty.
constexpr ReleaseDate kCounterSince{12, 11, 2013};

// One text for each entry of Chip8::kRows, at the same index. An entry equal to "rfu" makes its
// edit and Set button start disabled, so rows 8 to 11 open disabled while their labels stay
// enabled.
const char* const kRowTexts[11] = {"wait for sending reply",
                                   "chopping ratio Lift 1 on/off (1:x)",
                                   "chopping ratio Lift 2 on/off (1:x)",
                                   "Lift 1 offset downward",
                                   "Lift 2 offset downward",
                                   "Lift 1 offset upward",
                                   "Lift 2 offset upward",
                                   "rfu",
                                   "rfu",
                                   "rfu",
                                   "rfu"};
// Captions of the Mode check boxes, parallel to kFlagBoxes and so in bit order, first byte then
// second; each "rfu" box starts disabled.
const char* const kFlagTexts[14] = {"Master for previous modul",
                                    "Master for next modul",
                                    "printer connected",
                                    "adjust exit",
                                    "enable DC Motor chopping",
                                    "contactless",
                                    "rfu",
                                    "contactless",
                                    "rfu",
                                    "Cover switch enabled",
                                    "rfu",
                                    "rfu",
                                    "rfu",
                                    "rfu"};
const char* const kMotorTexts[3] = {"Lift speed upward", "Lift speed downward", "motor 3"};
// Compared through std::string below, so texts match by content rather than by pointer address.
const char* const kRfu = "rfu";

EditorDescription build()
{
    // A 489 by 391 dialog, so the header below moves its controls by 633 - 489 = 144.
    EditorDescription d = StartEarlierDescription("ParChip8Dlg", 168, "Parameter Multichip", 489, 391);
    // Chip8 numbers release, counter and serial 0 to 2 and stations 3, which matches the identity
    // fields this header adds ahead of the fields pushed below.
    AddEarlierHeader(d, kRelease, kSerial, kCounter, kPrint, kSave, kGet);

    // Config: the two 7-bit pairs; Lift Offset: the integer rows.
    AddControl(d, 0, ControlKind::GroupBox, "Config", 13, 62, 225, 80);
    // Puts the caption at x 21 and its edit at x 165, 2 higher. Each pair of halves shares one Set
    // button placed between them: y 81 between rows 76 and 92, and y 115 between 110 and 126.
    auto half = [&](int caption, const char* text, int edit, int y) {
        AddControl(d, caption, ControlKind::Label, text, 21, y, 140, 8);
        AddControl(d, edit, ControlKind::Edit, "", 165, y - 2, 30, 12);
    };
    half(kStationsCaption, "number of installed stations", kStationsEdit, 76);
    half(kStepsCaption, "Steps adjust exit", kStepsEdit, 92);
    AddControl(d, kSetE0, ControlKind::Button, "Set", 202, 81, 29, 14);
    half(kLift1Caption, "Lift 1 offset", kLift1Edit, 110);
    half(kLift2Caption, "Lift 2 offset", kLift2Edit, 126);
    AddControl(d, kSetE1, ControlKind::Button, "Set", 202, 115, 29, 14);
    AddControl(d, 0, ControlKind::GroupBox, "Lift Offset", 13, 148, 225, 220);
    for (int n = 1; n <= 11; ++n) {
        const Row& r = kRows[n - 1];
        // Rows are 18 apart: row 1 sits at 162 and row 11 at 342, inside the group's span of 148
        // to 368.
        const int y = 162 + 18 * (n - 1);
        const bool used = std::string(kRowTexts[n - 1]) != kRfu;
        AddControl(d, r.caption, ControlKind::Label, kRowTexts[n - 1], 21, y, 140, 8);
        AddControl(d, r.edit, ControlKind::Edit, "", 165, y - 2, 30, 12);
        // back() is the control just added, so this disables the edit and the line after it
        // disables the Set button; the caption stays enabled.
        d.controls.back().startsDisabled = !used;
        AddControl(d, r.set, ControlKind::Button, "Set", 202, y - 3, 29, 14);
        d.controls.back().startsDisabled = !used;
    }

    AddSpeedGroup(d, {{kMotorCaptions[0], kMotorCaptions[1], kMotorCaptions[2]},
                      {kMotorEdits[0], kMotorEdits[1], kMotorEdits[2]},
                      kSetSpeeds},
                  {kMotorTexts[0], kMotorTexts[1], kMotorTexts[2]}, 250, 62, 226);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 250, 140, 226, 160);
    for (int i = 0; i < 14; ++i) {
        AddControl(d, kFlagBoxes[i], ControlKind::CheckBox, kFlagTexts[i], 258, 153 + 10 * i, 160, 8);
        // The boxes sit 10 apart from 153 on, and the last one is at 283, inside the Mode group.
        d.controls.back().startsDisabled = std::string(kFlagTexts[i]) == kRfu;
    }
    AddControl(d, kSetFlags, ControlKind::Button, "Set", 435, 215, 29, 14);

    // Fields.
    d.fields.push_back({"number of installed stations", FieldKind::Unsigned, 1, kStationsEdit, kStationsCaption,
                        kSetE0});
    d.fields.push_back({"Steps adjust exit", FieldKind::Unsigned, 0, kStepsEdit, kStepsCaption, kSetE0});
    d.fields.push_back({"Lift 1 offset", FieldKind::Unsigned, 0, kLift1Edit, kLift1Caption, kSetE1});
    d.fields.push_back({"Lift 2 offset", FieldKind::Unsigned, 0, kLift2Edit, kLift2Caption, kSetE1});
    // The row fields follow the four halves, so row n lands at RowField(n) = 6 + n, which is 7 to
    // 17.
    for (int n = 1; n <= 11; ++n) {
        const Row& r = kRows[n - 1];
        d.fields.push_back({kRowTexts[n - 1], FieldKind::Unsigned, 0, r.edit, r.caption, r.set});
    }
    // Speeds 1 and 2 take 1 to 25, and speed 3 also accepts 0. These fields land at
    // SpeedField(1..3), which is 18 to 20.
    for (int m = 1; m <= 3; ++m)
        d.fields.push_back({kMotorTexts[m - 1], FieldKind::Unsigned, m == 3 ? 0 : 1, kMotorEdits[m - 1],
                            kMotorCaptions[m - 1], kSetSpeeds, Colouring::Framework, true, {},
                            ValueRange{m == 3 ? 0 : 1, 25}});
    // The flag fields come last, 21 to 34. Each uses its check box both as its control and as its
    // caption.
    for (int i = 0; i < 14; ++i)
        d.fields.push_back({kFlagTexts[i], FieldKind::Flag, 0, kFlagBoxes[i], kFlagBoxes[i], kSetFlags});
    // Every field is exchanged, in index order.
    for (int f = 0; f < static_cast<int>(d.fields.size()); ++f)
        d.exchangeOrder.push_back(f);

    // Registers: one block "FC". E0 and E1 hold two 7-bit values, the first command byte
    // returning as the high byte.
    auto halves = [&](uint8_t id, int low, int high, bool highAtLeastOne, int set) {
        RegisterDesc r;
        r.id = id;
        r.kind = RegisterKind::ByteHalves;
        r.fields = {low, high};
        r.setButtons = {set};
        // Each half keeps 7 bits, 0 to 127. The low half must be at least one, and the high half
        // only where highAtLeastOne is set.
        r.halfMask = 0x7F;
        r.lowAtLeastOne = true;
        r.highAtLeastOne = highAtLeastOne;
        r.halvesAsBytePair = true;
        d.registers.push_back(r);
    };
    // E0 holds steps in the low half and stations in the high half, so stations travels in the
    // first command byte.
    halves(0xE0, kStepsField, kStationsField, false, kSetE0);
    // E1 holds Lift 1 low and Lift 2 high, and both must be at least one.
    halves(0xE1, kLift1Field, kLift2Field, true, kSetE1);
    for (int n = 1; n <= 11; ++n) {
        RegisterDesc reg = DecimalRegister(kRows[n - 1].reg, RowField(n), kRows[n - 1].set);
        reg.zeroReadAsOne = true;
        // E8 keeps 14 bits.
        if (reg.id == 0xE8) {
            // Only the row of E8 (row 2) is masked; 0x3FFF allows 0 to 16383.
            reg.readMask = 0x3FFF;
            reg.maxValue = 0x3FFF;
        }
        d.registers.push_back(reg);
    }
    // The first flag byte's slots start at FlagField(0), field 21, and the second byte's at
    // FlagField(7), field 28, following kFlagBoxes' bit order.
    d.registers.push_back(FlagPairRegister(FlagSlots(FlagField(0)), FlagSlots(FlagField(7)), kSetFlags));
    // A data byte is never a line feed here either: without a third speed it goes out as 0x8A.
    d.registers.push_back(SpeedPairRegister(SpeedField(1), kSetSpeeds));

    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Modules,
                  IdentityStep::Counter};
    d.addressing = Addressing::SetsOnly;
    d.counterRule = {kCounterSince, {}};
    d.dateForm = DateForm::Fixed;
    // The only block, on the integer page; every register above belongs to it.
    d.blocks = {{Page::Integer, "FC", "FC"}};
    d.keepsThirdSpeed = true; // and no module has one
    // When there is no key, the template is kept and the module type is set to kMultiChip.
    d.keys.noKey = NoKeyRule::KeepTemplate;
    d.keys.noKeyType = kMultiChip;

    // The sheet: steps, stations, the lift offsets, the rows; the motors; the flags.
    d.sheetMarks = {{"-S", "-S"}};
    // The sheet lists steps before stations, the reverse of their field order.
    SheetSection integers{kSheetIntegerHeading, {}};
    integers.rows.push_back({RowKind::Value, kStepsCaption, kStepsField});
    integers.rows.push_back({RowKind::Value, kStationsCaption, kStationsField});
    integers.rows.push_back({RowKind::Value, kLift1Caption, kLift1Field});
    integers.rows.push_back({RowKind::Value, kLift2Caption, kLift2Field});
    for (int n = 1; n <= 11; ++n)
        integers.rows.push_back({RowKind::Value, kRows[n - 1].caption, RowField(n)});
    // The speed lines start at field 18, and the third falls back to field 18.
    const SheetSection speedRows = SpeedPairSection(kMotorCaptions, SpeedField(1));
    SheetSection flagRows{kSheetFlagHeading, {}};
    for (int i = 0; i < 14; ++i)
        flagRows.rows.push_back({RowKind::Flag, kFlagBoxes[i], FlagField(i)});
    // The sections print in this order: integers, speeds, flags.
    d.sheet = {integers, speedRows, flagRows};
    return d;
}

} // namespace

// Built on the first call through a function-local static, whose initialization C++ makes
// thread-safe; every later call returns the same object.
const EditorDescription& Chip8Description()
{
    static const EditorDescription description = build();
    return description;
}
