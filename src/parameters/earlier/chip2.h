#pragma once
#include "editordescription.h"

// CParChip2Dlg: the earlier controllers' editor of the double-chip station and its laser
// variant with a flip-over unit. The two chip positions are offsets with a four-way
// choice of the sensor they count from; eleven integer rows, three stepper speeds in E3
// and fourteen flags in E2. Nothing it sends carries a module address.
const EditorDescription& Chip2Description();

namespace Chip2 {
constexpr int kSerial = 1701, kCounter = 1702, kRelease = 1703;
constexpr int kGet = 1061, kSave = 1429, kPrint = 2087;
constexpr int kSetSpeeds = 1076, kSetFlags = 1062;
// The contact and contactless chip positions: caption, offset edit, Set, radios in
// index order.
constexpr int kContactCaption = 1705, kContactEdit = 1069, kSetContact = 1070;
constexpr int kContactlessCaption = 1704, kContactlessEdit = 1078, kSetContactless = 1079;
constexpr int kContactRadios[4] = {1106, 1103, 1104, 1105};
constexpr int kContactlessRadios[4] = {1107, 1108, 1109, 1110};

// The decimal rows: register, caption, edit, Set button.
struct Row {
    uint8_t reg;
    int caption, edit, set;
};
constexpr Row kRows[11] = {
    {0xE1, 1696, 1068, 1071}, {0xE7, 1697, 1067, 1072}, {0xE4, 1698, 1086, 1089}, {0xE5, 1699, 1087, 1090},
    {0xE6, 1700, 1088, 1091}, {0xE9, 1954, 1956, 1958}, {0xEA, 1955, 1957, 1959}, {0xEB, 1962, 1960, 1961},
    {0xEC, 1965, 1963, 1964}, {0xED, 1968, 1966, 1967}, {0xEE, 1971, 1969, 1970},
};
constexpr const Row& RowOf(uint8_t reg)
{
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    return kRows[0];
}
constexpr int kMotorCaptions[3] = {1746, 1747, 1748};
constexpr int kMotorEdits[3] = {1074, 1075, 1739};
// The check boxes of flags 1 to 14.
constexpr int kFlagBoxes[14] = {1063, 1064, 1066, 1065, 1073, 1077, 1080, 1081, 1082, 1084, 1083, 1085, 1092, 1093};

// Fields: identity, the two positions (offset, choice), the flags, the decimal rows in
// row order, speeds 1 to 3.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int kContactOffsetField = 3, kContactChoiceField = 4;
constexpr int kContactlessOffsetField = 5, kContactlessChoiceField = 6;
constexpr int FlagField(int n) // 1 .. 14
{
    return 6 + n;
}
constexpr int RowField(int row) // 1 .. 11
{
    return 20 + row;
}
constexpr int FieldOf(uint8_t reg)
{
    for (int n = 1; n <= 11; ++n)
        if (kRows[n - 1].reg == reg) return RowField(n);
    return -1;
}
constexpr int SpeedField(int m)
{
    return 31 + m;
}
} // namespace Chip2
