/*
 * Turns the state characters of a poll record into lamp colours. LampsFromRecord maps each
 * character to its display position with PositionOfStateChar, stores all states first and then
 * asks LampFor for each lamp, which chooses by the lamp's type, the position and, for two
 * three-state lamps, the neighbour's state.
 */
#include "sensorlamps.h"

const char* LampColourName(LampColour colour)
{
    switch (colour) {
    case LampColour::Green:
        return "green";
    case LampColour::Red:
        return "red";
    case LampColour::Blue:
        return "blue";
    case LampColour::Yellow:
        return "yellow";
    case LampColour::Black:
        return "black";
    case LampColour::White:
        return "white";
    case LampColour::Silver:
        return "silver";
    case LampColour::Grey:
        return "grey";
    }
    // Reached only for a value outside the named colours.
    return "black";
}

int PositionOfStateChar(int k)
{
    if (k >= 1 && k <= 16) return 16 + k;
    if (k >= 17 && k <= 32) return k - 16;
    // For example k = 1 gives 17, k = 17 gives 1, and k = 33 gives 33.
    return k;
}

LampColour LampFor(int position, uint8_t type, const SensorStates& states, ModuleType moduleType)
{
    // A position outside 1 to kSensorPositions counts as inactive.
    const auto active = [&](int p) { return p >= 1 && p <= kSensorPositions && states[p - 1] != '0'; };
    const bool on = active(position);
    if (type == kLampNone) return on ? LampColour::Grey : LampColour::Silver;
    if (position >= 33) {
        if (on) return LampColour::Black;
        // Positions 33 to 36 are black while active; inactive they show red, green, blue and
        // yellow, in that order.
        switch (position) {
        case 33:
            return LampColour::Red;
        case 34:
            return LampColour::Green;
        case 35:
            return LampColour::Blue;
        default:
            return LampColour::Yellow;
        }
    }
    if (type == kLampPlain) {
        // Two lamps of the labelling modules show a third state: active while the input
        // after them is not.
        if (moduleType == 33 && position == 23 && on && !active(24)) return LampColour::Grey;
        if (moduleType == 32 && position == 27) {
            if (!on) return LampColour::White;
            if (!active(28)) return LampColour::Grey;
        }
        return on ? LampColour::Black : LampColour::Yellow;
    }
    return on ? LampColour::Red : LampColour::Green;
}

void LampsFromRecord(const uint8_t* record, int stateCount, const uint8_t* types, ModuleType moduleType,
                     SensorStates& states, SensorLamps& lamps)
{
    // All states are stored before any lamp is chosen, because the lamps at 23 and 27 read the
    // state of 24 and 28 from this same record.
    for (int k = 1; k <= stateCount && k <= kSensorPositions; ++k)
        states[PositionOfStateChar(k) - 1] = static_cast<char>(record[1 + k]);
    // With stateCount 32, positions 33 to 36 keep both their states and their lamps.
    for (int k = 1; k <= stateCount && k <= kSensorPositions; ++k) {
        const int p = PositionOfStateChar(k);
        lamps[p - 1] = LampFor(p, types[p - 1], states, moduleType);
    }
}
