// The command line and the program's own path: any argument bytes select at most a port
// of 1 to 99 that the probe found, and the program name never keeps a folder.
#include "startup.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <string>
#include <vector>

QUORVEL_FUZZ_TARGET(startup)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t presentMask = in.byte();
    const std::string all = in.text(in.remaining());

    const std::string name = ProgramNameFromPath(all);
    FUZZ_CHECK(name.find_first_of("/\\") == std::string::npos);
    FUZZ_CHECK(name.size() <= all.size());
    (void)IsPartnerVariantName(name);

    // Arguments split at zero bytes, as the system hands them over.
    std::vector<std::string> arguments;
    size_t from = 0;
    for (size_t at; (at = all.find('\0', from)) != std::string::npos; from = at + 1)
        arguments.push_back(all.substr(from, at - from));
    arguments.push_back(all.substr(from));

    for (const auto& argument : arguments) {
        const auto port = PortFromArgument(argument);
        if (!port) continue;
        FUZZ_CHECK(*port >= kFirstUserPort && *port <= kLastUserPort);
        const std::string digits = std::to_string(*port);
        const size_t com = argument.find("COM");
        FUZZ_CHECK(com != std::string::npos);
        // The digits right after the first "COM" (leading zeros allowed) give the port.
        size_t d = com + 3;
        while (d < argument.size() && argument[d] == '0')
            ++d;
        FUZZ_CHECK(argument.compare(d, digits.size(), digits) == 0);
    }

    int probes = 0;
    ApplyCommandLinePort(arguments, [&](unsigned p) {
        ++probes;
        FUZZ_CHECK(p >= kFirstUserPort && p <= kLastUserPort);
        return ((presentMask >> (p % 8)) & 1) != 0;
    });
    FUZZ_CHECK(probes <= 1);
    FUZZ_CHECK(g_PortFromCommandLine == (g_CurrentPort != 0 ? 1 : 0));
    if (g_CurrentPort != 0) FUZZ_CHECK(g_PortPresent[g_CurrentPort] == 1);
}
