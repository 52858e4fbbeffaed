#pragma once
#include "flashbench.h"
#include "xc800flash.h"
#include "xc800sim.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The XC800 engine on a fake line to a simulated controller, on the fake clock: every
// byte the engine writes reaches the controller, whose answers arrive at once (on a paced
// line, once the frame has crossed it), and the line's breaks reach it through the fake
// port's side channel. The view records what the dialog would show.
class XC800Bench : public FlashBench<XC800FlashTool, XC800Members> {
public:
    static constexpr int kPort = 4;

    explicit XC800Bench(std::optional<uint32_t> identification = 0x0B980163, uint32_t seed = 1)
        : FlashBench(kPort, "xc800"), board(seed, identification)
    {
        tool.setPortOpener([this](unsigned port, uint32_t baud, ComHandle* handle) {
            opened.push_back(port);
            bauds.push_back(baud);
            *handle = lineTo(board);
            if (pacedLine) line->pacedBaud = baud;
            line->onBreak = [this](bool on) {
                breakTimes.push_back(clock.clock.nowMs());
                board.lineBreak(on, clock.clock.nowMs());
            };
            return true;
        });
        tool.members().baudText = "115200";
    }

    void flash(bool lin = false)
    {
        tool.members().linSupport = lin ? 1 : 0;
        tool.OnFlash();
    }

    // The flash holds the image from its start (rounded down to 64) up to the last block
    // sent, gaps as zeros; the rest is erased where the masks reached, else untouched.
    void expectFlashed(uint32_t start, uint32_t end) const
    {
        const auto now = board.flash();
        const auto before = board.initialFlash();
        const auto erased = board.erasedBytes();
        const auto hex = ReadHexFile(hexPath, XC800HexLimits(), nullptr);
        ASSERT_TRUE(hex);
        size_t wrong = 0;
        for (uint32_t a = 0; a < SimXC800::kFlashSize; ++a) {
            uint8_t expected = erased[a] ? SimXC800::kErased : before[a];
            if (a >= start && a < end) expected = hex->byteAt(a).value_or(0);
            if (now[a] != expected && wrong++ < 5)
                ADD_FAILURE() << "flash at 0x" << std::hex << a << " holds 0x" << int(now[a])
                              << ", expected 0x" << int(expected);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(board.protocolErrors().empty()) << board.protocolErrors().front();
        EXPECT_EQ(board.phase(), SimXC800::Phase::Running);
    }

    SimXC800 board;
    std::vector<uint32_t> bauds;
    bool pacedLine = false;          // the line runs at the run's baud rate (FakePort::pacedBaud)
    std::vector<int64_t> breakTimes; // when each change of the break state came
};
