/*
 * Supplies the shared building blocks the generation-3 editor descriptions are assembled from;
 * each helper appends controls, fields, sheet rows or registers to an EditorDescription passed by
 * reference. Control helpers place widgets in dialog units from fixed column coordinates. Field
 * helpers push FieldDesc entries whose positions in d.fields become the field numbers that sheet
 * sections and register slots later refer to, so a caller must append fields in the order its
 * firstField and firstMotorField arguments assume. Register helpers build the D0 to D4 and decimal
 * RegisterDesc values that tie those field numbers to wire bits and Set buttons.
 */
#include "descriptionbuilder.h"

#include <utility>

namespace {

// Caption, edit and Set columns of the left and right halves of the dialog.
struct ColumnX {
    int caption, edit, set;
};
// Any value other than Left yields the right-hand coordinates; the right edit and Set sit 312
// units right of the left ones, the right caption only 297.
ColumnX columnX(Column c)
{
    return c == Column::Left ? ColumnX{19, 210, 253} : ColumnX{316, 522, 565};
}

} // namespace

std::string ParameterText(int n)
{
    return "parameter " + std::to_string(n);
}
std::string DevText(int n)
{
    return "dev " + std::to_string(n);
}
std::string MotorText(int m)
{
    return "motor " + std::to_string(m);
}
// E.g. 0xE3 gives 0xE3 - 0xE0 + 1 = 4, "parameter 4".
std::string ERegisterText(uint8_t reg)
{
    return ParameterText(reg - 0xE0 + 1);
}

const std::vector<int>& ModeFlagNumbers()
{
    // Built once on first call; ModeFlagNumber skips 8 and 16 (i = 7 gives 7 + 1 + 1 = 9, i = 14
    // gives 14 + 1 + 2 = 17), so the list reads 1-7, 9-15, 17-23.
    static const std::vector<int> numbers = [] {
        std::vector<int> n;
        for (int i = 0; i < kModeFlagCount; ++i)
            n.push_back(ModeFlagNumber(i));
        return n;
    }();
    return numbers;
}

EditorDescription StartDescription(std::string className, int templateId, int height)
{
    EditorDescription d;
    d.className = std::move(className);
    d.templateId = templateId;
    d.title = "Parameter Global";
    d.width = 633;
    d.height = height;
    return d;
}

void AddControl(EditorDescription& d, int id, ControlKind kind, std::string text, int x, int y, int w, int h)
{
    d.controls.push_back({id, kind, std::move(text), x, y, w, h});
}

// The labels take id 0, so FindControl never returns them. Each index member is read from
// fields.size() just before its push, so it stays right even if fields were added earlier; the
// fields go in as release, counter, serial while the edits are laid out release, serial, counter.
void AddIdentity(EditorDescription& d, int release, int serial, int counter)
{
    AddControl(d, 0, ControlKind::Label, "Release", 19, 20, 60, 8);
    AddControl(d, 0, ControlKind::Label, "Serial No.", 19, 34, 60, 8);
    AddControl(d, 0, ControlKind::Label, "Counter", 19, 48, 60, 8);
    AddControl(d, release, ControlKind::ReadOnlyEdit, "", 83, 18, 509, 12);
    AddControl(d, serial, ControlKind::ReadOnlyEdit, "", 83, 32, 61, 12);
    AddControl(d, counter, ControlKind::ReadOnlyEdit, "", 83, 46, 61, 12);

    d.releaseField = static_cast<int>(d.fields.size());
    d.fields.push_back({"Release", FieldKind::Text, 0, release});
    d.counterField = static_cast<int>(d.fields.size());
    d.fields.push_back({"Counter", FieldKind::Signed, 0, counter});
    d.serialField = static_cast<int>(d.fields.size());
    d.fields.push_back({"Serial No.", FieldKind::Unsigned, 0, serial});
}

