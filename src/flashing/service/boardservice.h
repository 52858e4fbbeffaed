#pragma once
#include "serialport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The board service behind Setup/SF: after the service code, a board's serial number can
// be set (in its decimal or its byte form) and its card counter cleared. The requests
// carry no module address and get no reply; each one opens the selected port, writes,
// and closes the port again.

enum class ServiceRequest {
    ClearCardCounter, // "FD" and a zero byte
    SetSerialDecimal, // "F1", five decimal digits, a zero byte ("SET ASCII")
    SetSerialBytes,   // "F1", high byte, low byte, a zero byte ("SET HEX")
};

// The exact bytes of a request on the wire (the serial number is ignored by the counter
// clear).
std::vector<uint8_t> ServiceRequestBytes(ServiceRequest request, uint16_t serialNumber);

// Whether the typed text is the service code (8 characters, case-sensitive).
bool IsServiceCode(std::string_view typed);

// The serial number edit's data exchange: digits only, 0 to 65535. Shows the framework's
// message ("Enter a positive integer." / "Enter an integer between 0 and 65535.") and
// gives nothing when the text does not fit.
std::optional<uint16_t> TakeSerialNumber(const std::string& text);

enum class ServiceOutcome {
    Sent,        // written in full (the board does not answer)
    SharedLine,  // refused: module addressing is on
    NoPort,      // "No COM-Port selected"
    OpenFailed,  // "Cannot open COM"
    WriteFailed, // "Cannot write to COM"
};

// The message that refuses the requests while module addressing is on.
extern const char* const kSharedLineRefusal;

// One button of the hidden service dialog: refuses on a shared line, checks the selected
// port, opens it into g_ComHandle, sets g_Busy, settles 100 ms, purges, writes the
// request, lets it leave the line for 500 ms, closes the port and clears g_Busy. Each
// failure is said with its message; nothing is sent after one.
ServiceOutcome RunServiceRequest(ServiceRequest request, uint16_t serialNumber);

// The purge and the write on an open line; false (nothing reported) when the write
// failed or was short.
bool SendServiceRequest(const ComHandle& handle, ServiceRequest request, uint16_t serialNumber);
