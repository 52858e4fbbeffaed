#pragma once
#include "editordescription.h"

// ParChip8Dlg: the earlier controllers' editor of the multichip station. Always module
// "MultiChip" with the captions of its template; the installed stations and the lifts'
// offsets as two 7-bit values in E0 and E1, nine integer rows, the lift speeds in E3 and
// fourteen mode flags in E2. Only its Sets are addressed on a shared line.
const EditorDescription& Chip8Description();

namespace Chip8 {
constexpr int kRelease = 1782, kSerial = 1783, kCounter = 1784;
constexpr int kGet = 1102, kSave = 1430, kPrint = 2088;
constexpr int kSetE0 = 1099, kSetE1 = 1098, kSetSpeeds = 1804, kSetFlags = 1248;
// The 7-bit halves: edit and caption.
constexpr int kStationsEdit = 1094, kStationsCaption = 1821, kStepsEdit = 1093, kStepsCaption = 1822;
constexpr int kLift1Edit = 1095, kLift1Caption = 1823, kLift2Edit = 1096, kLift2Caption = 1824;

// The integer rows: register, caption, edit, Set button.
struct Row {
    uint8_t reg;
    int caption, edit, set;
};
constexpr Row kRows[11] = {
    {0xE7, 1810, 1805, 1800}, {0xE8, 1811, 1806, 1799}, {0xE4, 1812, 1807, 1801}, {0xE5, 1813, 1808, 1802},
    {0xE6, 1814, 1809, 1803}, {0xE9, 2032, 2036, 2040}, {0xEA, 2033, 2037, 2041}, {0xEB, 2034, 2038, 2042},
    {0xEC, 2035, 2039, 2043}, {0xED, 2044, 2046, 2049}, {0xEE, 2045, 2047, 2048},
};
constexpr const Row& RowOf(uint8_t reg)
{
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    return kRows[0];
}
constexpr int kMotorCaptions[3] = {1818, 1819, 1820};
constexpr int kMotorEdits[3] = {1815, 1816, 1817};
// The check boxes of the mode flags in bit order, first byte then second.
constexpr int kFlagBoxes[14] = {1785, 1786, 1787, 1788, 1252, 1792, 1793, 1794, 1253, 1796, 1791, 1790, 1789, 1103};

// Fields: identity, stations, steps, lift 1 and 2 offsets, the rows in row order, speeds
// 1 to 3, the flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int kStationsField = 3, kStepsField = 4, kLift1Field = 5, kLift2Field = 6;
constexpr int RowField(int row) // 1 .. 11
{
    return 6 + row;
}
constexpr int FieldOf(uint8_t reg)
{
    for (int n = 1; n <= 11; ++n)
        if (kRows[n - 1].reg == reg) return RowField(n);
    return -1;
}
constexpr int SpeedField(int m)
{
    return 17 + m;
}
constexpr int FlagField(int i) // 0 .. 13, bit order
{
    return 21 + i;
}
} // namespace Chip8
