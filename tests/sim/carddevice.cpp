/*
 * Gives a SimBoard the card device's answer to the identification request, and fills a ports
 * folder with dangling COMn links; the two helpers share no state.
 */
#include "carddevice.h"

#include <filesystem>

void InstallCardDeviceHandlers(SimBoard& board, const std::string& identity)
{
    // Registered last, it sees every request first.
    board.on("", [identity](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind == SimRequest::Kind::CrLf && r.text == "69")
            return SimBoard::bytes("00" + identity + "\r\n");
        return std::nullopt;
    });
}

void HideUnusedPorts(const std::string& portsFolder, unsigned first, unsigned last)
{
    namespace fs = std::filesystem;
    for (unsigned port = first; port <= last; ++port) {
        const fs::path link = fs::path(portsFolder) / ("COM" + std::to_string(port));
        std::error_code ec;
        // A link that is already there is left alone, even a dangling one that exists() reports as
        // missing, so ports that have a device keep it.
        if (fs::is_symlink(link, ec) || fs::exists(link, ec)) continue;
        fs::create_symlink("/nonexistent/quorvel-hidden-port", link, ec);
    }
}
