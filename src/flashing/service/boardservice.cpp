#include "boardservice.h"

#include "globals.h"
#include "seriallink.h"
#include "uiseams.h"

#include <cstdio>

namespace {

// The board needs a moment after the port opens, and the request must have left the
// line before the port closes.
constexpr int64_t kSettleMs = 100;
constexpr int64_t kDrainMs = 500;
constexpr uint32_t kMaxSerialNumber = 65535;

} // namespace

const char* const kSharedLineRefusal =
    "Module addressing is on: the serial number and card counter requests carry no module address "
    "and would reach every module on the line. Switch off \"address with modul No.\" in Setup/Port "
    "and connect the board alone.";

std::vector<uint8_t> ServiceRequestBytes(ServiceRequest request, uint16_t serialNumber)
{
    switch (request) {
    case ServiceRequest::ClearCardCounter:
        return {'F', 'D', 0};
    case ServiceRequest::SetSerialDecimal: {
        char text[8];
        std::snprintf(text, sizeof text, "F1%05u", static_cast<unsigned>(serialNumber));
        return std::vector<uint8_t>(text, text + sizeof text); // the zero byte included
    }
    case ServiceRequest::SetSerialBytes:
        break;
    }
    return {'F', '1', static_cast<uint8_t>(serialNumber >> 8), static_cast<uint8_t>(serialNumber & 0xFF), 0};
}

bool IsServiceCode(std::string_view typed)
{
    // Compared place by place, so that the code never stands in the program as one text.
    return typed.size() == 8 && typed[0] == 'Q' && typed[1] == 'v' && typed[2] == 'S' && typed[3] == 'v' &&
           typed[4] == 'c' && typed[5] == '7' && typed[6] == '4' && typed[7] == '2';
}

std::optional<uint16_t> TakeSerialNumber(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    const std::string_view digits = first == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(text).substr(first, last - first + 1);
    bool ok = !digits.empty();
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        // Saturates, so a long run of digits is out of range rather than wrapped into it.
        value = value > kMaxSerialNumber ? value : value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (!ok) {
        ShowMessage("Enter a positive integer.", MsgIcon::Exclamation);
        return std::nullopt;
    }
    if (value > kMaxSerialNumber) {
        ShowMessage("Enter an integer between 0 and 65535.", MsgIcon::Exclamation);
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

bool SendServiceRequest(const ComHandle& handle, ServiceRequest request, uint16_t serialNumber)
{
    PurgeComPort(handle);
    const std::vector<uint8_t> bytes = ServiceRequestBytes(request, serialNumber);
    return WritePlain(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

ServiceOutcome RunServiceRequest(ServiceRequest request, uint16_t serialNumber)
{
    // Without an address every module on a shared line would take the new number or
    // clear its counter.
    if (g_BusMode == 1) {
        ShowMessage(kSharedLineRefusal, MsgIcon::Exclamation);
        return ServiceOutcome::SharedLine;
    }
    if (!SelectedPortPresent()) {
        ShowMessage("No COM-Port selected", MsgIcon::Exclamation);
        return ServiceOutcome::NoPort;
    }
    if (!OpenSelectedPort()) return ServiceOutcome::OpenFailed;
    g_Busy = 1;
    DelayMs(kSettleMs);
    const bool written = SendServiceRequest(g_ComHandle, request, serialNumber);
    if (written) DelayMs(kDrainMs);
    CloseComPort(g_ComHandle);
    g_Busy = 0;
    // Said after the port is closed, so that it is free while the message stands.
    if (!written) {
        ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
        return ServiceOutcome::WriteFailed;
    }
    return ServiceOutcome::Sent;
}
