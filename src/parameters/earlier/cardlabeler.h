#pragma once
#include "editordescription.h"

// CParCardLabelerDlg: the earlier controllers' editor of the card labeler and the sorter
// meter. Eleven integer rows, an analogue reading pair (E6, or the sorter meter's E8
// offset) filled by Scan, three stepper speeds in E3 and fourteen flags in E2.
const EditorDescription& CardLabelerDescription();

namespace CardLabeler {
constexpr int kSerial = 1972, kCounter = 1973, kRelease = 1974;
constexpr int kGet = 2002, kSave = 2001, kPrint = 2089;
constexpr int kSetSpeeds = 2021, kSetFlags = 2003, kSetAdc = 2027;
constexpr int kScanFoil = 1607, kScanFoilLabel = 1608;
constexpr int kCaptionFoil = 2024, kCaptionFoilLabel = 2026, kEditFoil = 2022, kEditFoilLabel = 2023;

// The integer rows in their order on the dialog: register, caption, edit, Set button.
struct Row {
    uint8_t reg;
    int caption, edit, set;
};
constexpr Row kRows[11] = {
    {0xE0, 1981, 1975, 1993}, {0xE1, 1982, 1976, 1994}, {0xE7, 1983, 1977, 1995}, {0xE8, 2025, 1978, 1996},
    {0xE4, 1984, 1979, 1997}, {0xE5, 1985, 1980, 1998}, {0xE9, 1986, 1992, 1999}, {0xEA, 1987, 1991, 2000},
    {0xEB, 2030, 2028, 2029}, {0xEC, 2033, 2031, 2032}, {0xED, 2036, 2034, 2035},
};
constexpr const Row& RowOf(uint8_t reg)
{
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    return kRows[0];
}
constexpr int MotorCaption(int m)
{
    return 1987 + m;
}
constexpr int MotorEdit(int m)
{
    return 2021 - m;
}
// Check box of flag n (1 to 7, 9 to 15; there is no flag 8).
constexpr int Flag(int n)
{
    return 2003 + (n <= 7 ? n : n - 1);
}

// Fields: identity, the rows in row order, speeds 1 to 3, the analogue pair, the flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int RowField(int row) // row 1 .. 11
{
    return 2 + row;
}
constexpr int FieldOf(uint8_t reg)
{
    for (int n = 1; n <= 11; ++n)
        if (kRows[n - 1].reg == reg) return RowField(n);
    return -1;
}
constexpr int SpeedField(int m)
{
    return 13 + m;
}
constexpr int kFoilField = 17, kFoilLabelField = 18;
constexpr int FlagField(int n)
{
    return 18 + (n <= 7 ? n : n - 1);
}
} // namespace CardLabeler
