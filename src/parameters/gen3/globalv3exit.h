#pragma once
#include "editordescription.h"

#include <array>

// CParGlobalV3ExitDlg: the generation-3 editor of the output-transport board. The first
// byte of D2 carries the connected folder (a choice of eight, bits 0-2) beside four
// flags; the Unlock button lifts the board's parameter lock once per opening.
const EditorDescription& GlobalV3ExitDescription();

// The connected folder, choice 0 to 7: its radio captions (code page 1252), its sheet
// lines and their heading. The earlier output-module editor offers the same choice.
const std::array<const char*, 8>& ConnectedFolderCaptions();
const std::array<const char*, 8>& ConnectedFolderLines();
extern const char* const kConnectedFolderHeading;

namespace GlobalV3Exit {
constexpr int kRelease = 2093, kSerial = 2094, kCounter = 2095;
constexpr int kPrint = 2096, kSave = 2097, kGet = 2098, kUnlock = 2189;
constexpr int kSetD1 = 2139, kSetD2 = 2140, kSetD2Motor = 2154, kSetD3 = 2155, kSetD4 = 2156;
// The folder radio buttons, choice 0 to 7.
constexpr int FolderRadio(int choice)
{
    return 2141 + choice;
}
// Register En (n = 0..15): caption, edit, Set.
constexpr int Caption(int n)
{
    return 2099 + n;
}
constexpr int Edit(int n)
{
    return 2173 + n;
}
constexpr int SetButton(int n)
{
    return 2172 - n;
}
constexpr int MotorCaption(int m)
{
    return 2114 + m;
}
constexpr int MotorEdit(int m)
{
    return 2148 + m;
}
// Check box of flag "dev n" (n = 1..7, 9..15, 20..23); "dev 7" and "dev 9" swap ids.
constexpr int Dev(int n)
{
    return n <= 6 ? 2119 + n : n == 7 ? 2128 : n == 9 ? 2127 : n <= 15 ? 2119 + n : 2115 + n;
}
} // namespace GlobalV3Exit
