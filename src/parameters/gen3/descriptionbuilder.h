#pragma once
#include "editordescription.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The pieces the generation-3 editor descriptions have in common: the identity and
// command row along the top, caption/edit/Set rows, the two Mode groups of flag check
// boxes, the stepper motor group, and the registers that carry them. Each description
// keeps its own control ids and field numbers and passes them in.

// A register's caption static, value edit and Set button.
struct ParameterRow {
    int caption, edit, set;
    uint8_t reg;
};

// The row of `reg` in a description's row table.
template <size_t N> const ParameterRow& FindParameterRow(const std::array<ParameterRow, N>& rows, uint8_t reg)
{
    for (const ParameterRow& r : rows)
        if (r.reg == reg) return r;
    throw std::logic_error("no parameter row for register");
}

// Template texts: "parameter n", "dev n", "motor m".
std::string ParameterText(int n);
std::string DevText(int n);
std::string MotorText(int m);
// "parameter n" of register E(n-1).
std::string ERegisterText(uint8_t reg);

// The flags of the two Mode groups in check box order: "dev 1".."dev 7", "dev 9".."dev 15",
// "dev 17".."dev 23".
constexpr int kModeFlagCount = 21;
constexpr int ModeFlagNumber(int i)
{
    return i + 1 + i / 7;
}
const std::vector<int>& ModeFlagNumbers();

// The control id of a numbered control (flag n's check box, motor m's caption or edit).
using ControlOf = int (*)(int);

// A description with the class name, template id and height given; every template is
// 633 units wide and captioned "Parameter Global".
EditorDescription StartDescription(std::string className, int templateId, int height);

// --- Controls -------------------------------------------------------------------------

void AddControl(EditorDescription& d, int id, ControlKind kind, std::string text, int x, int y, int w, int h);

// "Release", "Serial No." and "Counter" with their read-only edits, top left, and the
// identity fields (release, counter, serial) as the first three fields.
void AddIdentity(EditorDescription& d, int release, int serial, int counter);
// Print, Save to File, Get and OK along the top.
void AddCommandButtons(EditorDescription& d, int print, int save, int get);

// The left column (captions at x 19) or the right one (x 316, below the motors).
enum class Column : uint8_t { Left, Right };
// A caption with its edit and Set button on one line; y is the caption's.
void AddValueRow(EditorDescription& d, Column column, int y, int captionWidth, const ParameterRow& row,
                 std::string text);

// The two Mode groups on the right with the 21 flag check boxes and the Set buttons of
// D1 (flags up to "dev 15") and of D2 (the rest).
void AddModeGroups(EditorDescription& d, ControlOf box, int setD1, int setD2);

// The stepper motor group: motors 1-5, then the Set buttons of D2 (motor 1), D3 (motors
// 2 and 3) and D4 (motors 4 and 5). y are the group's top and the first caption's.
struct MotorGroup {
    ControlOf caption, edit;
    int setD2, setD3, setD4;
};
void AddMotorControls(EditorDescription& d, const MotorGroup& motors, Column column, int groupY,
                      int captionY);

// --- Fields and sheet sections --------------------------------------------------------

// The value of a row's register, named `name` (a start value of 1).
void AddValueField(EditorDescription& d, const ParameterRow& row, std::string name,
                   Colouring colouring = Colouring::ByValue);

// "motor 1".."motor 5": speeds of at least 6.
void AddMotorFields(EditorDescription& d, const MotorGroup& motors);
// The flags `numbers` ("dev n"); those up to "dev 15" are written by setD1, the rest by setD2.
void AddFlagFields(EditorDescription& d, const std::vector<int>& numbers, ControlOf box, int setD1,
                   int setD2);

SheetSection SpeedSection(ControlOf caption, int firstMotorField);
SheetSection FlagSection(const std::vector<int>& numbers, ControlOf box, int firstFlagField);

// --- Registers ------------------------------------------------------------------------

// A decimal register of one field; D5-DF sit on the flag and speed page.
RegisterDesc DecimalRegister(uint8_t id, int field, int set);
// D0: the board's serial number.
RegisterDesc SerialNumberRegister();
RegisterDesc BytePairRegister(uint8_t id, std::vector<ByteSlot> first, std::vector<ByteSlot> second,
                              std::vector<int> sets);

// `count` consecutive flag fields in consecutive bits from `shift`.
std::vector<ByteSlot> FlagSlots(int firstField, int count = 7, int shift = 0);
// A motor speed in bits 0-4.
std::vector<ByteSlot> SpeedSlot(int field);

// D1-D4: flags 1-14 in D1, `d2First` and motor 1 in D2, motors 2-5 in D3 and D4.
struct FlagSpeedSets {
    int d1;
    std::vector<int> d2;
    int d3, d4;
};
void AddFlagSpeedRegisters(EditorDescription& d, int firstFlagField, std::vector<ByteSlot> d2First,
                           int firstMotorField, const FlagSpeedSets& sets);
