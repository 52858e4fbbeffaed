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
// window, and one event-loop pass per wait on the user-interface thread.
void InstallQtSeams();
// The label that shows the message line (pane 0); nullptr detaches it.
void SetStatusLineLabel(QLabel* label);
