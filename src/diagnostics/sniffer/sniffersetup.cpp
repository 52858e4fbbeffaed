/*
 * Turns the sniffer set-up's text fields into g_SnifferSettings and back, and runs one sniffing
 * session. SnifferSetupFromSettings fills the fields from the globals. StartSnifferRun parses and
 * checks them, writes them back and saves. When both ports are chosen, it then opens port A and
 * port B, purges both, hands control to the window callback and closes both afterwards.
 * ProbeSnifferPorts records in g_PortPresent which of the first 32 COM ports answer.
 */
#include "sniffersetup.h"

#include "globals.h"
#include "seriallink.h"
#include "settings.h"
#include "uiseams.h"

#include <cstdint>

// Choice lists of the set-up; the positions in kSnifferParities and kSnifferStopBits are the
// indexes stored in SnifferSetupValues and g_SnifferSettings.
const char* const kSnifferBaudRates[16] = {"110",   "300",    "600",    "1200",  "2400",  "4800",
                                           "9600",  "14400",  "19200",  "28800", "38400", "56000",
                                           "57600", "115200", "128000", "256000"};
const char* const kSnifferDataBits[5] = {"4", "5", "6", "7", "8"};
const char* const kSnifferParities[3] = {"None", "Odd", "Even"};
const char* const kSnifferStopBits[3] = {"1", "1.5", "2"};

namespace {

// Leading blanks, then the digits; 0 when there are none or the value is beyond any line.
int64_t leadingNumber(const std::string& text, size_t from)
{
    size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Giving up past 100000000 keeps a long digit string from overflowing: "123456789" passes
        // the limit on its ninth digit and yields 0, which the callers here take as no usable
        // value.
        if (value > 100000000) return 0;
    }
    return value;
}

int indexOrFirst(int index, int count)
{
    // An index outside 0 to count-1, such as a stored parity of 5, falls back to entry 0.
    return index >= 0 && index < count ? index : 0;
}

} // namespace

std::vector<unsigned> ProbeSnifferPorts()
{
    std::vector<unsigned> present;
    for (unsigned port = 1; port <= kSnifferProbedPorts; ++port) {
        const bool found = ProbeComPort(port);
        // g_PortPresent is indexed by the port number itself, so slots 1 to 32 are written and
        // slot 0 is left as it is.
        g_PortPresent[port] = found ? 1 : 0;
        if (found) present.push_back(port);
    }
    return present;
}

SnifferSetupValues SnifferSetupFromSettings()
{
    SnifferSetupValues v;
    v.portA = "COM" + std::to_string(g_SnifferSettings.portA);
    v.portB = "COM" + std::to_string(g_SnifferSettings.portB);
    v.baud = std::to_string(g_SnifferSettings.line.baud);
    v.dataBits = std::to_string(g_SnifferSettings.line.dataBits);
    v.parity = indexOrFirst(g_SnifferSettings.line.parity, 3);
    v.stopBits = indexOrFirst(g_SnifferSettings.line.stopBits, 3);
    return v;
}

int SnifferPortNumber(const std::string& text)
{
    // The first three characters are skipped unread, so "COM7" and "XYZ7" both give 7, while "COM"
    // alone gives 0.
    if (text.size() <= 3) return 0;
    const int64_t n = leadingNumber(text, 3);
    return n <= kMaxPort ? static_cast<int>(n) : 0;
}

SnifferStart StartSnifferRun(const SnifferSetupValues& values,
                             const std::function<void(bool hexMode)>& runWindow)
{
    const int64_t baud = leadingNumber(values.baud, 0);
    const int64_t dataBits = leadingNumber(values.dataBits, 0);
    // Both fields are checked before any global is touched, so a refusal leaves g_SnifferSettings
    // and the saved settings as they were.
    if (baud <= 0) {
        ShowMessage("Enter a positive integer.", MsgIcon::Exclamation);
        return SnifferStart::Refused;
    }
    if (dataBits < 4 || dataBits > 8) {
        ShowMessage("Enter an integer between 4 and 8.", MsgIcon::Exclamation);
        return SnifferStart::Refused;
    }
    g_SnifferSettings.portA = SnifferPortNumber(values.portA);
    g_SnifferSettings.portB = SnifferPortNumber(values.portB);
    g_SnifferSettings.line.baud = static_cast<uint32_t>(baud);
    g_SnifferSettings.line.dataBits = static_cast<uint8_t>(dataBits);
    g_SnifferSettings.line.parity = static_cast<uint8_t>(indexOrFirst(values.parity, 3));
    g_SnifferSettings.line.stopBits = static_cast<uint8_t>(indexOrFirst(values.stopBits, 3));
    SaveComSettings();

    const SnifferSettings& s = g_SnifferSettings;
    // A port number of 0 means the text held no usable number; the settings stay saved but no line
    // is opened.
    if (s.portA == 0 || s.portB == 0) return SnifferStart::Saved;
    const LineSettings& line = s.line;
    if (!OpenComPort(static_cast<unsigned>(s.portA), &g_ComHandle, line.baud, line.dataBits, line.parity,
                     line.stopBits)) {
        ShowMessage("Cannot open com port A", MsgIcon::Error);
        return SnifferStart::PortAFailed;
    }
    if (!OpenComPort(static_cast<unsigned>(s.portB), &g_ComHandle2, line.baud, line.dataBits, line.parity,
                     line.stopBits)) {
        ShowMessage("Cannot open com port B", MsgIcon::Error);
        // Port A is already open at this point and must be closed before returning.
        CloseComPort(g_ComHandle);
        return SnifferStart::PortBFailed;
    }
    PurgeComPort(g_ComHandle);
    PurgeComPort(g_ComHandle2);
    if (runWindow) runWindow(values.hexMode);
    CloseComPort(g_ComHandle2);
    CloseComPort(g_ComHandle);
    return SnifferStart::Ran;
}
