#pragma once
#include "uiseams.h"

#include <QString>
#include <string>

class QStatusBar;
class QLabel;

// Code page 1252 bytes <-> Qt's Unicode strings.
QString toQ(const std::string& cp1252);
std::string fromQ(const QString& text);

// Message boxes through QMessageBox, the status line through a label of the main
// window, the waits (InstallQtWaits), and the tools' open and save questions
// (fileChooser()) through QFileDialog.
void InstallQtSeams();
// Only the waits' part of it (the bench measures the program's waits without its message
// boxes): on the user-interface thread the loops' pump runs the pending events, and a
// wait sleeps until its port, a window event or its deadline wakes it.
void InstallQtWaits();
// The label that shows the message line (pane 0); nullptr detaches it.
void SetStatusLineLabel(QLabel* label);
