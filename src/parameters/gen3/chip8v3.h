#pragma once
#include "descriptionbuilder.h"

// CParChip8V3Dlg: the generation-3 editor of the multichip station: its number of
// installed stations, two lifts and a card transport. E0 and E1 each carry two 7-bit
// values, one per byte.
const EditorDescription& Chip8V3Description();

namespace Chip8V3 {
constexpr int kRelease = 2288, kSerial = 2289, kCounter = 2291;
constexpr int kPrint = 2292, kSave = 2293, kGet = 2294;
// E0: "Steps adjust exit" (low byte) and "number of installed stations" (high byte).
constexpr int kStepsCaption = 2296, kStepsEdit = 2297, kStationsCaption = 2295, kStationsEdit = 2298,
              kSetE0 = 2299;
// E1: the two lift offsets.
constexpr int kLift1Caption = 2383, kLift1Edit = 2300, kLift2Caption = 2384, kLift2Edit = 2301, kSetE1 = 2302;
constexpr int kSetD1 = 2344, kSetD2 = 2345, kSetD2Flags = 2343, kSetD3 = 2346, kSetD4 = 2347;
// E2..EF: caption, edit, Set.
using Row = ParameterRow;
const Row& RowOf(uint8_t reg);
constexpr int MotorCaption(int m)
{
    return 2316 + m;
}
constexpr int MotorEdit(int m)
{
    return 2363 + m;
}
// Check box of flag "dev n" (n = 1..7, 9..15, 17..23).
constexpr int Dev(int n)
{
    return 2321 + n - (n - 1) / 8;
}
} // namespace Chip8V3
