// A whole Flashtool XC800 run against the simulated controller whose answers the input
// spoils: for each write the program makes, the controller's answer passes, is replaced
// by input bytes (a loader answer, noise, a cut-short eight-byte answer), is lost, or gets
// an input byte after it. Whatever happens: at most one message box, the run ends green or
// red with the port closed, and a green run started the program and, unless the line
// forged an acknowledge for a refused frame, left the image in the flash.
#include "xc800flash.h"
#include "flashfuzz.h"
#include "flashview.h"
#include "hextext.h"
#include "xc800sim.h"

#include <cstdio>
#include <memory>

namespace {

std::string firmware(uint8_t choice)
{
    switch (choice % 3) {
    case 0:
        return HexFileFor({{0x0100, Pattern(21, 1)}});
    case 1:
        return HexFileFor({{0x5FB0, Pattern(120, 2)}, {0x0010, Pattern(30, 3)}}, 32);
    default:
        return HexFileFor({{0x2F80, Pattern(100, 4)}}, 255);
    }
}

} // namespace

QUORVEL_FUZZ_TARGET(xc800flash)
{
    FuzzRun run;
    ResetFlashState();
    FuzzInput in(data, size);
    const bool lin = in.flag();
    const bool identifies = in.flag();
    const std::string text = firmware(in.byte());
    const std::string path = WriteFuzzFirmware("xc800", text);
    const auto hex = ParseHexText(text, XC800HexLimits(), nullptr);
    FUZZ_CHECK(hex.has_value());

    SimXC800 controller(7, identifies ? std::optional<uint32_t>(0x0B980163) : std::nullopt);
    std::shared_ptr<FakePort> line;
    RecordingFlashView<XC800Members> view;
    view.keepShown = false;
    XC800FlashTool tool(view);
    g_PortPresent[3] = 1;
    tool.members().portText = "COM3";
    tool.members().baudText = kXC800BaudRates[in.byte() % 16];
    tool.members().firmwareFile = path;
    tool.members().linSupport = lin ? 1 : 0;
    bool forged = false; // an answer reached the program other than the controller gave it
    tool.setPortOpener([&](unsigned, uint32_t, ComHandle* handle) {
        *handle = OpenFuzzLine(run, line, [&](const std::vector<uint8_t>& bytes) {
            const auto given = controller.take(bytes);
            const auto answer = SpoiledAnswer(in, given, true);
            forged = forged || answer != given;
            return answer;
        });
        line->onBreak = [&](bool on) { controller.lineBreak(on, run.clock.clock.nowMs()); };
        return true;
    });
    // A controller that never answers the synchronisation: the technician gives up.
    setEventPump([&] {
        if (g_Flashing && !g_FlashAbort && run.clock.clock.nowMs() > 30000) tool.OnOK();
    });
    tool.OnFlash();
    setEventPump(nullptr);
    std::remove(path.c_str());

    if (!CheckFuzzRunEnded(run, view.last, "successfully loaded")) return;
    FUZZ_CHECK(controller.phase() == SimXC800::Phase::Running);
    // A line that turns the controller's refusals into acknowledges can make any run look
    // good; with the answers as given, the controller never refused a frame.
    if (forged && !controller.protocolErrors().empty()) return;
    FUZZ_CHECK(controller.protocolErrors().empty());
    CheckFlashHolds(controller.flash(), *hex);
}
