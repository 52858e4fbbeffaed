/*
 * Builds, once, the editor description for CParChip2Dlg, which serves the double chip and its
 * laser variant. The dialog holds two chip positions, each an offset with a four-way sensor
 * choice, eleven rows of which only the first two are enabled at the start, three speeds and
 * fourteen flags. Each position's offset and choice share one register, E0 or E8. The other rows
 * are decimal registers, and the flags and speeds each go in a pair register. The laser is
 * recognised by its key text, and every other text is treated as a double chip; both start from
 * the same common captions.
 */
#include "chip2.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

using namespace Chip2;

namespace {

// The indexes of "DoubleChip" and "DoubleChip2" in g_ModuleNames.
constexpr ModuleType kDoubleChip = 2, kDoubleChip2 = 3;
constexpr ReleaseDate kCounterSince{12, 11, 2013};

// The radio captions of both positions, in index order.
const char* const kSensorTexts[4] = {"Offset if Sensor 2 light again", "Offset from Sensor 4",
                                     "Offset from Sensor 2", "Offset from Sensor 3"};
// The template captions of the flags; flag 14 is unused in the template.
const char* const kFlagTexts[14] = {"Master for previous modul",
                                    "Master for next modul",
                                    "single device",
                                    "only transport",
                                    "wait for next device busy",
                                    "Rotator connected",
                                    "No Init from Previous Modul",
                                    "ignore exit",
                                    "auto reject via signal command",
                                    "Cover switch enabled",
                                    "BC-Reader FM204 on COM2",
                                    "MAGTEK-Reader on COM2",
                                    "invert signal chip contacted",
                                    "rfu"};

// The captions both modules give, then each one's own.
std::vector<CaptionDesc> commonCaptions()
{
    // Flags 1 to 13 keep their template captions; flag 14, "rfu" on the template, gets its own
    // text.
    std::vector<CaptionDesc> c{{kContactCaption, "offset chip position"},
                               {RowOf(0xE7).caption, "chip contact time"},
                               {kContactlessCaption, "offset chip position contactless"},
                               {RowOf(0xEB).caption, "transport speed to stop position"},
                               {kMotorCaptions[0], "card transport"}};
    for (int i = 0; i < 13; ++i)
        c.push_back({kFlagBoxes[i], kFlagTexts[i]});
    c.push_back({kFlagBoxes[13], "new depletion command for rotator"});
    return c;
}

EditorDescription build()
{
    EditorDescription d = StartEarlierDescription("CParChip2Dlg", 160, "Parameter Double Chip", 560, 350);
    AddEarlierHeader(d, kRelease, kSerial, kCounter, kPrint, kSave, kGet);
    d.fields[static_cast<size_t>(kCounterField)].kind = FieldKind::Unsigned;

    // The two chip positions down the left, each an offset and its four radios.
    auto position = [&](const char* group, int y, int caption, int edit, int set, const int* radios) {
        // The group is 72 high, which fits the caption line and four radios at y + 28 to y + 58.
        AddControl(d, 0, ControlKind::GroupBox, group, 13, y, 270, 72);
        AddControl(d, caption, ControlKind::Label, "offset chip position", 21, y + 14, 150, 8);
        AddControl(d, edit, ControlKind::Edit, "", 180, y + 12, 45, 12);
        AddControl(d, set, ControlKind::Button, "Set", 240, y + 11, 29, 14);
        for (int i = 0; i < 4; ++i)
            AddControl(d, radios[i], ControlKind::Radio, kSensorTexts[i], 27, y + 28 + 10 * i, 200, 10);
    };
    // The two positions are 77 apart, at 65 and 142, with the rows below from 215.
    position("contact chip position", 65, kContactCaption, kContactEdit, kSetContact, kContactRadios);
    position("contactless chip position", 142, kContactlessCaption, kContactlessEdit, kSetContactless,
             kContactlessRadios);
    // E1 and E7 are the template's only rows in use; the others start "rfu" and disabled.
    const char* const rowTexts[2] = {"stopping time if device is transport", "waiting time for sending reply"};
    for (int n = 1; n <= 11; ++n) {
        const Row& r = kRows[n - 1];
        // Rows 1 to 5 go down the left and 6 to 11 down the right; only rows 1 and 2 carry a
        // template text.
        const bool left = n <= 5, used = n <= 2;
        // For example, row 3 sits at 258 on the left and row 6 at 215 on the right.
        const int y = left ? 222 + 18 * (n - 1) : 215 + 18 * (n - 6);
        AddControl(d, r.caption, ControlKind::Label, used ? rowTexts[n - 1] : "rfu", left ? 19 : 296, y, 180, 8);
        AddControl(d, r.edit, ControlKind::Edit, "", left ? 205 : 480, y - 2, 35, 12);
        AddControl(d, r.set, ControlKind::Button, "Set", left ? 250 : 522, y - 3, 29, 14);
        // The second-last control is the edit just added and the last is its Set button; the label
        // stays enabled while rows 3 to 11 start with both disabled.
        d.controls[d.controls.size() - 2].startsDisabled = !used;
        d.controls.back().startsDisabled = !used;
    }

    AddSpeedGroup(d, {{kMotorCaptions[0], kMotorCaptions[1], kMotorCaptions[2]},
                      {kMotorEdits[0], kMotorEdits[1], kMotorEdits[2]},
                      kSetSpeeds},
                  {MotorText(1), MotorText(2), MotorText(3)}, 290, 62, 260);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 290, 135, 260, 76);
    // i / 7 picks the column (x 298 or 413) and i % 7 the line, 9 apart; for example, i = 9 lands
    // at x 413, y 164.
    for (int i = 0; i < 14; ++i)
        AddControl(d, kFlagBoxes[i], ControlKind::CheckBox, kFlagTexts[i], 298 + (i / 7) * 115,
                   146 + 9 * (i % 7), 112, 8);
    // The last control added by the loop is flag 14's box, index 13.
    d.controls.back().startsDisabled = true; // flag 14
    AddControl(d, kSetFlags, ControlKind::Button, "Set", 515, 193, 29, 14);

