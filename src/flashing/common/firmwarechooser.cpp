#include "firmwarechooser.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

class CancellingChooser : public FirmwareFileChooser {
public:
    std::optional<std::string> openFileName(const OpenFileQuestion&) override { return std::nullopt; }
};

CancellingChooser cancellingChooser;
FirmwareFileChooser* currentChooser = &cancellingChooser;

std::string workingDirectory()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

} // namespace

FirmwareFileChooser& firmwareFileChooser()
{
    return *currentChooser;
}

void setFirmwareFileChooser(FirmwareFileChooser* chooser)
{
    currentChooser = chooser ? chooser : &cancellingChooser;
}

OpenFileQuestion FirmwareFileQuestion(const std::string& storedPath)
{
    OpenFileQuestion q;
    q.title = "Select the Firmware File (*.HEX)";
    q.initialName = "*.HEX";
    q.defaultSuffix = "HEX";
    const fs::path folder = fs::path(storedPath).parent_path();
    q.initialDir = storedPath.empty() || folder.empty() ? workingDirectory() : folder.string();
    return q;
}

std::optional<std::string> SelectFirmwareFile(const std::string& storedPath)
{
    const std::string before = workingDirectory();
    auto chosen = firmwareFileChooser().openFileName(FirmwareFileQuestion(storedPath));
    std::error_code ec;
    if (!before.empty()) fs::current_path(before, ec);
    return chosen;
}
