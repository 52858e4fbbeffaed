#pragma once
#include "driverline.h"
#include "modulekeytable.h"

#include <span>
#include <vector>

// Where a group of line buttons sits: a column of the dialog and an optional frame
// (a connector of the board, or one of the two boards).
struct LineGroup {
    int column;
    const char* title; // nullptr: no frame
    std::vector<uint8_t> lines;
};

// Everything in which the four motor checks differ; the dialog and its engine are one.
struct MotorCheckProfile {
    const char* name;    // the dialog's class name, also its objectName
    const char* caption; // the window title before the identity is added
    std::span<const DriverLineButton> buttons;
    bool prefixAlwaysAD;    // the module address prefix ignores g_BusPrefixAC
    bool lampPictures;      // false: the buttons show only their text
    bool identify;          // asks the board for its identity at start
    uint16_t identityBoxId; // 0: no identity box
    int clearedEntries;     // leading entries of both line arrays cleared at start
    int firstStartOn;       // entries set to 1 in both arrays at start (-1: none)
    int lastStartOn;
    const ModuleKeyTable* keys; // nullptr: no module key table
    std::vector<LineGroup> layout;
    bool boardTests; // the analogue read, the additional-port test and the echo test
};

const MotorCheckProfile& Gen1MotorProfile();   // CMotorDlg
const MotorCheckProfile& OmbrelMotorProfile(); // CMotorOmbrelDlg
const MotorCheckProfile& OmbrixMotorProfile(); // CMotorOmbrixDlg
const MotorCheckProfile& V3MotorProfile();     // MotorV3Dlg
// The four, for checks over every table.
std::vector<const MotorCheckProfile*> AllMotorProfiles();
