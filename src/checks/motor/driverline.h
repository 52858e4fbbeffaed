#pragma once
#include "lamp.h"

#include <cstdint>
#include <string>

// One switchable output of a board as the motor checks see it. The board is never asked
// for a line's state: the program keeps it from the clicks since the dialog started.

enum DriverLineKind : uint8_t {
    LINE_PLAIN, // one button, on/off
    LINE_CW,    // clockwise button of a line with direction
    LINE_CCW,   // counter-clockwise button of the same line; the two are partners
    LINE_LEVEL, // an output shown as High or Low
};

// One row of a dialog's fixed button table.
struct DriverLineButton {
    uint16_t buttonId;
    uint8_t line; // 1 to 38, the line number of the request
    DriverLineKind kind;
    uint8_t stateIndex; // into g_MotorLineState and g_MotorLineUsed
    uint16_t labelId;   // 0: the label has no control id
    const char* defaultLabel;
    int8_t partnerIndex; // state index of the other direction, -1 without
    uint16_t partnerId;  // button id of the other direction, 0 without
};

constexpr DriverLineButton PlainLine(uint16_t id, uint8_t line, uint16_t labelId, const char* label,
                                     uint8_t index)
{
    return {id, line, LINE_PLAIN, index, labelId, label, -1, 0};
}
constexpr DriverLineButton LevelLine(uint16_t id, uint8_t line, uint16_t labelId, const char* label,
                                     uint8_t index)
{
    return {id, line, LINE_LEVEL, index, labelId, label, -1, 0};
}
constexpr DriverLineButton CwLine(uint16_t id, uint8_t line, uint16_t labelId, const char* label,
                                  uint8_t index, uint16_t partnerId, uint8_t partnerIndex)
{
    return {id, line, LINE_CW, index, labelId, label, static_cast<int8_t>(partnerIndex), partnerId};
}
constexpr DriverLineButton CcwLine(uint16_t id, uint8_t line, uint16_t labelId, const char* label,
                                   uint8_t index, uint16_t partnerId, uint8_t partnerIndex)
{
    return {id, line, LINE_CCW, index, labelId, label, static_cast<int8_t>(partnerIndex), partnerId};
}

constexpr int kMotorLineEntries = 64;
// State of each line button of the open motor check (0 off/Low, 1 on/High). Kept after
// the dialog closes until the next motor check starts.
extern uint8_t g_MotorLineState[kMotorLineEntries];
// 1 when the identified module names the line (green/red lamps), 0 otherwise (grey).
extern uint8_t g_MotorLineUsed[kMotorLineEntries];
// The count of the last echo or counted read of a motor check.
extern uint32_t g_MotorReplyLength;

// The six characters of ReqSetDriverLine ("030911"), without its zero byte.
std::string DriverLineRequestText(uint8_t line, bool on, DriverLineKind kind);

// The button text for a state: "on"/"off", or "High"/"Low" for a level line.
const char* DriverLineText(DriverLineKind kind, bool on);

// The lamp of a line button: level lines show black/yellow whatever their flag after a
// click; on/off lines green/red when in use, grey with plus/minus when not.
Lamp DriverLineLamp(DriverLineKind kind, bool on, bool inUse);
// The picture a button starts with: a level line that starts High shows black when in
// use and grey with a minus when not.
Lamp DriverLineStartLamp(DriverLineKind kind, bool on, bool inUse);
