#pragma once
#include "simboard.h"

#include <string>

// Makes a SimBoard answer as a card device (chip or barcode station, feeder): it ignores
// the controller boards' zero-byte requests and answers the station identification "69"
// (CR LF framing) with the status "00", its identity and CR LF.
void InstallCardDeviceHandlers(SimBoard& board, const std::string& identity);

// Dangling COMn links in a ports folder for every port from first to last that has no
// link yet, so that those ports are missing whatever serial devices the machine has.
void HideUnusedPorts(const std::string& portsFolder, unsigned first = 1, unsigned last = 32);
