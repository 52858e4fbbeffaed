#pragma once
#include <optional>
#include <string>

// The "Select" button of the flash tools: a file-open question, answered by the window
// system or by tests.
struct OpenFileQuestion {
    std::string title;         // "Select the Firmware File (*.HEX)"
    std::string initialName;   // "*.HEX"
    std::string defaultSuffix; // "HEX"
    std::string initialDir;    // the folder it starts in
};

class FirmwareFileChooser {
public:
    virtual ~FirmwareFileChooser() = default;
    // The chosen file's full path, or nothing when cancelled.
    virtual std::optional<std::string> openFileName(const OpenFileQuestion& question) = 0;
};
FirmwareFileChooser& firmwareFileChooser();
// nullptr restores the default, which cancels every question.
void setFirmwareFileChooser(FirmwareFileChooser* chooser);

// The question for a stored firmware path: it starts in that file's folder, or in the
// working directory when no path is stored.
OpenFileQuestion FirmwareFileQuestion(const std::string& storedPath);
// Asks it; the working directory is the same afterwards whatever the dialog did.
std::optional<std::string> SelectFirmwareFile(const std::string& storedPath);
