#pragma once
#include "editordescription.h"

// CParGlobalExitDlg: the earlier controllers' editor of the output modules (output
// transports and collectors). Thirteen coloured integer rows, three stepper speeds in E3
// (a third one for the collectors), seven plus four flags and the connected folder in E2,
// and Unlock for the newer output transports. A text without a key keeps the template.
const EditorDescription& GlobalExitDescription();

namespace GlobalExit {
constexpr int kRelease = 1652, kSerial = 1653, kCounter = 1654;
constexpr int kSave = 1655, kGet = 1656, kPrint = 1715, kUnlock = 1704;
constexpr int kSetSpeeds = 1664, kSetFlags = 1665;

// The thirteen rows ("parameter 1" to "parameter 13"): register, caption, edit, Set.
struct Row {
    uint8_t reg;
    int caption, edit, set;
};
constexpr Row kRows[13] = {
    {0xE0, 1682, 1666, 1657}, {0xE1, 1683, 1667, 1658}, {0xE7, 1684, 1668, 1659}, {0xE8, 1685, 1669, 1660},
    {0xE4, 1686, 1670, 1661}, {0xE5, 1687, 1671, 1662}, {0xE6, 1688, 1672, 1663}, {0xE9, 1697, 1698, 1699},
    {0xEA, 1700, 1701, 1702}, {0xEB, 1707, 1705, 1706}, {0xEC, 1713, 1711, 1712}, {0xED, 1710, 1708, 1709},
    {0xEE, 1718, 1714, 1716},
};
constexpr int kMotorCaptions[3] = {1743, 1744, 1745};
constexpr int kMotorEdits[3] = {1673, 1674, 1696};
// Check box of flag n (1 to 7, 12 to 15).
constexpr int Flag(int n)
{
    return n <= 7 ? 1674 + n : 1948 + n;
}
// The connected-folder radios, choice 0 to 7.
constexpr int kFolderRadios[8] = {1689, 1690, 1691, 1692, 1693, 1694, 1695, 1703};

// Fields: identity, rows 1 to 13, speeds 1 to 3, flags 1-7 and 12-15, the folder.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int RowField(int row) // 1 .. 13
{
    return 2 + row;
}
constexpr int SpeedField(int m)
{
    return 15 + m;
}
constexpr int FlagField(int n)
{
    return n <= 7 ? 18 + n : 14 + n;
}
constexpr int kFolderField = 30;
} // namespace GlobalExit
