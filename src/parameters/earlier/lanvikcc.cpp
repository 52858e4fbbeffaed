/*
 * Builds, once, the fixed-layout description of the card-channel editor and hands it out by
 * reference. build() places the identity, sixteen word rows, six list rows, two scan rows and the
 * radio groups. It then creates fields in the order identity, scan values, words, radio groups,
 * lists, and every field takes part in exchange by its index. Registers reach their fields through
 * WordField, RadioField and ComboField, so those helpers must agree with this push order. The
 * print sheet is written from its own register-keyed texts rather than from the screen labels.
 */
#include "lanvikcc.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"

#include <cstdio>

using namespace LanvikCC;

namespace {

std::vector<std::string> speedEntries()
{
    std::vector<std::string> entries;
    // Twenty entries from 250 Hz to 5000 Hz in steps of 250: entry i reads (i + 1) * 250, so i = 3
    // gives "1000 Hz". The longest text fits the 16-byte buffer.
    for (int i = 0; i < 20; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d Hz", (i + 1) * 250);
        entries.emplace_back(text);
    }
    return entries;
}

// Picks a list's entries by its register. 0xF7 and 0xF2 get their named choices, and every other
// list register gets the speed list.
std::vector<std::string> listEntries(uint8_t reg)
{
    if (reg == 0xF7) return {"FP / PFE / KAS", "nothing connected", "separate output modul"};
    if (reg == 0xF2) return {"Lanvik-3 / -5", "SorvanS", "SorvanC", "SorvanC old"};
    return speedEntries();
}

// Used for every register of this editor, not only choices: a block register for the field and its
// Set button, with the given wire form.
RegisterDesc choiceRegister(uint8_t id, int field, int set, WireForm form)
{
    RegisterDesc r = BlockRegister(id, field, set);
    r.form = form;
    return r;
}

// The sheet's own texts, in its order: register, text.
struct SheetLine {
    uint8_t reg;
    const char* text;
};
// Each line is resolved to its field through FieldOf(reg) when the sheet is built.
constexpr SheetLine kSheetValues[24] = {
    {0xD9, "stopping position of card in enhanced mode (in ms)"},
    {0xDA, "card transport control mode"},
    {0xDB, "Paper removing mode"},
    {0xDD, "label rest length"},
    {0xDE, "number of steps remaining activated after labeling process is finshed"},
    {0xE0, "Feeder tappet follow-up time (in ms)"},
    {0xE1, "Encoder output support follow-up time (in ms)"},
    {0xE2, "pre-activating time press-on pneumatic card buffer (in ms)"},
    {0xE3, "start labeling process after card in sensor (in ms)"},
    {0xE4, "card transport DC-Motorr follow-up time (in ms)"},
    {0xE5, "activating time press-on card on sheet (in ms)"},
    {0xE6, "setup time sheet ready paper buffer (in ms)"},
    {0xEA, "timeout paper transport (in ms)"},
    {0xEB, "vert. offset bottom plugging row (1) in steps (app. 0,4 mm)"},
    {0xEC, "follow-up time output transport (in ms)"},
    // The board's sheet names the middle row "bottom" as well.
    {0xED, "vert. offset bottom plugging row (2) in steps (app. 0,4 mm)"},
    {0xEE, "ignore time paper transport sensors are covered (in ms)"},
    {0xEF, "Feeder transport follow-up time (in ms)"},
    {0xF0, "Firmware control mode"},
    {0xF2, "device control mode"},
    {0xF5, "label control mode"},
    {0xF6, "sheet length"},
    {0xF7, "Folder control mode"},
    {0xF8, "Feeder type"},
};
// The speed registers go last on the sheet, as entry rows rather than plain values.
constexpr SheetLine kSheetSpeeds[4] = {
    {0xDC, "Feeder ST-Motor speed"},
    {0xDF, "Paper Transport ST-Motor Spee"},
    {0xE7, "Foil transport ST-Motor speed"},
    {0xE8, "Card Transport ST-Motor Speed"},
};

EditorDescription build()
{
    EditorDescription d =
        StartFixedDescription("CParLanvikCCDlg", 176, "Parameter card channel Lanvik-3 / Lanvik-5", 579, 461);

    // Identity along the top.
    AddControl(d, 0, ControlKind::Label, "Firmware Release", 7, 9, 65, 8);
    AddControl(d, kRelease, ControlKind::ReadOnlyEdit, "", 75, 7, 200, 12);
    AddControl(d, 0, ControlKind::Label, "Serial-No. E-board", 285, 9, 72, 8);
    AddControl(d, kSerial, ControlKind::ReadOnlyEdit, "", 360, 7, 45, 12);
    AddControl(d, 0, ControlKind::Label, "Counter", 415, 9, 35, 8);
    AddControl(d, kCounter, ControlKind::ReadOnlyEdit, "", 452, 7, 55, 12);

    // The words down the left, the lists below them.
    for (int i = 0; i < 16; ++i) {
        const Word& w = kWords[i];
        // Word rows step 16 units from y 28, so the sixteenth sits at 268 and the lists begin at
        // 292.
        const int y = 28 + 16 * i;
        AddControl(d, 0, ControlKind::Label, w.label, 7, y + 2, 282, 8);
        AddControl(d, w.edit, ControlKind::Edit, "", 291, y, 36, 12);
        AddControl(d, w.set, ControlKind::Button, "SET", 331, y, 26, 12);
    }
    for (int i = 0; i < 6; ++i) {
        const ComboChoice& c = kCombos[i];
        const int y = 292 + 16 * i;
        AddControl(d, 0, ControlKind::Label, c.label, 7, y + 2, 150, 8);
        AddControl(d, c.combo, ControlKind::ComboBox, "", 160, y, 110, 12);
        d.controls.back().entries = listEntries(c.reg);
        AddControl(d, c.set, ControlKind::Button, "SET", 331, y, 26, 12);
    }
    // The label sensor below the lists.
    const ScanRowLayout scanRow{7, 100, 160, 40, 206, "SCAN"};
    AddScanRow(d, scanRow, 390, "ADC value for foil", kFoil, kScanFoil);
    AddScanRow(d, scanRow, 406, "ADC value for label", kLabel, kScanLabel);

    // The radio groups down the right.
    int y = 28;
    for (const RadioChoice& r : kRadios) {
        int count = 0;
        // A zero in buttons ends a group early, and no more than three buttons are read.
        while (count < 3 && r.buttons[count] != 0)
            ++count;
        // Height grows by 12 per button: two buttons give 38, and the next group starts 44 lower,
        // counting the 6-unit gap.
        const int height = 14 + 12 * count;
        AddControl(d, 0, ControlKind::GroupBox, r.caption, 366, y, 170, height);
        for (int b = 0; b < count; ++b)
            AddControl(d, r.buttons[b], ControlKind::Radio, r.texts[b], 374, y + 11 + 12 * b, 120, 10);
        AddControl(d, r.set, ControlKind::Button, "SET", 502, y + 11, 26, 12);
        y += height + 6;
    }

    // The command buttons, bottom right.
    AddControl(d, kGet, ControlKind::Button, "GET", 360, 420, 40, 14);
    AddControl(d, kSave, ControlKind::Button, "Save", 405, 420, 40, 14);
    AddControl(d, kPrint, ControlKind::Button, "Print", 450, 420, 40, 14);
    AddControl(d, kClose, ControlKind::DefaultButton, "Close", 505, 440, 50, 14);

    // Fields.
    AddIdentityFields(d, {"Firmware Release", kRelease}, {"Counter", kCounter}, FieldKind::Unsigned,
                      {"Serial-No. E-board", kSerial});
    AddScanFields(d, {"ADC value for foil", kFoil}, {"ADC value for label", kLabel});
    // Words start at w.start and have no caption control.
    for (const Word& w : kWords)
        d.fields.push_back({w.label, FieldKind::Unsigned, w.start, w.edit, 0, w.set});
    for (const RadioChoice& r : kRadios) {
        FieldDesc f{r.caption, FieldKind::Choice, 0, 0, 0, r.set};
        // Only non-zero buttons become choices, matching the radios drawn above; a group starts at
        // choice 0.
        for (int b : r.buttons)
            if (b != 0) f.radios.push_back(b);
        d.fields.push_back(f);
    }
    // The lists start without a selection: nothing is known before the board reports.
    for (const ComboChoice& c : kCombos)
        d.fields.push_back({c.label, FieldKind::Choice, -1, c.combo, 0, c.set});
    // Exchange covers every field in push order, with the identity first.
    for (size_t i = 0; i < d.fields.size(); ++i)
        d.exchangeOrder.push_back(static_cast<int>(i));

    // Registers: words as two raw bytes, speeds as two digits, modes and choices as one.
    for (int i = 0; i < 16; ++i)
        d.registers.push_back(choiceRegister(kWords[i].reg, WordField(i), kWords[i].set, WireForm::RawWord));
    for (int i = 0; i < 6; ++i) {
        RegisterDesc r = choiceRegister(kRadios[i].reg, RadioField(i), kRadios[i].set, WireForm::OneDigit);
        // Only register 0xF6, the sheet length on the sheet, gets lowerBelowMinor.
        if (r.id == 0xF6) r.lowerBelowMinor = kSheetLengthMinor;
        d.registers.push_back(r);
    }
    // Lists marked as speed are sent as two digits, the others as one.
    for (int i = 0; i < 6; ++i)
        d.registers.push_back(choiceRegister(kCombos[i].reg, ComboField(i), kCombos[i].set,
                                             kCombos[i].speed ? WireForm::TwoDigits : WireForm::OneDigit));
    // Each scan button measures into its own field with its own command text.
    d.actions = {{kScanFoil, ActionKind::MeasureScanValues, 0, kFoilField, "E90", false},
                 {kScanLabel, ActionKind::MeasureScanValues, 0, kLabelField, "E91", false}};
    d.getButton = kGet;
    d.saveButton = kSave;
    d.printButton = kPrint;
    d.okButton = kClose;

    // One machine, one command set: no module step, no address, every read in one sequence.
    d.fixedCaptions = true;
    d.addressing = Addressing::None;
    d.identity = {IdentityStep::Release, IdentityStep::Block, IdentityStep::ScanValues,
                  IdentityStep::CardCounter, IdentityStep::SerialNumber};
    // GET repeats the whole identity sequence, including the scan values and the card counter.
    d.getSteps = d.identity;
    d.blocks = {{Page::Integer, "FC", "FC"}};
    // Fixed reply lengths for the serial-number and card-counter reads.
    d.serialReplyLength = 8;
    d.cardCounterReplyLength = 10;
    d.setTakesOwnFields = true;

    // The sheet: fixed texts.
    d.sheetTitle = "[=== Tavo Lanvik ===]";
    d.sheetCardCounter = true;
    d.fixedName = "Lanvik";
    SheetSection rows;
    for (const SheetLine& l : kSheetValues)
        rows.rows.push_back({RowKind::FixedValue, 0, FieldOf(l.reg), -1, l.text});
    AddScanSheetRows(rows, kFoilField, kLabelField);
    for (const SheetLine& l : kSheetSpeeds)
        rows.rows.push_back({RowKind::FixedEntry, 0, FieldOf(l.reg), -1, l.text});
    d.sheet = {rows};
    return d;
}

} // namespace

const EditorDescription& LanvikCCDescription()
{
    // Built on the first call under C++11 thread-safe static initialisation; every later call
    // returns the same object.
    static const EditorDescription description = build();
    return description;
}
