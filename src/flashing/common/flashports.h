#pragma once
#include <string>
#include <vector>

// The ports a flash tool offers: COM1 to COM32, as found by probing when its dialog opens.
constexpr int kFlashPortCount = 32;

// Probes COM1 to COM32, notes each result in g_PortPresent and gives the numbers present.
std::vector<int> ProbeFlashPorts();
// "COM%d"
std::string FlashPortText(int port);
// The number of a port text: "COM" followed by a number from 1 to 32, else 0.
int FlashPortFromText(const std::string& text);
// Whether a run may use the port: one of COM1 to COM32 that the last probe found.
bool FlashPortPresent(int port);
