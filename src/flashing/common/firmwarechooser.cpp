/*
 * Builds the question for the firmware file from a stored path and asks it through fileChooser(),
 * then puts the process's working directory back to what it was before the dialog opened.
 */
#include "firmwarechooser.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Gives an empty string when the current directory cannot be read, so callers treat empty as
// "unknown".
std::string workingDirectory()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

} // namespace

FileQuestion FirmwareFileQuestion(const std::string& storedPath)
{
    FileQuestion q;
    q.title = "Select the Firmware File (*.HEX)";
    q.initialName = "*.HEX";
    q.defaultSuffix = "HEX";
    const fs::path folder = fs::path(storedPath).parent_path();
    // A stored path with no folder part, such as "fw.hex", has an empty parent_path and so starts
    // in the working directory, just as an empty stored path does.
    q.initialDir = storedPath.empty() || folder.empty() ? workingDirectory() : folder.string();
    return q;
}

std::optional<std::string> SelectFirmwareFile(const std::string& storedPath)
{
    const std::string before = workingDirectory();
    auto chosen = fileChooser().openFileName(FirmwareFileQuestion(storedPath));
    std::error_code ec;
    // Restores the directory only when it was known beforehand; a failed restore is ignored and
    // the chosen name is still returned.
    if (!before.empty()) fs::current_path(before, ec);
    return chosen;
}
