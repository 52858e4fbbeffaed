#pragma once
#include <array>
#include <cstdint>

// Module types named by the boards' identities; the index is what editors, the sensor
// check and saved sheets use.
using ModuleType = uint16_t;
constexpr ModuleType kModuleTypeCount = 47;
constexpr ModuleType kModuleUnknown = 46;
extern const std::array<const char*, kModuleTypeCount> g_ModuleNames;
// The module type found in the last identity that an editor or the sensor check examined.
extern ModuleType g_ModuleType;
// The name of a module type; "Unknown" for an index out of range.
const char* ModuleName(ModuleType type);

// Colour values in blue-green-red order (0x00BBGGRR), shared by the colouring dialogs;
// each writes the slots it uses at its start.
extern uint32_t g_ColorTable[16];
