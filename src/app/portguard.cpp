#include "portguard.h"

#include "framing.h"
#include "seriallink.h"
#include "startup.h"
#include "uiseams.h"

#include <cstdio>

bool OpenSelectedPort()
{
    const unsigned port = g_CurrentPort;
    if (port < kFirstUserPort || port > kLastUserPort || g_PortPresent[port] != 1) {
        ShowMessage("No COM-Port selected", MsgIcon::Exclamation);
        return false;
    }
    if (!OpenComPort(port, &g_ComHandle, g_LineSettings.baud, g_LineSettings.dataBits, g_LineSettings.parity,
                     g_LineSettings.stopBits)) {
        ShowMessage("Cannot open COM", MsgIcon::Exclamation);
        return false;
    }
    return true;
}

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
