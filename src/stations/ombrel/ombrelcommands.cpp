/*
 * Builds the card-mailing machine's CR LF requests, checks the dialog's values, and runs each
 * button's request on g_ComHandle. Each request method sets g_Busy around its port work and clears
 * it before returning. init, initScanner and readBarcode first refuse to start while g_Busy is
 * set, then purge the port. readBarcode reads one byte, then the rest up to CR or LF, and leaves
 * either the reply or an error text in values.barcode.
 */
#include "ombrelcommands.h"

#include "chipvalues.h"
#include "devicestatus.h"
#include "uiseams.h"

#include <cstdio>

namespace {

// When the first reply byte is CAN, no barcode follows and the rest is never read.
constexpr uint8_t kCan = 0x18;

} // namespace

std::string OmbrelRequest(const char* text)
{
    return std::string(text) + "\r\n";
}

std::string OffsetRequest(const OmbrelOffset& offset, uint32_t value)
{
    // Checked here because "%05u" widens rather than cuts: 123456 would give six digits. For "1E1"
    // with 246 the request is "1E100246\r\n".
    if (value > kMaxOmbrelOffset) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%s%05u", offset.request, value);
    return OmbrelRequest(text);
}

std::string ScannerSetUpRequest(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kSymbologies))) return {};
    char text[16];
    // Uses the scanner code, not the list index: index 11 (Code 39 Full ASCII) gives
    // "1F19;00\r\n".
    std::snprintf(text, sizeof text, "1F%02d;00", kSymbologies[index].code);
    return OmbrelRequest(text);
}

BarcodeReply InterpretBarcodeReply(bool bl1300, uint8_t first, const uint8_t* rest, uint32_t restLength,
                                   bool restComplete, std::string* shown)
{
    if (first == kCan || !restComplete) return BarcodeReply::CannotRead;
    std::string reply(1, static_cast<char>(first));
    if (rest) reply.append(reinterpret_cast<const char*>(rest), restLength);
    if (bl1300) {
        // The whole reply without its final CR.
        if (reply == "ERROR\r") return BarcodeReply::CannotRead;
    } else if (restLength == 3 && reply.size() > 2 && reply[2] == 'I') {
        // DS2KN: a reply of four bytes (the first byte plus three) whose third byte is 'I' counts
        // as unreadable.
        return BarcodeReply::CannotRead;
    }
    // shown is written only when the reply is shown; on CannotRead it keeps its previous contents.
    if (shown) *shown = reply;
    return BarcodeReply::Shown;
}

bool TakeOmbrelValues(const OmbrelControls& controls, OmbrelValues& values)
{
    // The barcode is stored before any check, whereas symbology and bl1300 are stored only after
    // all four offsets pass.
    values.barcode = controls.barcode;
    for (size_t i = 0; i < controls.offsets.size(); ++i) {
        uint32_t value = 0;
        if (!ParseUnsignedField(controls.offsets[i], &value)) {
            ShowMessage("Enter a positive integer.", MsgIcon::Exclamation);
            return false;
        }
        if (value > kMaxOmbrelOffset) {
            char message[64];
            std::snprintf(message, sizeof message, "Enter an integer between 0 and %u.", kMaxOmbrelOffset);
            ShowMessage(message, MsgIcon::Exclamation);
            return false;
        }
        values.offsets[i] = value;
    }
    values.symbology = controls.symbology;
    values.bl1300 = controls.bl1300;
    return true;
}

bool OmbrelCommands::refusedWhileBusy()
{
    if (!g_Busy) return false;
    ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
    return true;
}

bool OmbrelCommands::send(const std::string& request)
{
    auto length = static_cast<uint32_t>(request.size());
    if (WriteCommand(g_ComHandle, request.data(), &length)) return true;
    ReportPortFailure(g_ComHandle, "Cannot write to COM", MsgIcon::Exclamation);
    return false;
}

void OmbrelCommands::plainCommand(const OmbrelButton& button)
{
    // Busy only for the write itself; no reply is read.
    g_Busy = 1;
    send(OmbrelRequest(button.request));
    g_Busy = 0;
}

void OmbrelCommands::setOffset(size_t i)
{
    if (i >= std::size(kOmbrelOffsets)) return;
    // The values were taken with their range; a value that does not fit five digits is
    // never sent cut short.
    const std::string request = OffsetRequest(kOmbrelOffsets[i], values.offsets[i]);
    if (request.empty()) {
        ShowMessage("Enter an integer between 0 and 99999.", MsgIcon::Exclamation);
        return;
    }
    g_Busy = 1;
    send(request);
    g_Busy = 0;
}

void OmbrelCommands::init()
{
    if (refusedWhileBusy()) return;
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    if (send(OmbrelRequest("35"))) {
        uint32_t count = 0;
        // A failed read leaves "24", which the status shows as its time-out.
        ReadReply(g_ComHandle, READ_TO_LF, g_ReplyBuffer, &count);
        ShowDeviceStatus(g_ReplyBuffer, &g_StatusCode, g_StatusText);
    }
    g_Busy = 0;
}

void OmbrelCommands::initScanner()
{
    if (refusedWhileBusy()) return;
    const std::string request = ScannerSetUpRequest(values.symbology);
    if (request.empty()) return;
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    // A 200 ms pause after a successful set-up keeps g_Busy set; no reply is read.
    if (send(request)) DelayMs(200);
    g_Busy = 0;
}

void OmbrelCommands::readBarcode()
{
    if (refusedWhileBusy()) return;
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    values.barcode = "Reading Barcode !";
    // Shows the waiting text before the send and the blocking reads.
    if (showValues) showValues();
    if (!send(OmbrelRequest("21"))) {
        values.barcode.clear();
        g_Busy = 0;
        return;
    }
    // Asks for exactly one byte; a failed read or any other count is treated as no response.
    uint32_t count = 1;
    if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &count) || count != 1) {
        values.barcode.clear();
        ReportPortFailure(g_ComHandle, "barcodescanner not responding", MsgIcon::Exclamation);
        g_Busy = 0;
        return;
    }
    const uint8_t first = g_ReplyBuffer[0];
    uint32_t restLength = 0;
    bool complete = false;
    // Reads into the buffer after the first byte, keeping it at slot 0; after CAN, complete stays
    // false and the reply becomes "Cannot Read Barcode !".
    if (first != kCan)
        complete = ReadReply(g_ComHandle, values.bl1300 ? READ_TO_CR : READ_TO_LF, g_ReplyBuffer + 1,
                             sizeof g_ReplyBuffer - 1, &restLength);
    std::string shown;
    values.barcode = InterpretBarcodeReply(values.bl1300, first, g_ReplyBuffer + 1, restLength, complete,
                                           &shown) == BarcodeReply::Shown
                         ? shown
                         : "Cannot Read Barcode !";
    g_Busy = 0;
}
