/*
 * Probes COM1 to COM32, keeps each result in g_PortPresent indexed by port number, and converts
 * between port numbers and "COMn" texts. FlashPortPresent only reflects the last ProbeFlashPorts
 * call.
 */
#include "flashports.h"

#include "globals.h"
#include "seriallink.h"

std::vector<int> ProbeFlashPorts()
{
    std::vector<int> present;
    for (int port = 1; port <= kFlashPortCount; ++port) {
        const bool found = ProbeComPort(static_cast<unsigned>(port));
        g_PortPresent[port] = found ? 1 : 0;
        if (found) present.push_back(port);
    }
    return present;
}

std::string FlashPortText(int port)
{
    return "COM" + std::to_string(port);
}

int FlashPortFromText(const std::string& text)
{
    // Takes one or two digits after "COM": "COM7" gives 7 and "COM05" gives 5, but "COM33" gives 0
    // after the range check, and "com7", "COM" or "COM7x" give 0 at once.
    if (text.size() < 4 || text.size() > 5 || text.compare(0, 3, "COM") != 0) return 0;
    int port = 0;
    for (size_t i = 3; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        port = port * 10 + (text[i] - '0');
    }
    return port >= 1 && port <= kFlashPortCount ? port : 0;
}

bool FlashPortPresent(int port)
{
    return port >= 1 && port <= kFlashPortCount && g_PortPresent[port] == 1;
}