void AddCommandButtons(EditorDescription& d, int print, int save, int get)
{
    AddControl(d, print, ControlKind::Button, "Print", 287, 39, 50, 14);
    AddControl(d, save, ControlKind::Button, "Save to File", 373, 39, 50, 14);
    AddControl(d, get, ControlKind::Button, "Get", 459, 39, 50, 14);
    // Id 1 is the default okButton of EditorDescription.
    AddControl(d, 1, ControlKind::DefaultButton, "OK", 543, 39, 50, 14);
    d.printButton = print;
    d.saveButton = save;
    d.getButton = get;
}

void AddValueRow(EditorDescription& d, Column column, int y, int captionWidth, const ParameterRow& row,
                 std::string text)
{
    // The 12-high edit is raised 2 units and the 14-high Set button 3 units so both straddle the
    // 8-high caption line.
    const ColumnX x = columnX(column);
    AddControl(d, row.caption, ControlKind::Label, std::move(text), x.caption, y, captionWidth, 8);
    AddControl(d, row.edit, ControlKind::Edit, "", x.edit, y - 2, 35, 12);
    AddControl(d, row.set, ControlKind::Button, "Set", x.set, y - 3, 29, 14);
}

void AddModeGroups(EditorDescription& d, ControlOf box, int setD1, int setD2)
{
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 317, 65, 299, 168);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 317, 237, 299, 87);
    for (int n : ModeFlagNumbers()) {
        // Flags 1-7 sit at y 78-138 and 9-15 at 158-218, both inside the first group (y 65 to
        // 233); 17-23 sit at 250-310 in the second. E.g. n = 12 gives 158 + 10 * 3 = 188.
        const int y = n <= 7 ? 78 + 10 * (n - 1) : n <= 15 ? 158 + 10 * (n - 9) : 250 + 10 * (n - 17);
        AddControl(d, box(n), ControlKind::CheckBox, DevText(n), 331, y, 227, 8);
    }
    AddControl(d, setD1, ControlKind::Button, "Set", 564, 143, 29, 14);
    AddControl(d, setD2, ControlKind::Button, "Set", 565, 275, 29, 14);
}

void AddMotorControls(EditorDescription& d, const MotorGroup& motors, Column column, int groupY, int captionY)
{
    const bool left = column == Column::Left;
    AddControl(d, 0, ControlKind::GroupBox, "stepper motor speed (given in 100 Hz)", left ? 13 : 317, groupY,
               left ? 284 : 299, 116);
    const int editX = columnX(column).edit, setX = columnX(column).set;
    // Motor m's caption is at captionY + 20 * (m - 1), so motor 5 sits at captionY + 80.
    for (int m = 1; m <= 5; ++m) {
        const int y = captionY + 20 * (m - 1);
        AddControl(d, motors.caption(m), ControlKind::Label, MotorText(m), left ? 21 : 330, y,
                   left ? 180 : 183, 8);
        AddControl(d, motors.edit(m), ControlKind::Edit, "", editX, y - 2, 35, 12);
    }
    AddControl(d, motors.setD2, ControlKind::Button, "Set", setX, captionY - 3, 29, 14);
    // D3's button at captionY + 27 lies between motor 2 (+20) and motor 3 (+40); D4's at +67
    // between motor 4 (+60) and motor 5 (+80).
    AddControl(d, motors.setD3, ControlKind::Button, "Set", setX, captionY + 27, 29, 14);
    AddControl(d, motors.setD4, ControlKind::Button, "Set", setX, captionY + 67, 29, 14);
}

void AddValueField(EditorDescription& d, const ParameterRow& row, std::string name, Colouring colouring)
{
    FieldDesc f{std::move(name), FieldKind::Unsigned, 1, row.edit, row.caption, row.set, colouring};
    // E6's edit takes any character on every template; the exchange still wants a number.
    f.digitsOnly = row.reg != 0xE6;
    d.fields.push_back(f);
}

