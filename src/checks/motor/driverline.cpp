/*
 * Builds the switch request for a driver line and chooses the text and lamp its button shows; the
 * three arrays below hold each button's state, its in-use flag and the last reply count between
 * the motor-check calls that read and write them.
 */
#include "driverline.h"

#include "framing.h"

#include <cstdio>

uint8_t g_MotorLineState[kMotorLineEntries] = {};
uint8_t g_MotorLineUsed[kMotorLineEntries] = {};
uint32_t g_MotorReplyLength = 0;

std::string DriverLineRequestText(uint8_t line, bool on, DriverLineKind kind)
{
    // The direction digit: 1 clockwise, 0 counter-clockwise; a line without direction
    // repeats its on/off digit.
    int direction = 0;
    switch (kind) {
    case LINE_PLAIN:
    case LINE_LEVEL:
        direction = on ? 1 : 0;
        break;
    case LINE_CW:
        direction = 1;
        break;
    case LINE_CCW:
        direction = 0;
        break;
    }
    char text[16];
    std::snprintf(text, sizeof text, ReqSetDriverLine.text, static_cast<int>(line % 100), on ? 1 : 0,
                  direction);
    return text;
}

const char* DriverLineText(DriverLineKind kind, bool on)
{
    if (kind == LINE_LEVEL) return on ? "High" : "Low";
    return on ? "on" : "off";
}

Lamp DriverLineLamp(DriverLineKind kind, bool on, bool inUse)
{
    if (kind == LINE_LEVEL) return on ? Lamp::Black : Lamp::Yellow;
    if (on) return inUse ? Lamp::Green : Lamp::GreyPlus;
    return inUse ? Lamp::Red : Lamp::GreyMinus;
}

Lamp DriverLineStartLamp(DriverLineKind kind, bool on, bool inUse)
{
    // A level line that starts Low falls through to the on/off rules: red when in use, grey with a
    // minus when not.
    if (kind == LINE_LEVEL && on) return inUse ? Lamp::Black : Lamp::GreyMinus;
    if (on) return inUse ? Lamp::Green : Lamp::GreyPlus;
    return inUse ? Lamp::Red : Lamp::GreyMinus;
}
