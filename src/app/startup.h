#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the program works out at start-up before its main window exists: its own name,
// the partner variant, the main window's rectangle and the port given on the command line.

// The executable's file name without its folder and, when it has one, its extension
// ("C:\Tools\Quorvel.exe" and "/usr/bin/quorvel" both give the name without extension).
std::string ProgramNameFromPath(const std::string& path);

// The partner variant: the lower-case program name contains "olm".
bool IsPartnerVariantName(const std::string& programName);

// Edges (not width and height) of the main window's normal rectangle.
struct WindowEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WindowEdges&) const = default;
};
// Left and top at 100; the right edge at 780 and the bottom edge at 550 (780 for the
// partner variant), both scaled by pixels per inch / 96.
WindowEdges MainWindowEdges(int dpiX, int dpiY, bool partnerVariant);

// The port of a command-line argument that contains "COM" (upper case): the digits right
// after the first "COM". nullopt when the argument names no port, or a port outside
// 1 to 99.
std::optional<unsigned> PortFromArgument(const std::string& argument);

// Takes the port from the first argument that is not a switch (a switch begins with
// '-'). When it names a port that the probe finds, the port becomes the current
// one and g_PortFromCommandLine is set; otherwise both stay 0. The probe's result lands
// in g_PortPresent either way.
void ApplyCommandLinePort(const std::vector<std::string>& arguments,
                          const std::function<bool(unsigned)>& probe);
