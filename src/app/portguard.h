#pragma once
#include "motordispatch.h"
#include "seriallink.h"
#include "toolhooks.h"

#include <string>

// The window title: "<program> - COM<n>" or "<program> - no COM".
std::string FrameTitle(const std::string& programName, unsigned port);
// The port pane: "COM<n>" or "no COM".
std::string PortPaneText(unsigned port);
