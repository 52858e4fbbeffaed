#pragma once
#include "moduletypes.h"
#include "sensorcaptions.h"

#include <array>
#include <cstdint>

// The pictures a sensor lamp can show.
enum class LampColour : uint8_t { Green, Red, Blue, Yellow, Black, White, Silver, Grey };
const char* LampColourName(LampColour colour); // "green", "red", ...

// State characters of a poll record by display position (index = position - 1);
// '0' is an inactive input, any other character an active one.
using SensorStates = std::array<char, kSensorPositions>;
using SensorLamps = std::array<LampColour, kSensorPositions>;

// The board sends the inputs of columns 3 and 4 first: state character k (from 1)
// belongs to position 16 + k for k 1 to 16, to k - 16 for k 17 to 32, to k from 33 on.
int PositionOfStateChar(int k);

// How the lamp at a position shows its state, by its type; the two three-state lamps of
// module types 32 and 33 also look at the state of the position after them.
LampColour LampFor(int position, uint8_t type, const SensorStates& states, ModuleType moduleType);

// Takes the stateCount characters of a poll record (from byte 2) into states and sets the
// lamps of the positions they reach; other lamps keep what they show.
void LampsFromRecord(const uint8_t* record, int stateCount, const uint8_t* types, ModuleType moduleType,
                     SensorStates& states, SensorLamps& lamps);
