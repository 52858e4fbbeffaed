// A whole Flashtool C165 run against the simulated controller whose answers the input
// spoils: for each write the program makes, the controller's answer passes, is replaced
// by an input byte, is lost, or gets an input byte after it. Whatever happens: at most
// one message box, the run ends green or red with the port closed, a red run never sent
// the end byte, and a green one left the image in the flash.
#include "c165flash.h"
#include "c165image.h"
#include "c165sim.h"
#include "flashfuzz.h"
#include "flashview.h"
#include "hextext.h"

#include <cstdio>
#include <memory>

namespace {

std::string firmware(uint8_t choice)
{
    switch (choice % 3) {
    case 0:
        return HexFileFor({{0x0100, Pattern(21, 1)}});
    case 1:
        return HexFileFor({{0x3FF1, Pattern(40, 2)}, {0x10000, Pattern(300, 3)}}, 32);
    default:
        return HexFileFor({{0x7FF00, Pattern(255, 4)}, {0x0000, Pattern(3, 5)}}, 255);
    }
}

} // namespace

QUORVEL_FUZZ_TARGET(c165flash)
{
    FuzzRun run;
    ResetFlashState();
    ResetC165Image();
    FuzzInput in(data, size);
    const bool fast = in.flag();
    const std::string path = WriteFuzzFirmware("c165", firmware(in.byte()));
    const auto image = ReadHexFile(path, C165HexLimits(), nullptr);
    FUZZ_CHECK(image.has_value());

    SimC165 controller(7);
    std::shared_ptr<FakePort> line;
    RecordingFlashView<C165Members> view;
    view.keepShown = false;
    C165FlashTool tool(view);
    g_PortPresent[3] = 1;
    tool.members().portText = "COM3";
    tool.members().firmwareFile = path;
    tool.members().fastMode = fast ? 1 : 0;
    tool.setPortOpener([&](unsigned, ComHandle* handle) {
        *handle = OpenFuzzLine(run, line, [&](const std::vector<uint8_t>& bytes) {
            return SpoiledAnswer(in, controller.take(bytes), false);
        });
        return true;
    });
    // A controller that never identifies itself: the technician gives up.
    view.onShow = [&](const C165Members& m) {
        if (m.status.rfind("trying to synchronize", 0) == 0 && g_FlashTicks > 12) tool.OnOK();
    };
    tool.OnFlash();
    std::remove(path.c_str());

    if (!CheckFuzzRunEnded(run, view.last, "Firmware successfull loaded")) {
        FUZZ_CHECK(!controller.endByteReceived());
        return;
    }
    FUZZ_CHECK(controller.endByteReceived());
    CheckFlashHolds(controller.flash(), *image);
}
