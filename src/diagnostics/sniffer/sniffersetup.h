#pragma once
#include <functional>
#include <string>
#include <vector>

// The sniffer's set-up without its window: the probed port list, the fields from and to
// g_SnifferSettings, and Start.

// The set-up's fields as texts and list indexes.
struct SnifferSetupValues {
    std::string portA;    // "COM%d"
    std::string portB;    // "COM%d"
    std::string baud;     // "9600"
    std::string dataBits; // "8"
    int parity = 0;       // 0 "None", 1 "Odd", 2 "Even"
    int stopBits = 0;     // 0 "1", 1 "1.5", 2 "2"
    bool hexMode = false; // "HEX-Mode for logging enabled"
};

// The lists of the set-up.
extern const char* const kSnifferBaudRates[16];
extern const char* const kSnifferDataBits[5];
extern const char* const kSnifferParities[3];
extern const char* const kSnifferStopBits[3];
constexpr unsigned kSnifferProbedPorts = 32;

// Probes COM1 to COM32 into g_PortPresent; the numbers of those present.
std::vector<unsigned> ProbeSnifferPorts();
// The fields as g_SnifferSettings has them; an index outside its list shows its first entry.
SnifferSetupValues SnifferSetupFromSettings();
// The number after the first three characters of "COM%d"; 0 for a shorter text or no digits.
int SnifferPortNumber(const std::string& text);

enum class SnifferStart {
    Refused,     // a field could not be taken; nothing was saved
    Saved,       // settings saved; a port was not chosen, so nothing was opened
    PortAFailed, // "Cannot open com port A"
    PortBFailed, // "Cannot open com port B"; port A closed again
    Ran,         // the window ran; both ports closed again
};
// Start: the fields go into g_SnifferSettings and COM.CFG; when both ports are chosen
// they are opened (A into g_ComHandle, B into g_ComHandle2) and purged, runWindow runs
// the sniffer window with the logging mode, then port B and port A are closed.
SnifferStart StartSnifferRun(const SnifferSetupValues& values,
                             const std::function<void(bool hexMode)>& runWindow);
