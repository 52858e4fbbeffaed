// The settings file reader over arbitrary bytes: whatever the file holds, every setting
// lands in its range (flags 0 or 1, texts within their fields), and what the writer then
// saves reads back to the same file.
#include "settings.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Every COM port of the run is /dev/null: a character device but no serial line, so the
// "COM=" line probes without touching a real port.
struct NullPorts {
    NullPorts()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "quorvel-fuzz-ports-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        std::error_code ec;
        for (int n = 0; n <= 255; ++n)
            fs::create_symlink("/dev/null", folder + "/COM" + std::to_string(n), ec);
        setenv("QUORVEL_PORTS", folder.c_str(), 1);
    }
    ~NullPorts()
    {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

size_t countOf(const std::string& s, char c)
{
    return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}

} // namespace

QUORVEL_FUZZ_TARGET(settings)
{
    static NullPorts ports;
    FuzzRun run;
    FuzzInput in(data, size);
    // A port given on the command line outranks the file's.
    const bool commandLinePort = in.flag();
    g_PortFromCommandLine = commandLinePort ? 1 : 0;
    g_CurrentPort = commandLinePort ? 3 : 0;
    ResetComSettings();
    ApplyComSettingsText(in.text(in.remaining()));

    FUZZ_CHECK(commandLinePort ? g_CurrentPort == 3 : g_CurrentPort <= 99);
    FUZZ_CHECK(g_PortPresent[g_CurrentPort] == 0 || commandLinePort);
    FUZZ_CHECK(g_BusAddress <= 9);
    FUZZ_CHECK((g_BusMode == 0 || g_BusMode == 1) && (g_BusPrefixAC == 0 || g_BusPrefixAC == 1));
    for (const auto& command : g_RS232Commands)
        FUZZ_CHECK(command.size() <= 255);
    for (const auto* path : {&g_FlashC165.firmwareFile, &g_FlashXC800.firmwareFile, &g_LastSaveDir})
        FUZZ_CHECK(path->size() <= 259);
    FUZZ_CHECK(std::isfinite(g_ReplyTimeout) && std::isfinite(g_PrintDelay));
    for (int port : {g_SnifferSettings.portA, g_SnifferSettings.portB, g_FlashC165.port, g_FlashXC800.port})
        FUZZ_CHECK(port >= 0 && port <= 99);

    // "[COM-CFG]" and forty lines, each ended by CR LF and nothing else breaking a line.
    const std::string saved = ComSettingsText();
    FUZZ_CHECK(saved.rfind("[COM-CFG]\r\n", 0) == 0);
    FUZZ_CHECK(countOf(saved, '\n') == 41 && countOf(saved, '\r') == 41);
    FUZZ_CHECK(saved.find("\r\n", saved.size() - 2) == saved.size() - 2);

    ResetComSettings();
    ApplyComSettingsText(saved);
    FUZZ_CHECK(ComSettingsText() == saved);
}
