#pragma once
#include "editordescription.h"

// CParGlobalDlg: the earlier controllers' editor of every module no other earlier editor
// claims (feeders, transports, flip-over units, buffers, stackers, paper modules,
// labelers, affixers, folders, envelopers, sorters, lasers, the traverse transport).
// Thirteen integer rows, three stepper speeds in E3, fourteen flags in E2, the module
// chosen by the release text from forty-seven keys.
const EditorDescription& GlobalDescription();
// Its module key table.
const KeyTable& GlobalKeyTable();

namespace Global {
constexpr int kRelease = 1649, kSerial = 1650, kCounter = 1651;
constexpr int kPrint = 1655, kSave = 1644, kGet = 1643;
constexpr int kSetSpeeds = 1642, kSetFlags = 1632;

// The thirteen rows in their order on the dialog (registers E0, E1, E7, E8, E4, E5, E6,
// E9 .. EE): caption, edit, Set button.
struct Row {
    uint8_t reg;
    int caption, edit, set;
};
constexpr Row kRows[13] = {
    {0xE0, 1614, 1615, 1616}, {0xE1, 1617, 1618, 1619}, {0xE7, 1622, 1645, 1620}, {0xE8, 1623, 1646, 1621},
    {0xE4, 1624, 1601, 1602}, {0xE5, 1647, 1603, 1604}, {0xE6, 1648, 1605, 1606}, {0xE9, 1653, 1607, 1608},
    {0xEA, 1654, 1609, 1610}, {0xEB, 1658, 1656, 1657}, {0xEC, 1661, 1659, 1660}, {0xED, 1664, 1662, 1663},
    {0xEE, 1667, 1665, 1666},
};
// The row of a register (0xE0 .. 0xEE, not E2 or E3).
constexpr const Row& RowOf(uint8_t reg)
{
    for (const Row& r : kRows)
        if (r.reg == reg) return r;
    return kRows[0];
}
constexpr int MotorCaption(int m)
{
    return 1739 + m;
}
constexpr int MotorEdit(int m)
{
    return m == 1 ? 1640 : m == 2 ? 1641 : 1652;
}
// Check box of flag n (1 to 7, 9 to 15; there is no flag 8).
constexpr int Flag(int n)
{
    return 1624 + n;
}

// Fields: identity, the rows in row order, speeds 1 to 3, flags 1-7 and 9-15.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int RowField(int row) // row 1 .. 13
{
    return 2 + row;
}
constexpr int SpeedField(int m)
{
    return 15 + m;
}
constexpr int FlagField(int n)
{
    return 18 + (n <= 7 ? n : n - 1);
}
} // namespace Global
