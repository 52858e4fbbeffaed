#pragma once
#include "descriptionbuilder.h"

// CParChip2V3Dlg: the generation-3 editor of the chip-encoding station with a contact
// and a contactless chip position. E0 and E3 each hold a chip position's offset (bits
// 0-13) and the sensor it is counted from (bits 14-15, a radio group).
const EditorDescription& Chip2V3Description();

namespace Chip2V3 {
constexpr int kRelease = 2190, kSerial = 2191, kCounter = 2192;
constexpr int kPrint = 2193, kSave = 2194, kGet = 2195;
constexpr int kContactCaption = 2286, kContactOffset = 2196, kSetContact = 2226;
constexpr int kContactlessCaption = 2287, kContactlessOffset = 2197, kSetContactless = 2225;
// The reference radio buttons in index order.
constexpr int kContactRadios[4] = {2217, 2218, 2219, 2220};
constexpr int kContactlessRadios[4] = {2224, 2221, 2222, 2223};
constexpr int kSetD1 = 2245, kSetD2 = 2241, kSetD2Flags = 2244, kSetD3 = 2242, kSetD4 = 2243;
// E1, E2, E4..EF: caption, edit, Set.
using Row = ParameterRow;
const Row& RowOf(uint8_t reg);
constexpr int MotorCaption(int m)
{
    return 2245 + m;
}
constexpr int MotorEdit(int m)
{
    return 2211 + m;
}
// Check box of flag "dev n" (n = 1..7, 9..15, 17..23).
constexpr int Dev(int n)
{
    return 2264 + n - (n - 1) / 8;
}
} // namespace Chip2V3
