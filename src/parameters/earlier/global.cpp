#include "global.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

using namespace Global;

namespace {

// Release dates the editor compares with.
constexpr ReleaseDate kCounterSince{12, 11, 2013};

ParameterRow parameterRow(const Row& r)
{
    return {r.caption, r.edit, r.set, r.reg};
}

EditorDescription build()
{
    EditorDescription d = StartEarlierDescription("CParGlobalDlg", 205, "Parameter Global", 610, 410);

    // Identity and the buttons along the top.
    AddIdentity(d, kRelease, kSerial, kCounter);
    AddCommandButtons(d, kPrint, kSave, kGet);
    // Rows 1 to 9 down the left, 10 to 13 at the top of the right column.
    for (int n = 1; n <= 13; ++n) {
        const bool left = n <= 9;
        const int y = left ? 80 + 18 * (n - 1) : 80 + 18 * (n - 10);
        AddValueRow(d, left ? Column::Left : Column::Right, y, left ? 183 : 200, parameterRow(kRows[n - 1]),
                    ParameterText(n));
    }
    // The stepper motors and the Mode group below them on the right.
    AddControl(d, 0, ControlKind::GroupBox, "stepper motor speed (given in 100 Hz)", 317, 152, 299, 76);
    for (int m = 1; m <= 3; ++m) {
        const int y = 167 + 18 * (m - 1);
        AddControl(d, MotorCaption(m), ControlKind::Label, MotorText(m), 330, y, 183, 8);
        AddControl(d, MotorEdit(m), ControlKind::Edit, "", 522, y - 2, 35, 12);
    }
    d.controls.back().startsDisabled = true; // speed 3, until a module has it
    AddControl(d, kSetSpeeds, ControlKind::Button, "Set", 565, 182, 29, 14);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 317, 235, 299, 165);
    for (int n : FlagNumbers())
        AddControl(d, Flag(n), ControlKind::CheckBox, DevText(n), 331,
                   n <= 7 ? 248 + 10 * (n - 1) : 323 + 10 * (n - 9), 227, 8);
    AddControl(d, kSetFlags, ControlKind::Button, "Set", 564, 310, 29, 14);

    // Fields: rows, speeds, flags (after the identity that AddIdentity put first).
    for (int n = 1; n <= 13; ++n) {
        const Row& r = kRows[n - 1];
        // Row 6 (E5) keeps the framework's colours while it holds a value.
        AddValueField(d, parameterRow(r), ParameterText(n),
                      r.reg == 0xE5 ? Colouring::ZeroWhileEnabled : Colouring::ByValue);
        FieldDesc& f = d.fields.back();
        if (r.reg == 0xE6) {
            // Row 7 holds a signed 16-bit value.
            f.kind = FieldKind::Signed;
            f.digitsOnly = true;
            f.range = ValueRange{-32767, 32767};
        } else {
            f.range = ValueRange{0, 65535};
        }
    }
    for (int m = 1; m <= 3; ++m)
        d.fields.push_back({MotorText(m),
                            FieldKind::Unsigned,
                            m == 3 ? 0 : 1,
                            MotorEdit(m),
                            MotorCaption(m),
                            kSetSpeeds,
                            Colouring::Framework,
                            true,
                            {},
                            ValueRange{0, 25}});
    AddFlagFields(d, FlagNumbers(), Flag, kSetFlags, kSetFlags);

    // Data exchange: rows, speeds 1 and 2, flags, the identity, speed 3.
    for (int n = 1; n <= 13; ++n)
        d.exchangeOrder.push_back(RowField(n));
    d.exchangeOrder.push_back(SpeedField(1));
    d.exchangeOrder.push_back(SpeedField(2));
    for (int n : FlagNumbers())
        d.exchangeOrder.push_back(FlagField(n));
    d.exchangeOrder.insert(d.exchangeOrder.end(),
                           {kCounterField, kReleaseField, kSerialField, SpeedField(3)});

    // Registers: one block, read as "FC" (on a shared line "FB" in nibble groups).
    for (int n = 1; n <= 13; ++n) {
        const Row& r = kRows[n - 1];
        RegisterDesc reg = DecimalRegister(r.reg, RowField(n), r.set);
        reg.page = Page::Integer;
        // The traverse transport (module type 29) takes rows 1 and 2 as two raw bytes and
        // rows 3 and 4 as two digits, without the module address.
        if (r.reg == 0xE0 || r.reg == 0xE1) reg.moduleForms = {{29, WireForm::RawWord, true, false}};
        if (r.reg == 0xE7 || r.reg == 0xE8) reg.moduleForms = {{29, WireForm::TwoDigits, false, false}};
        d.registers.push_back(reg);
    }
    d.registers.push_back(FlagPairRegister(FlagSlots(FlagField(1)), FlagSlots(FlagField(9)), kSetFlags));
    RegisterDesc speeds = SpeedPairRegister(SpeedField(1), kSetSpeeds);
    speeds.thirdSpeedZeroSentAsOne = true;
    d.registers.push_back(speeds);

    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Modules,
                  IdentityStep::Counter};
    d.addressing = Addressing::AcOrAd;
    d.counterForm = CounterForm::NibblesOrPlainOnSharedLine;
    // Feeders, affixers, folders and envelopers report their counter whatever their date.
    d.counterRule = {kCounterSince, {0, 22, 25, 26}};
    d.dateForm = DateForm::ShiftAfterLongMinor;
    d.blocks = {{Page::Integer, "FC", "FB"}};
    d.extendedValue = {RowField(5), "F4", true};
    d.keepsThirdSpeed = true;
    d.setTakesOwnFields = true;
    // The speed edits 1 and 2 and the two shared Set buttons stay usable for every module.
    d.rfuKeeps = {MotorEdit(1), MotorEdit(2), MotorEdit(3), kSetSpeeds, kSetFlags};
    d.keys = GlobalKeyTable();

    // The sheet: rows in row order, the three motors, the flags.
    d.sheetMarks = {{"-S", "-S"}};
    SheetSection integers{kSheetIntegerHeading, {}};
    for (int n = 1; n <= 13; ++n)
        integers.rows.push_back({RowKind::Value, kRows[n - 1].caption, RowField(n)});
    const int motorCaptions[3] = {MotorCaption(1), MotorCaption(2), MotorCaption(3)};
    const SheetSection speedRows = SpeedPairSection(motorCaptions, SpeedField(1));
    d.sheet = {integers, speedRows, FlagSection(FlagNumbers(), Flag, FlagField(1))};
    return d;
}

} // namespace

const EditorDescription& GlobalDescription()
{
    static const EditorDescription description = build();
    return description;
}
