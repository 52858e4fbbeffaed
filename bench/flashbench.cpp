// Flashtool C165's fast mode against a controller on a line as slow as a real one.
#include "figures.h"

#include "baudpacedport.h"
#include "c165flash.h"
#include "c165sim.h"
#include "hextext.h"
#include "seriallink.h"
#include "simboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using SteadyClock = std::chrono::steady_clock;

// The simulated controller's line is linked as COM11 in the ports folder, and the tool is handed
// the same name through portText below.
constexpr unsigned kFlashPort = 11;
// The rate the tool opens its port with.
constexpr int kFlashBaud = 57600;

// A view that reads no controls and ignores the running state, keeping only the last members
// shown; their lamp and status decide below whether the run succeeded.
class QuietView : public C165View {
public:
    void readControls(C165Members&) override {}
    void showMembers(const C165Members& m) override { last = m; }
    void setRunning(bool) override {}
    C165Members last;
};

} // namespace

bool C165FastFlashLineRatio(const std::string& folder, double* ratio, double* seconds)
{
    // 64 KB of firmware in two pieces, as a typical image lies: code from the start, tables
    // in a later sector.
    const HexPieces pieces{{0x00000, Pattern(0xC000, 1)}, {0x10000, Pattern(0x4000, 2)}};
    // The two pieces add up to 0xC000 + 0x4000 = 65536 bytes, the count the ratio is computed
    // from.
    size_t imageBytes = 0;
    for (const auto& piece : pieces)
        imageBytes += piece.second.size();
    const std::string hex = folder + "/bench-c165.hex";
    WriteTextFile(hex, HexFileFor(pieces));

    SimBoard board;
    if (!board.start(folder, kFlashPort)) {
        std::fprintf(stderr, "quorvel-bench: cannot create the flash line\n");
        return false;
    }
    SimC165 controller;
    AttachC165(board, controller);

    ResetFlashState();
    g_PortPresent[kFlashPort] = 1;
    QuietView view;
    C165FlashTool tool(view);
    // Each port the tool opens is wrapped in a BaudPacedPort at the tool's own baud, so the
    // transfer takes about as long as on a real line.
    tool.setPortOpener([](unsigned port, ComHandle* handle) {
        ComHandle line;
        if (!OpenComPort(port, &line, kFlashBaud, 8, 0, 0)) return false;
        *handle = std::make_shared<BaudPacedPort>(std::move(line), kFlashBaud);
        return true;
    });
    tool.members().portText = "COM" + std::to_string(kFlashPort);
    tool.members().firmwareFile = hex;
    tool.members().fastMode = 1;
    // Only OnFlash is timed, not writing the hex file or starting the board.
    const auto start = SteadyClock::now();
    tool.OnFlash();
    const double took = std::chrono::duration<double>(SteadyClock::now() - start).count();
    board.stop();

    // A run counts only if the lamp ended green and the controller saw the end byte.
    if (view.last.lamp != FlashLamp::Green || !controller.endByteReceived()) {
        std::fprintf(stderr, "quorvel-bench: the flash run failed: %s\n", view.last.status.c_str());
        return false;
    }
    const std::vector<uint8_t> flash = controller.flash();
    // Each piece is compared with the controller's flash at its own address.
    for (const auto& [address, data] : pieces)
        if (!std::equal(data.begin(), data.end(), flash.begin() + address)) {
            std::fprintf(stderr, "quorvel-bench: the flash does not hold the image\n");
            return false;
        }
    *seconds = took;
    *ratio = static_cast<double>(imageBytes) * 10.0 / kFlashBaud / took;
    return true;
}
