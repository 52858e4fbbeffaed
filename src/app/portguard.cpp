/*
 * Builds the two port texts of the main window, the title with program name and port and the short
 * port-pane label; port 0 means no port is selected.
 */
#include "portguard.h"

#include <cstdio>

std::string FrameTitle(const std::string& programName, unsigned port)
{
    char title[256];
    if (port != 0)
        std::snprintf(title, sizeof title, "%s - COM%u", programName.c_str(), port);
    else
        std::snprintf(title, sizeof title, "%s - no COM", programName.c_str());
    return title;
}

std::string PortPaneText(unsigned port)
{
    if (port == 0) return "no COM";
    char text[16];
    std::snprintf(text, sizeof text, "COM%u", port);
    return text;
}
