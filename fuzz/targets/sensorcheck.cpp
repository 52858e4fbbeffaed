// The sensor check from its start: whatever identity and configuration block the board
// sends (or none), the title, generation and captions come out sound; then the record
// assembly of the poll over arbitrary arrivals.
#include "sensorcheck.h"
#include "fakeport.h"
#include "framing.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "moduletypes.h"
#include "polldriver.h"

#include <memory>
#include <string>

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

QUORVEL_FUZZ_TARGET(sensorcheck)
{
    FuzzRun run;
    FuzzInput in(data, size);
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    g_CurrentPort = 4;
    g_ModuleType = 0;
    g_BusMode = in.flag();
    g_BusAddress = in.byte() % 10;
    const uint8_t answers = in.byte();
    const std::vector<uint8_t> identify = in.bytes(in.byte());
    const std::vector<uint8_t> config = in.bytes(in.word() % 600);

    // The board answers the identify and configuration requests with the fuzzer's bytes
    // (or not at all), and the polls only through the ticks below.
    port->onWrite = [&](const std::vector<uint8_t>& written) {
        const std::string text(written.begin(), written.end());
        if (endsWith(text, std::string("FF\0", 3)) && (answers & 1)) port->deliver(identify, 5);
        if ((endsWith(text, std::string("FC\0", 3)) || endsWith(text, std::string("FC1\0", 4)) ||
             endsWith(text, std::string("FB\0", 3))) &&
            (answers & 2))
            port->deliver(config, 5);
    };
    port->failWrite = (answers & 4) != 0;

    FakePollTimer timer;
    SensorCheck check(timer);
    check.start();
    port->failWrite = false;

    FUZZ_CHECK(check.title().rfind("Sensor Test ", 0) == 0);
    // The generation and the main frame's V3 test agree on which side of 3 a board is.
    FUZZ_CHECK(g_SensorGeneration >= 3 && g_SensorGeneration <= 15);
    if (check.identity() != "unknown device")
        FUZZ_CHECK(IsLaterGeneration(g_SensorGeneration) == IsV3Release(check.identity()));
    FUZZ_CHECK(check.stateCount() == (g_SensorGeneration > 3 ? 36 : 32));
    FUZZ_CHECK(check.captions().row != nullptr);
    FUZZ_CHECK(g_ModuleType < g_ModuleNames.size());
    for (uint8_t type : g_SensorType)
        FUZZ_CHECK(type <= kLampButton);
    FUZZ_CHECK(timer.armed);

    std::vector<uint8_t> sent = identify;
    sent.insert(sent.end(), config.begin(), config.end());
    DrivePoll(
        in, *port, run.clock.clock, check.frame(), timer, [&] { return check.OnTimer(); }, sent);
    for (LampColour lamp : check.lamps())
        FUZZ_CHECK(static_cast<int>(lamp) <= static_cast<int>(LampColour::Grey));
    check.stop();
    FUZZ_CHECK(!timer.armed);
}
