#pragma once
#include "motordispatch.h"
#include "toolhooks.h"

#include <string>

// The main frame's port guard: the selected port must be one of 1 to 99 and present
// ("No COM-Port selected"), and it must open with the main line's settings into
// g_ComHandle ("Cannot open COM"). A failed open leaves g_ComHandle as it was.
bool OpenSelectedPort();

// The window title: "<program> - COM<n>" or "<program> - no COM".
std::string FrameTitle(const std::string& programName, unsigned port);
// The port pane: "COM<n>" or "no COM".
std::string PortPaneText(unsigned port);
