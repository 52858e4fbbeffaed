/*
 * Builds the editor description for CParCardLabelerDlg once and hands out the same object
 * afterwards. build() lays out the controls, then pushes fields in exactly the order of the
 * header's field indexes: identity 0 to 2, rows 3 to 13, speeds 14 to 16, the analogue pair 17 and
 * 18, then the flags from 19. Registers, exchange order and sheet rows refer to fields by those
 * indexes, so the push order must not change. The sorter meter is picked out by its key text, and
 * every other text falls to the card labeler entry.
 */
#include "cardlabeler.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

using namespace CardLabeler;

namespace {

// These are the indexes of "Sorter Meter" and "Card Labeler" in g_ModuleNames.
constexpr ModuleType kSorterMeter = 44, kCardLabeler = 36;
// Shared by both module entries as the caption of register EC's row.
const char* const kSpeedCaption = "labeling speed card transport (x 1000 Hz)";

EditorDescription build()
{
    EditorDescription d = StartEarlierDescription("CParCardLabelerDlg", 243, "Parameter Card Labeler", 610, 330);
    // The first rule's text is "Sorter Meter"; the rule with an empty text gives the card
    // labeler's title.
    d.titleRules = {{"Sorter Meter", "Parameter Sorter"}, {"", "Parameter Card Labeler 2"}};
    AddEarlierHeader(d, kRelease, kSerial, kCounter, kPrint, kSave, kGet);
    // The serial number shows signed, the counter unsigned.
    d.fields[static_cast<size_t>(kCounterField)].kind = FieldKind::Unsigned;
    d.fields[static_cast<size_t>(kSerialField)].kind = FieldKind::Signed;

    // Rows 1 to 6, the analogue pair, then rows 7 to 11 down the left.
    auto row = [&](int n, int y) {
        const Row& r = kRows[n - 1];
        // Rows 1 to 6 use parameter texts 1 to 6, and rows 7 to 11 use 8 to 12; for example, row 7
        // gets ParameterText(8).
        AddValueRow(d, Column::Left, y, 150, {r.caption, r.edit, r.set, r.reg}, ParameterText(n < 7 ? n : n + 1));
    };
    for (int n = 1; n <= 6; ++n)
        row(n, 70 + 18 * (n - 1));
    AddControl(d, kCaptionFoil, ControlKind::Label, "ADC foil", 19, 178, 150, 8);
    AddControl(d, kScanFoil, ControlKind::Button, "Scan", 172, 175, 30, 14);
    AddControl(d, kEditFoil, ControlKind::Edit, "", 210, 176, 35, 12);
    AddControl(d, kCaptionFoilLabel, ControlKind::Label, "ADC foil+label", 19, 196, 150, 8);
    AddControl(d, kScanFoilLabel, ControlKind::Button, "Scan", 172, 193, 30, 14);
    AddControl(d, kEditFoilLabel, ControlKind::Edit, "", 210, 194, 35, 12);
    // One Set button at 185, between the two lines, serves both analogue edits.
    AddControl(d, kSetAdc, ControlKind::Button, "Set", 253, 185, 29, 14);
    for (int n = 7; n <= 11; ++n)
        row(n, 214 + 18 * (n - 7));

    // The stepper motors and the Mode group on the right.
    AddSpeedGroup(d, {{MotorCaption(1), MotorCaption(2), MotorCaption(3)}, {MotorEdit(1), MotorEdit(2), MotorEdit(3)},
                      kSetSpeeds},
                  {MotorText(1), MotorText(2), MotorText(3)}, 317, 62, 280);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 317, 140, 280, 165);
    for (int n : FlagNumbers())
        AddControl(d, Flag(n), ControlKind::CheckBox, DevText(n), 331,
                   n <= 7 ? 153 + 10 * (n - 1) : 228 + 10 * (n - 9), 215, 8);
    AddControl(d, kSetFlags, ControlKind::Button, "Set", 553, 215, 29, 14);