void AddMotorFields(EditorDescription& d, const MotorGroup& motors)
{
    // Motor 1 is written by D2, motors 2-3 by D3 and 4-5 by D4, matching the slots
    // AddFlagSpeedRegisters gives each register.
    const int sets[5] = {motors.setD2, motors.setD3, motors.setD3, motors.setD4, motors.setD4};
    for (int m = 1; m <= 5; ++m)
        d.fields.push_back({MotorText(m), FieldKind::Unsigned, 6, motors.edit(m), motors.caption(m),
                            sets[m - 1], Colouring::ByValue});
}

void AddFlagFields(EditorDescription& d, const std::vector<int>& numbers, ControlOf box, int setD1, int setD2)
{
    for (int n : numbers)
        d.fields.push_back({DevText(n), FieldKind::Flag, 0, box(n), box(n), n <= 15 ? setD1 : setD2});
}

SheetSection SpeedSection(ControlOf caption, int firstMotorField)
{
    SheetSection s{kSheetSpeedHeading, {}};
    for (int m = 1; m <= 5; ++m)
        s.rows.push_back({RowKind::Speed, caption(m), firstMotorField + m - 1});
    return s;
}

SheetSection FlagSection(const std::vector<int>& numbers, ControlOf box, int firstFlagField)
{
    SheetSection s{kSheetFlagHeading, {}};
    for (size_t i = 0; i < numbers.size(); ++i)
        s.rows.push_back({RowKind::Flag, box(numbers[i]), firstFlagField + static_cast<int>(i)});
    return s;
}

RegisterDesc DecimalRegister(uint8_t id, int field, int set)
{
    RegisterDesc r;
    r.id = id;
    // The page follows the id: 0xE0 and above go to Integer, so 0xD5 lands on FlagSpeed.
    r.page = id >= 0xE0 ? Page::Integer : Page::FlagSpeed;
    r.kind = RegisterKind::Decimal;
    r.fields = {field};
    r.setButtons = {set};
    return r;
}

// No fields and no Set buttons, so FindRegisterBySetButton never returns this register.
RegisterDesc SerialNumberRegister()
{
    RegisterDesc r;
    r.id = 0xD0;
    r.page = Page::FlagSpeed;
    r.kind = RegisterKind::SerialNumber;
    return r;
}

RegisterDesc BytePairRegister(uint8_t id, std::vector<ByteSlot> first, std::vector<ByteSlot> second,
                              std::vector<int> sets)
{
    RegisterDesc r;
    r.id = id;
    r.page = Page::FlagSpeed;
    r.kind = RegisterKind::BytePair;
    r.first = std::move(first);
    r.second = std::move(second);
    r.setButtons = std::move(sets);
    return r;
}

std::vector<ByteSlot> FlagSlots(int firstField, int count, int shift)
{
    std::vector<ByteSlot> slots;
    // Field firstField + b takes bit shift + b; with the defaults FlagSlots(10) puts fields 10-16
    // into bits 0-6.
    for (int b = 0; b < count; ++b)
        slots.push_back({firstField + b, static_cast<uint8_t>(shift + b), 1, SlotKind::Flag});
    return slots;
}

std::vector<ByteSlot> SpeedSlot(int field)
{
    return {{field, 0, 5, SlotKind::Speed}};
}

void AddFlagSpeedRegisters(EditorDescription& d, int firstFlagField, std::vector<ByteSlot> d2First,
                           int firstMotorField, const FlagSpeedSets& sets)
{
    // D1 carries the first 14 flag fields, seven per byte (firstFlagField..+6, then +7..+13); only
    // D2 takes several Set buttons. The four registers are appended in order D1 to D4.
    const int m = firstMotorField;
    d.registers.push_back(
        BytePairRegister(0xD1, FlagSlots(firstFlagField), FlagSlots(firstFlagField + 7), {sets.d1}));
    d.registers.push_back(BytePairRegister(0xD2, std::move(d2First), SpeedSlot(m), sets.d2));
    d.registers.push_back(BytePairRegister(0xD3, SpeedSlot(m + 1), SpeedSlot(m + 2), {sets.d3}));
    d.registers.push_back(BytePairRegister(0xD4, SpeedSlot(m + 3), SpeedSlot(m + 4), {sets.d4}));
}
