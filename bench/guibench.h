#pragma once
#include <string>

class QApplication;

// The figures of the program's windows run them in the bench's own process on Qt's
// offscreen platform (unless QT_QPA_PLATFORM says otherwise). The application is made on
// first use and lives until the bench ends. Where the accessibility bridge is asked for
// (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, see bench/accessible-desktop.sh), it waits until the
// bridge is up, so that the windows are measured as a screen reader has them.
QApplication& BenchApplication();

// How the windows ran, for the figures' lines: the platform, and whether the
// accessibility bridge was on ("offscreen", "xcb, accessibility on").
std::string BenchWindowConditions();
