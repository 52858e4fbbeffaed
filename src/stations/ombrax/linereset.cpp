/*
 * Carries out the dialog's two reset buttons: each opens one side's port from its text, purges it,
 * writes that side's reset, reads and shows the answer, and closes the port on every path after a
 * successful open. The paper side's exchange follows its firmware. A read that fails while the
 * port still exists is shown as the time-out status, while a port that vanished is reported
 * through ReportPortFailure instead.
 */
#include "linereset.h"

#include "devicestatus.h"
#include "globals.h"
#include "ombraxconfig.h"
#include "seriallink.h"
#include "unitstatus.h"

#include <cstdint>

namespace {

// A text that yields port 0 is refused before any open is tried, and both refusals show the same
// failure text. Purging drops bytes left in the port, so they are not read as the reset's answer.
bool openSide(const std::string& portText, ComHandle& handle, unsigned& portNumber, const char* failure)
{
    portNumber = PortNumberOfText(portText);
    if (portNumber == 0 || !OpenComPort(portNumber, &handle, g_LineSettings.baud, g_LineSettings.dataBits,
                                        g_LineSettings.parity, g_LineSettings.stopBits)) {
        ShowMessage(failure, MsgIcon::Exclamation);
        return false;
    }
    PurgeComPort(handle);
    return true;
}

bool writeRequest(const ComHandle& handle, const void* bytes, uint32_t length)
{
    if (WritePlain(handle, bytes, length)) return true;
    ReportPortFailure(handle, "Cannot write to COM", MsgIcon::Exclamation);
    return false;
}

// Reads one answer into g_ReplyBuffer. A failed read leaves the time-out marker there; a
// line that vanished meanwhile is said once instead.
enum class Read { Complete, Failed, Vanished };
Read readAnswer(const ComHandle& handle, uint8_t mode)
{
    // The length is zeroed before each read, so no earlier answer's length survives a failed one.
    g_ReplyLength = 0;
    if (ReadReply(handle, mode, g_ReplyBuffer, &g_ReplyLength)) return Read::Complete;
    if (!PortVanished(handle)) return Read::Failed;
    ReportPortFailure(handle, "Cannot read from COM", MsgIcon::Exclamation);
    return Read::Vanished;
}

const uint8_t kResetRequest[] = {'3', '5', '\r', '\n'};
const uint8_t kLanvikWinReset[] = {0x20, 0x03, 0x00};
const uint8_t kLanvikDosReset[] = {'0', '1', '0', 0x00};

ResetResult resetOmbraxPaper(const ComHandle& handle)
{
    if (!writeRequest(handle, kResetRequest, sizeof kResetRequest)) return ResetResult::WriteFailed;
    const Read read = readAnswer(handle, READ_TO_LF);
    if (read == Read::Vanished) return ResetResult::NoReply;
    // A failed read shows as the time-out status.
    char text[256] = {};
    uint32_t code = 0;
    ShowUnitStatus(g_ReplyBuffer, &code, text);
    // A failed read has its time-out status shown above, yet still counts as NoReply.
    return read == Read::Complete ? ResetResult::Done : ResetResult::NoReply;
}

ResetResult resetLanvikPaper(const ComHandle& handle, const uint8_t* request, uint32_t length,
                             std::initializer_list<uint8_t> modes)
{
    if (!writeRequest(handle, request, length)) return ResetResult::WriteFailed;
    // Each mode is one read, in order. The first read that does not complete ends the exchange, so
    // for the Win firmware a missing ACK means the ETX read is never tried.
    for (uint8_t mode : modes) {
        const Read read = readAnswer(handle, mode);
        if (read == Read::Complete) continue;
        // These answers carry nothing to show; only their absence is worth a word.
        if (read == Read::Failed) ShowMessage("No reply", MsgIcon::Exclamation);
        return ResetResult::NoReply;
    }
    return ResetResult::Done;
}

} // namespace

unsigned PortNumberOfText(const std::string& portText)
{
    // Texts of three characters or fewer carry no number. Digits are read from the fourth
    // character up to the first non-digit, so "COM12x" gives 12 and "----" gives 0.
    if (portText.size() <= 3) return 0;
    unsigned value = 0;
    for (size_t i = 3; i < portText.size() && portText[i] >= '0' && portText[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(portText[i] - '0');
        // Stopping as soon as the value passes kMaxPort also keeps long digit runs from
        // overflowing.
        if (value > kMaxPort) return 0;
    }
    return value;
}

ResetResult ResetCardSide(const std::string& cardPortText)
{
    if (!openSide(cardPortText, g_ComHandle, g_PortNumberA, "Cannot open com port for ENCODER"))
        return ResetResult::NotOpened;
    // Stays WriteFailed when the request cannot be written; the port is still closed below.
    ResetResult result = ResetResult::WriteFailed;
    if (writeRequest(g_ComHandle, kResetRequest, sizeof kResetRequest)) {
        const Read read = readAnswer(g_ComHandle, READ_TO_LF);
        if (read != Read::Vanished) {
            // A failed read shows as the time-out status.
            ShowDeviceStatus(g_ReplyBuffer, &g_StatusCode, g_StatusText);
        }
        result = read == Read::Complete ? ResetResult::Done : ResetResult::NoReply;
    }
    CloseComPort(g_ComHandle);
    return result;
}

ResetResult ResetPaperSide(const std::string& paperPortText, int firmware)
{
    if (!openSide(paperPortText, g_ComHandle2, g_PortNumberB, "Cannot open com port for AFFIXER"))
        return ResetResult::NotOpened;
    ResetResult result;
    // Any firmware value other than the two Lanvik ones takes the Ombrax exchange.
    switch (firmware) {
    case FIRMWARE_LANVIK_WIN:
        result = resetLanvikPaper(g_ComHandle2, kLanvikWinReset, sizeof kLanvikWinReset,
                                  {READ_TO_ACK, READ_TO_ETX});
        break;
    case FIRMWARE_LANVIK_DOS:
        result = resetLanvikPaper(g_ComHandle2, kLanvikDosReset, sizeof kLanvikDosReset, {READ_TO_NUL});
        break;
    default:
        result = resetOmbraxPaper(g_ComHandle2);
        break;
    }
    CloseComPort(g_ComHandle2);
    return result;
}