    // Fields, all 0 until the board is read; no range is held on the exchange.
    for (int n = 1; n <= 11; ++n) {
        const Row& r = kRows[n - 1];
        // Pushing the rows in row order puts row n at index RowField(n) = 2 + n, for example row
        // 11 at 13.
        d.fields.push_back({ParameterText(n < 7 ? n : n + 1), FieldKind::Unsigned, 0, r.edit, r.caption, r.set});
    }
    for (int m = 1; m <= 3; ++m)
        d.fields.push_back({MotorText(m), FieldKind::Unsigned, 0, MotorEdit(m), MotorCaption(m), kSetSpeeds});
    // The analogue pair must land at 17 and 18 to match kFoilField and kFoilLabelField.
    d.fields.push_back({"ADC foil", FieldKind::Unsigned, 0, kEditFoil, kCaptionFoil, kSetAdc});
    d.fields.push_back({"ADC foil+label", FieldKind::Unsigned, 0, kEditFoilLabel, kCaptionFoilLabel, kSetAdc});
    AddFlagFields(d, FlagNumbers(), Flag, kSetFlags, kSetFlags);
    // Identity goes first (serial, counter, release), then every field from index 3 in the order
    // it was pushed.
    d.exchangeOrder = {kSerialField, kCounterField, kReleaseField};
    for (int f = 3; f < static_cast<int>(d.fields.size()); ++f)
        d.exchangeOrder.push_back(f);

    // Registers: one block, "FC" (on a shared line "FB" in nibble groups).
    for (int n = 1; n <= 11; ++n) {
        // Each row's register is a decimal value bound to the row's field and its own Set button.
        RegisterDesc reg = DecimalRegister(kRows[n - 1].reg, RowField(n), kRows[n - 1].set);
        reg.zeroReadAsOne = true;
        d.registers.push_back(reg);
    }
    // The analogue pair: foil in the low byte, foil+label in the high byte. The sorter
    // meter keeps its one reading as an offset in E8.
    RegisterDesc adc;
    adc.id = 0xE6;
    adc.kind = RegisterKind::ByteHalves;
    adc.fields = {kFoilField, kFoilLabelField};
    adc.setButtons = {kSetAdc};
    adc.highWhenBothZero = 128;
    // For the sorter meter type, the reading comes from E8 into FieldOf(0xE8), which is row 4's
    // field, index 6.
    adc.readingForms = {{kSorterMeter, 0xE8, FieldOf(0xE8), 10}};
    d.registers.push_back(adc);
    // The flags split into two halves, flags 1 to 7 from field 19 and flags 9 up from field
    // FlagField(9) = 26, matching the two check box groups.
    d.registers.push_back(FlagPairRegister(FlagSlots(FlagField(1)), FlagSlots(FlagField(9)), kSetFlags));
    // The three speeds start at field 14, SpeedField(1).
    d.registers.push_back(SpeedPairRegister(SpeedField(1), kSetSpeeds));

