#pragma once
#include "serialport.h"

#include <functional>
#include <string>

// The device search of the port set-up: for every present port it asks the attached
// device who it is, first as a controller board (the identify request with its zero
// byte), then as a card device ("69" with CR LF).

// Ports the search covers, the same the tools probe.
constexpr unsigned kFirstSearchPort = 1;
constexpr unsigned kLastSearchPort = 32;
// How long a device may take before its first byte.
constexpr int kFirstByteWaitMs = 200;

enum class DeviceAnswer {
    Controller,      // answered the identify request
    CardDevice,      // answered "69"
    Silent,          // neither answered within the first-byte wait
    NothingAttached, // CTS off
    WriteFailed,     // a request could not be written
    LineFailed,      // the line's state could not be read
};

struct PortAnswer {
    DeviceAnswer answer = DeviceAnswer::Silent;
    std::string text; // the reply from its third byte (a card device's up to and with its CR)
};

// Asks the device on an open line; reports nothing itself.
PortAnswer AskAttachedDevice(const ComHandle& handle);

struct DetectedDevice {
    unsigned port = 0;
    std::string text;
};

// The list line of a detected device: "COM%d \t%s".
std::string DetectedDeviceLine(const DetectedDevice& device);

// Searches every present port from 1 to 32 with the main line's settings and a reply
// time-out of 1 s, which applies to the search only: the technician's time-out is back
// when it ends. g_Busy is set meanwhile. Each answering port is handed to found.
// "Cannot open COM" and "Cannot write to COM" skip a port; "Cannot get COM-Properties"
// ends the search (false).
bool SearchDevices(const std::function<void(const DetectedDevice&)>& found);
