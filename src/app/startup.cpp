/*
 * Works out start-up settings from plain strings: the program name from the executable path, the
 * partner variant, the main window's edges for a screen resolution and a port from the command
 * line. ApplyCommandLinePort is the only function here that writes the shared globals.
 */
#include "startup.h"

#include "globals.h"

#include <cctype>

std::string ProgramNameFromPath(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A leading dot belongs to the name, not to an extension.
    const size_t dot = name.find_last_of('.');
    // ".profile" keeps its whole name, while "a.b.exe" gives "a.b".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

bool IsPartnerVariantName(const std::string& programName)
{
    std::string lower = programName;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("olm") != std::string::npos;
}

WindowEdges MainWindowEdges(int dpiX, int dpiY, bool partnerVariant)
{
    WindowEdges e;
    e.left = 100;
    e.top = 100;
    // At 144 dpi the right edge is 780 * 144 / 96 = 1170 and the normal bottom 550 * 144 / 96 =
    // 825; at 96 dpi the values stay as written.
    e.right = 780 * dpiX / 96;
    e.bottom = (partnerVariant ? 780 : 550) * dpiY / 96;
    return e;
}

std::optional<unsigned> PortFromArgument(const std::string& argument)
{
    const size_t at = argument.find("COM");
    if (at == std::string::npos) return std::nullopt;
    unsigned port = 0;
    for (size_t i = at + 3; i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i]));
         ++i) {
        port = port * 10 + static_cast<unsigned>(argument[i] - '0');
        if (port > kLastUserPort) return std::nullopt; // also keeps long digit runs from overflowing
    }
    // Also rejects "COM" with no digits after it, which leaves port at 0.
    if (port < kFirstUserPort) return std::nullopt;
    return port;
}

void ApplyCommandLinePort(const std::vector<std::string>& arguments,
                          const std::function<bool(unsigned)>& probe)
{
    g_PortFromCommandLine = 0;
    for (const std::string& arg : arguments) {
        if (arg.empty() || arg[0] == '-') continue;
        // Only the first plain argument counts, as the file argument of a document program.
        const auto port = PortFromArgument(arg);
        if (!port) return;
        // An empty probe counts as port absent.
        const bool present = probe && probe(*port);
        g_PortPresent[*port] = present ? 1 : 0;
        if (present) {
            g_CurrentPort = static_cast<uint8_t>(*port);
            g_PortFromCommandLine = 1;
        }
        return;
    }
}