    // The readings: never addressed, disabled (not hidden) until the module has them.
    d.actions = {{kScanFoil, ActionKind::Scan, 0, kFoilField}, {kScanFoilLabel, ActionKind::Scan, 1, kFoilLabelField}};
    for (auto& a : d.actions)
        a.hiddenUntilShown = false;

    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Counter,
                  IdentityStep::Modules};
    d.addressing = Addressing::AdOnly;
    d.counterForm = CounterForm::NibblesOrPlainOnSharedLine;
    d.blocks = {{Page::Integer, "FC", "FB"}};
    d.keepsThirdSpeed = true;
    // The speed edits and the speed and flag Set buttons stay as the template has them.
    d.rfuKeeps = {MotorEdit(1), MotorEdit(2), MotorEdit(3), kSetSpeeds, kSetFlags};

    // The sorter meter by its key; every other text is a card labeler. Both keep their
    // third speed, the sorter meter without an edit for it.
    ModuleEntry sorter{"Sorter Meter",
                       "",
                       kSorterMeter,
                       {
                           {RowOf(0xE0).caption, "envelope stop offset sensor 2"},
                           {RowOf(0xE1).caption, "offset to start thickness measure from Sensor 2"},
                           {RowOf(0xE7).caption, "offset to chip reader from Sensor 1"},
                           {RowOf(0xE8).caption, "offset analogue value", kCaptionOnly},
                           {kCaptionFoil, "ADC thickness", kCaptionOnly},
                           {RowOf(0xEC).caption, kSpeedCaption},
                           {MotorCaption(1), "envelope transport"},
                           {Flag(1), "Master for previous modul"},
                           {Flag(2), "Master for next modul"},
                           {Flag(3), "Barcode Reader installed"},
                           {Flag(5), "cover switch enabled"},
                           {Flag(6), "ignore exit"},
                           {Flag(7), "Chip Reader installed"},
                           {Flag(9), "enable tray command"},
                           {Flag(10), "thickness measure enabled"},
                       },
                       {kSetAdc},
                       {kScanFoil},
                       {},
                       true};
    sorter.refinements = {{{{"Sorter Meter"}, std::nullopt}, {{}, {}, {MotorEdit(3)}}, {}}};
    ModuleEntry labeler{"",
                        "",
                        kCardLabeler,
                        {
                            {RowOf(0xE0).caption, "card buffer offset input"},
                            {RowOf(0xE1).caption, "offset start label process"},
                            {RowOf(0xE7).caption, "exit stop position"},
                            {RowOf(0xE8).caption, "output transport overrun"},
                            {RowOf(0xE4).caption, "max. label length (in steps)"},
                            {RowOf(0xE5).caption, "label offset (in steps)"},
                            {kCaptionFoil, "ADC foil", kCaptionOnly},
                            {kCaptionFoilLabel, "ADC foil+label", kCaptionOnly},
                            {RowOf(0xE9).caption, "card buffer overrun"},
                            {RowOf(0xEA).caption, "foil tightening steps"},
                            {RowOf(0xEB).caption, "card buffer input speed"},
                            {RowOf(0xEC).caption, kSpeedCaption},
                            {MotorCaption(1), "buffer transport"},
                            {MotorCaption(2), "label station transport"},
                            {MotorCaption(3), "label transport"},
                            {Flag(1), "Master for previous modul", kCaptionOnly},
                            {Flag(2), "Master for next modul", kCaptionOnly},
                            {Flag(9), "ignore exit"},
                            {Flag(10), "Ignore label end sensor"},
                            {Flag(11), "cover switch enabled"},
                            {Flag(12), "enable rollup sensor"},
                            {Flag(13), "label warning only once"},
                            {Flag(14), "disable enhanced card transport for short cards"},
                        },
                        {kSetAdc},
                        {kScanFoil, kScanFoilLabel},
                        {},
                        true};
    // Only the sorter meter is listed by key; the labeler entry applies to every other text, and
    // to none.
    d.keys.entries = {sorter};
    d.keys.noKey = NoKeyRule::DefaultEntry;
    d.keys.defaultEntry = labeler;

    // The sheet: rows with the analogue pair after row 6, the three motors, the flags.
    d.sheetMarks = {{"-S", "-S"}};
    SheetSection integers{kSheetIntegerHeading, {}};
    for (int n = 1; n <= 11; ++n) {
        integers.rows.push_back({RowKind::Value, kRows[n - 1].caption, RowField(n)});
        // The analogue pair follows row 6 on the sheet, as it does on the dialog.
        if (n == 6) {
            integers.rows.push_back({RowKind::Value, kCaptionFoil, kFoilField});
            integers.rows.push_back({RowKind::Value, kCaptionFoilLabel, kFoilLabelField});
        }
    }
    // Caption ids 1988 to 1990, one for each motor.
    const int motorCaptions[3] = {MotorCaption(1), MotorCaption(2), MotorCaption(3)};
    const SheetSection speedRows = SpeedPairSection(motorCaptions, SpeedField(1));
    d.sheet = {integers, speedRows, FlagSection(FlagNumbers(), Flag, FlagField(1))};
    return d;
}

} // namespace

const EditorDescription& CardLabelerDescription()
{
    // The static is built on the first call only; every later call returns the same object.
    static const EditorDescription description = build();
    return description;
}