    // Fields.
    d.fields.push_back({"offset chip position", FieldKind::Unsigned, 95, kContactEdit, kContactCaption,
                        kSetContact, Colouring::Framework, true, {}, ValueRange{0, 16383}});
    // The choice field has no edit or caption of its own; it reads the four radios and shares the
    // offset's Set button.
    FieldDesc contactChoice{"contact chip position", FieldKind::Choice, -1, 0, 0, kSetContact};
    contactChoice.radios.assign(std::begin(kContactRadios), std::end(kContactRadios));
    d.fields.push_back(contactChoice);
    d.fields.push_back({"offset chip position contactless", FieldKind::Unsigned, 1, kContactlessEdit,
                        kContactlessCaption, kSetContactless, Colouring::Framework, true, {},
                        ValueRange{0, 16383}});
    FieldDesc contactlessChoice{"contactless chip position", FieldKind::Choice, -1, 0, 0, kSetContactless};
    contactlessChoice.radios.assign(std::begin(kContactlessRadios), std::end(kContactlessRadios));
    d.fields.push_back(contactlessChoice);
    for (int i = 0; i < 14; ++i)
        d.fields.push_back({kFlagTexts[i], FieldKind::Flag, 0, kFlagBoxes[i], kFlagBoxes[i], kSetFlags});
    for (int n = 1; n <= 11; ++n) {
        const Row& r = kRows[n - 1];
        // Rows whose register is EB or above default to 0, and the others to 1.
        FieldDesc f{ParameterText(n), FieldKind::Unsigned, r.reg >= 0xEB ? 0 : 1, r.edit, r.caption, r.set};
        // Only E1 and E7 hold their value to the register's range on the exchange.
        if (n <= 2) f.range = ValueRange{0, 65535};
        d.fields.push_back(f);
    }
    for (int m = 1; m <= 3; ++m)
        d.fields.push_back({MotorText(m), FieldKind::Unsigned, m == 3 ? 0 : 1, kMotorEdits[m - 1],
                            kMotorCaptions[m - 1], kSetSpeeds, Colouring::Framework, true, {},
                            ValueRange{0, 25}});

    // Data exchange: the contact position, E1, E7, the contactless offset, the other rows,
    // the contactless choice, the flags, the identity, the speeds.
    d.exchangeOrder = {kContactOffsetField, kContactChoiceField, FieldOf(0xE1), FieldOf(0xE7),
                       kContactlessOffsetField};
    // Rows 3 to 11 here, since rows 1 and 2 went out just after the contact position.
    for (int n = 3; n <= 11; ++n)
        d.exchangeOrder.push_back(RowField(n));
    d.exchangeOrder.push_back(kContactlessChoiceField);
    for (int n = 1; n <= 14; ++n)
        d.exchangeOrder.push_back(FlagField(n));
    // Identity and the speeds go last, unlike editors that put the identity first.
    d.exchangeOrder.insert(d.exchangeOrder.end(), {kReleaseField, kSerialField, kCounterField, SpeedField(1),
                                                   SpeedField(2), SpeedField(3)});

