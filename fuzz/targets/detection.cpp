// The device search's question to one port over arbitrary answers to "FF" and "69": the
// answer's text is the device's own reply, and a silent or vanished line ends within the
// first-byte waits and the reply time-out.
#include "devicedetection.h"
#include "fakeport.h"
#include "framing.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <memory>
#include <string>

QUORVEL_FUZZ_TARGET(detection)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    auto port = std::make_shared<FakePort>(run.clock.clock);
    port->ctsPresent = (flags & 1) != 0;
    if (flags & 2) port->failQueueStateAfter = in.byte() % 64;
    const int64_t controllerDelay = 4 * int64_t{in.byte()};
    const std::vector<uint8_t> controller = in.bytes(in.byte());
    const int64_t cardDelay = 4 * int64_t{in.byte()};
    const std::vector<uint8_t> card = in.bytes(in.byte());
    port->onWrite = [&](const std::vector<uint8_t>& written) {
        const std::string text(written.begin(), written.end());
        if (text.size() >= 3 && text.compare(text.size() - 3, 3, std::string("FF\0", 3)) == 0)
            port->deliver(controller, controllerDelay);
        if (text == "69\r\n") port->deliver(card, cardDelay);
    };

    const int64_t start = run.clock.clock.nowMs();
    const PortAnswer answer = AskAttachedDevice(port);
    // Two settling pauses, two first-byte waits and one read, at most.
    FUZZ_CHECK(run.clock.clock.nowMs() - start <= 100 + 100 + 2 * (kFirstByteWaitMs + 10) + 1000 + 1100);
    FUZZ_CHECK(answer.text.size() <= 255 && answer.text.find('\0') == std::string::npos);
    switch (answer.answer) {
    case DeviceAnswer::Controller:
        FUZZ_CHECK(!controller.empty());
        break;
    case DeviceAnswer::CardDevice:
        // A controller that answers after the first wait is heard during the second.
        FUZZ_CHECK(!card.empty() || (!controller.empty() && controllerDelay > kFirstByteWaitMs));
        break;
    case DeviceAnswer::NothingAttached:
        FUZZ_CHECK(!port->ctsPresent);
        [[fallthrough]];
    default:
        FUZZ_CHECK(answer.text.empty());
    }
    FUZZ_CHECK(std::string(DetectedDeviceLine({7, answer.text})).rfind("COM7 \t", 0) == 0);
}
