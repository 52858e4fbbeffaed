#pragma once
#include "filechooser.h"

#include <optional>
#include <string>

// The "Select" button of the flash tools, asked through the file-chooser seam.

// The question for a stored firmware path: "Select the Firmware File (*.HEX)", starting on
// "*.HEX" in that file's folder, or in the working directory when no path is stored.
FileQuestion FirmwareFileQuestion(const std::string& storedPath);
// Asks it; the working directory is the same afterwards whatever the dialog did.
std::optional<std::string> SelectFirmwareFile(const std::string& storedPath);