    // Registers: one block "FC".
    auto position2 = [&](uint8_t id, int offset, int choice, int set) {
        // One OffsetChoice register carries both a position's offset and its radio choice, set by
        // that position's button.
        RegisterDesc r;
        r.id = id;
        r.kind = RegisterKind::OffsetChoice;
        r.fields = {offset, choice};
        r.setButtons = {set};
        r.zeroReadAsOne = true;
        d.registers.push_back(r);
    };
    position2(0xE0, kContactOffsetField, kContactChoiceField, kSetContact);
    position2(0xE8, kContactlessOffsetField, kContactlessChoiceField, kSetContactless);
    for (int n = 1; n <= 11; ++n) {
        RegisterDesc reg = DecimalRegister(kRows[n - 1].reg, RowField(n), kRows[n - 1].set);
        reg.zeroReadAsOne = true;
        d.registers.push_back(reg);
    }
    // The second half of the flags starts at flag 8, so the halves are 1 to 7 and 8 to 14, as the
    // two check box columns show them.
    d.registers.push_back(FlagPairRegister(FlagSlots(FlagField(1)), FlagSlots(FlagField(8)), kSetFlags));
    d.registers.push_back(SpeedPairRegister(SpeedField(1), kSetSpeeds));
    // E1's caption says what the board does while it waits for the next device.
    d.flagCaptions = {
        {FlagField(5), RowOf(0xE1).caption, "stopping time if device is transport", "chip release time"}};

    // The counter is read last, after the modules.
    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Modules,
                  IdentityStep::Counter};
    d.addressing = Addressing::None;
    d.counterRule = {kCounterSince, {}};
    d.dateForm = DateForm::Fixed;
    d.blocks = {{Page::Integer, "FC", "FC"}};
    d.keepsThirdSpeed = true;
    // The first and third speed edits and the flag Set button stay as the template has them.
    d.rfuKeeps = {kMotorEdits[0], kMotorEdits[2], kSetFlags};

    // The laser module by its key (spelled "module", as its firmware names it); every
    // other text is a double chip.
    ModuleEntry laser{"Chipcontact module Laser", "", kDoubleChip2, commonCaptions(), {}, {}, {}, true};
    // The laser appends its own captions after the common ones: rows E1, E4 to E6, E9, EA and
    // motors 2 and 3.
    for (const CaptionDesc& c : std::vector<CaptionDesc>{
             {RowOf(0xE1).caption, "chip release time"},
             {RowOf(0xE4).caption, "flipover reverse input offset in steps"},
             {RowOf(0xE5).caption, "flipover sensor right offset steps"},
             {RowOf(0xE6).caption, "flipover sensor left offset steps"},
             {RowOf(0xE9).caption, "flipover input offset in steps"},
             {RowOf(0xEA).caption, "chipcontact timeout ( < 20 in min / > 19 in ms)"},
             {kMotorCaptions[1], "flipover turn motor"},
             {kMotorCaptions[2], "flipover transport"},
         })
        laser.captions.push_back(c);
    ModuleEntry doubleChip{"", "", kDoubleChip, commonCaptions()};
    // The double chip adds only E1 and EA captions to the common ones.
    doubleChip.captions.push_back({RowOf(0xE1).caption, "chip release time (or stopping time if transport)"});
    doubleChip.captions.push_back({RowOf(0xEA).caption, "contact timeout(<20 in min / >19 in ms)"});
    d.keys.entries = {laser};
    d.keys.noKey = NoKeyRule::DefaultEntry;
    d.keys.defaultEntry = doubleChip;

    // The sheet names the contact position's second choice by the sensor it counts from.
    SheetSection integers{kSheetIntegerHeading, {}};
    SheetRow contact{RowKind::ChoiceValue, kContactCaption, kContactOffsetField, kContactChoiceField,
                     "contact: "};
    // Only the second text differs from the dialog's radio caption, which reads Sensor 4.
    contact.texts = {"Offset if Sensor 2 light again", "Offset from Sensor 1", "Offset from Sensor 2",
                     "Offset from Sensor 3"};
    integers.rows.push_back(contact);
    integers.rows.push_back({RowKind::Value, RowOf(0xE1).caption, FieldOf(0xE1)});
    integers.rows.push_back({RowKind::Value, RowOf(0xE7).caption, FieldOf(0xE7)});
    integers.rows.push_back({RowKind::ChoiceValue, kContactlessCaption, kContactlessOffsetField,
                             kContactlessChoiceField, "contactless: "});
    for (int n = 3; n <= 11; ++n)
        integers.rows.push_back({RowKind::Value, kRows[n - 1].caption, RowField(n)});
    const SheetSection speedRows = SpeedPairSection(kMotorCaptions, SpeedField(1));
    SheetSection flagRows{kSheetFlagHeading, {}};
    // Each flag row takes its caption from the flag's check box, so flag 14's row follows whatever
    // that box shows.
    for (int n = 1; n <= 14; ++n)
        flagRows.rows.push_back({RowKind::Flag, kFlagBoxes[n - 1], FlagField(n)});
    d.sheet = {integers, speedRows, flagRows};
    return d;
}

} // namespace

const EditorDescription& Chip2Description()
{
    // The static is built on the first call only; every later call returns the same object.
    static const EditorDescription description = build();
    return description;
}
