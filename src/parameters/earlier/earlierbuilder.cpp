/*
 * Helpers that the earlier controllers' description builders call in sequence. A Start function
 * creates the description, and AddEarlierHeader, AddSpeedGroup and AddScanRow append controls. The
 * Add...Fields helpers append fields and record their indices, while the register and sheet
 * helpers return values that the caller pushes itself. Everything added goes to the end of the
 * description's vectors, so the caller's call order decides the control and field indices.
 */
#include "earlierbuilder.h"

#include "descriptionbuilder.h"

#include <utility>

// Only class, template, title and size are set; every other member keeps EditorDescription's
// defaults.
EditorDescription StartFixedDescription(std::string className, int templateId, std::string caption, int width,
                                        int height)
{
    EditorDescription d;
    d.className = std::move(className);
    d.templateId = templateId;
    d.title = std::move(caption);
    d.width = width;
    d.height = height;
    return d;
}

EditorDescription StartEarlierDescription(std::string className, int templateId, std::string caption,
                                          int width, int height)
{
    EditorDescription d =
        StartFixedDescription(std::move(className), templateId, std::move(caption), width, height);
    // Replaces any title rules with a single rule whose format is "Parameter %s".
    d.titleRules = {{"", "Parameter %s"}};
    return d;
}

void AddEarlierHeader(EditorDescription& d, int release, int serial, int counter, int print, int save, int get)
{
    // Only the controls added from here on are adjusted below, not the ones the caller added
    // earlier.
    const size_t first = d.controls.size();
    AddIdentity(d, release, serial, counter);
    AddCommandButtons(d, print, save, get);
    // The identity and buttons are laid out for the widest template: fit them.
    const int shift = 633 - d.width;
    for (size_t i = first; i < d.controls.size(); ++i) {
        ControlDesc& c = d.controls[i];
        if (c.id == release) c.w -= shift;
        if (c.kind == ControlKind::Button || c.kind == ControlKind::DefaultButton) c.x -= shift;
    }
}

void AddSpeedGroup(EditorDescription& d, const SpeedControls& c, const std::vector<std::string>& texts, int x,
                   int y, int width)
{
    AddControl(d, 0, ControlKind::GroupBox, "stepper motor speed (given in 100 Hz)", x, y, width, 70);
    // The rows sit at y+15, y+33 and y+51 inside the 70-high group. At width 226, the captions are
    // 111 wide at x+10, the edits start at x+136 and the Set button at x+181, level with the
    // middle row.
    for (int m = 0; m < 3; ++m) {
        const int row = y + 15 + 18 * m;
        // texts.at throws std::out_of_range when fewer than three texts are given.
        AddControl(d, c.captions[m], ControlKind::Label, texts.at(static_cast<size_t>(m)), x + 10, row, width - 115,
                   8);
        AddControl(d, c.edits[m], ControlKind::Edit, "", x + width - 90, row - 2, 35, 12);
    }
    // back() is the third edit, the last control the loop added.
    d.controls.back().startsDisabled = true; // speed 3, until a module has it
    AddControl(d, c.set, ControlKind::Button, "Set", x + width - 45, y + 30, 29, 14);
}

RegisterDesc FlagPairRegister(std::vector<ByteSlot> first, std::vector<ByteSlot> second, int set)
{
    // The id is fixed to E2, and the register is placed on the integer page.
    RegisterDesc r = BytePairRegister(0xE2, std::move(first), std::move(second), {set});
    r.page = Page::Integer;
    return r;
}

RegisterDesc SpeedPairRegister(int firstSpeedField, int set)
{
    RegisterDesc r;
    r.id = 0xE3;
    r.kind = RegisterKind::StepperSpeedPair;
    // The three speeds occupy consecutive fields starting at firstSpeedField.
    r.fields = {firstSpeedField, firstSpeedField + 1, firstSpeedField + 2};
    r.setButtons = {set};
    r.lineFeed = LineFeedRule::ByThirdSpeed;
    return r;
}

SheetSection SpeedPairSection(const int captions[3], int firstSpeedField)
{
    SheetSection s{kSheetSpeedHeading, {}};
    s.rows.push_back({RowKind::Speed, captions[0], firstSpeedField});
    s.rows.push_back({RowKind::Speed, captions[1], firstSpeedField + 1});
    SheetRow third{RowKind::ThirdSpeed, captions[2], firstSpeedField + 2};
    // Falls back to the first speed's field; for the multichip station that is field 18.
    third.fallbackField = firstSpeedField;
    s.rows.push_back(third);
    return s;
}

const std::vector<int>& FlagNumbers()
{
    // Fourteen numbers, one for each flag check box, built on the first call.
    static const std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
    return numbers;
}

void AddIdentityFields(EditorDescription& d, NamedEdit release, NamedEdit counter, FieldKind counterKind,
                       NamedEdit serial)
{
    // Each index is taken just before its push, so it names the field added next; on an empty
    // field list the three come out as 0, 1 and 2.
    d.releaseField = static_cast<int>(d.fields.size());
    // The identity fields have no caption control and no Set button; both are 0.
    d.fields.push_back({release.name, FieldKind::Text, 0, release.edit, 0, 0});
    d.counterField = static_cast<int>(d.fields.size());
    d.fields.push_back({counter.name, counterKind, 0, counter.edit, 0, 0});
    d.serialField = static_cast<int>(d.fields.size());
    d.fields.push_back({serial.name, FieldKind::Unsigned, 0, serial.edit, 0, 0});
}

void AddScanFields(EditorDescription& d, NamedEdit foil, NamedEdit label)
{
    d.scanFoilField = static_cast<int>(d.fields.size());
    d.fields.push_back({foil.name, FieldKind::Unsigned, 0, foil.edit, 0, 0});
    // back() is the field just pushed, so each of the two values is marked read-only right after
    // it is added.
    d.fields.back().readOnly = true;
    d.scanLabelField = static_cast<int>(d.fields.size());
    d.fields.push_back({label.name, FieldKind::Unsigned, 0, label.edit, 0, 0});
    d.fields.back().readOnly = true;
}

void AddScanRow(EditorDescription& d, const ScanRowLayout& at, int y, const char* caption, int edit,
                int button)
{
    // The caption has no id and sits 2 lower than the 12-high edit and button beside it.
    AddControl(d, 0, ControlKind::Label, caption, at.captionX, y + 2, at.captionWidth, 8);
    AddControl(d, edit, ControlKind::ReadOnlyEdit, "", at.editX, y, at.editWidth, 12);
    d.controls.back().startsDisabled = true;
    AddControl(d, button, ControlKind::Button, at.button, at.buttonX, y, 30, 12);
}

void AddScanSheetRows(SheetSection& s, int foilField, int labelField)
{
    // Fixed-text lines with no caption control and -1 in the fourth member.
    s.rows.push_back({RowKind::FixedValue, 0, foilField, -1, "analog value with only foil"});
    s.rows.push_back({RowKind::FixedValue, 0, labelField, -1, "analog value with foil+label"});
}

// A one-field decimal register always placed on the integer page; only the id, the field and the
// Set button vary.
RegisterDesc BlockRegister(uint8_t id, int field, int set)
{
    RegisterDesc r;
    r.id = id;
    r.page = Page::Integer;
    r.kind = RegisterKind::Decimal;
    r.fields = {field};
    r.setButtons = {set};
    return r;
}
