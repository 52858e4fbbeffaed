// The XC800 run on a slow line, in real time: the simulated controller on a pseudo-terminal
// paced at the run's baud rate, so a frame takes its time on the wire and the controller's
// answer comes only after it. The controller answers at once; a run that counts its answer
// window from the moment a frame is queued gives up on every 66-byte block at 1200 baud
// (550 ms on the wire) and at 110 baud already on the eight-byte headers. The port's
// time-out bounds the wait for the controller, not a frame's time on the wire: at 300
// baud a data block takes 2.2 s, at 110 baud 6 s, longer than a short time-out.
#include "baudpacedport.h"
#include "flashports.h"
#include "flashview.h"
#include "globals.h"
#include "hextext.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "settings.h"
#include "simboard.h"
#include "xc800flash.h"
#include "xc800sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned kPort = 6;

struct SlowLineCase {
    const char* name;
    uint32_t baud;
    double timeout; // the port's time-out in seconds
    HexPieces pieces;
};

void PrintTo(const SlowLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlowLine : public ::testing::TestWithParam<SlowLineCase> {};

TEST_P(SlowLine, TheRunWaitsForTheControllerNotForTheLine)
{
    const SlowLineCase& c = GetParam();
    ResetSharedState();
    ResetComSettings();
    ResetFlashState();
    g_ReplyTimeout = c.timeout;
    const std::string hex =
        ::testing::TempDir() + "xc800-slow-" + c.name + "-" + std::to_string(::getpid()) + ".hex";
    WriteTextFile(hex, HexFileFor(c.pieces));

    TempPortsFolder ports;
    SimXC800 controller(5);
    SimBoard board;
    ASSERT_TRUE(board.start(ports.path(), kPort));
    AttachXC800(board, controller);

    RecordingPrompt prompt;
    RecordingFlashView<XC800Members> view;
    XC800FlashTool tool(view);
    tool.setPortOpener([](unsigned port, uint32_t baud, ComHandle* handle) {
        ComHandle line;
        if (!OpenComPortLong(port, &line, baud, 8, 0, 0)) return false;
        *handle = std::make_shared<BaudPacedPort>(std::move(line), baud);
        return true;
    });
    g_PortPresent[kPort] = 1;
    tool.members().portText = FlashPortText(kPort);
    tool.members().baudText = std::to_string(c.baud);
    tool.members().firmwareFile = hex;
    tool.OnFlash();
    board.stop();
    std::remove(hex.c_str());

    EXPECT_TRUE(prompt.shown.empty()) << prompt.texts().front();
    EXPECT_EQ(view.last.status, "XC888 - 8FFA 5V AC - successfully loaded");
    EXPECT_EQ(view.last.lamp, FlashLamp::Green);
    EXPECT_EQ(controller.phase(), SimXC800::Phase::Running);
    EXPECT_TRUE(controller.protocolErrors().empty()) << controller.protocolErrors().front();
    const auto flash = controller.flash();
    for (const auto& [address, data] : c.pieces)
        EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin() + address)) << std::hex << address;
    EXPECT_FALSE(g_ComHandle);
    EXPECT_EQ(g_Flashing, 0);
    ResetSharedState();
}

INSTANTIATE_TEST_SUITE_P(Table, SlowLine,
                         ::testing::Values(
                             // Four data blocks and the closing block of 66 bytes each.
                             SlowLineCase{"blocks_at_1200_baud", 1200, 15.0, {{0x0010, Pattern(230, 1)}}},
                             // One block; the headers alone take 730 ms each on the wire.
                             SlowLineCase{"small_file_at_110_baud", 110, 15.0, {{0x0000, Pattern(20, 2)}}},
                             // Each block and the closing block outlast the time-out on the wire.
                             SlowLineCase{"block_at_300_baud_with_2_s", 300, 2.0, {{0x0000, Pattern(20, 3)}}},
                             SlowLineCase{
                                 "block_at_110_baud_with_1_s", 110, 1.0, {{0x0000, Pattern(20, 4)}}}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
