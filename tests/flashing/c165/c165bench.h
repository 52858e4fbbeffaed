#pragma once
#include "c165flash.h"
#include "c165image.h"
#include "c165sim.h"
#include "flashbench.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The C165 engine on a fake line to a simulated controller, on the fake clock: every
// byte the engine writes reaches the controller, whose answers arrive at once. The
// view records what the dialog would show.
class C165Bench : public FlashBench<C165FlashTool, C165Members> {
public:
    static constexpr int kPort = 7;

    explicit C165Bench(uint32_t seed = 1) : FlashBench(kPort, "c165"), board(seed)
    {
        ResetC165Image();
        tool.setPortOpener([this](unsigned port, ComHandle* handle) {
            opened.push_back(port);
            *handle = lineTo(board);
            return true;
        });
    }

    void flash(bool fast)
    {
        tool.members().fastMode = fast ? 1 : 0;
        tool.OnFlash();
    }

    // The flash holds the image; the rest of every erased sector is erased, every other
    // sector as it was; exactly the sectors the image needs were erased, once each.
    void expectFlashed(const HexImage& image) const
    {
        const auto now = board.flash();
        const auto before = board.initialFlash();
        std::set<int> needed;
        for (const auto& run : image.runs())
            for (uint32_t a = run.address; a < run.end(); ++a)
                needed.insert(C165SectorOf(a));
        const auto erased = board.erasedSectors();
        EXPECT_EQ(std::set<int>(erased.begin(), erased.end()), needed);
        EXPECT_EQ(erased.size(), needed.size());
        size_t wrong = 0;
        for (uint32_t a = 0; a < SimC165::kFlashSize; ++a) {
            const auto want = image.byteAt(a);
            const uint8_t expected = want ? *want : needed.count(C165SectorOf(a)) ? 0xFF : before[a];
            if (now[a] != expected && wrong++ < 5)
                ADD_FAILURE() << "flash at 0x" << std::hex << a << " holds 0x" << int(now[a])
                              << ", expected 0x" << int(expected);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(board.protocolErrors().empty()) << board.protocolErrors().front();
        EXPECT_TRUE(board.endByteReceived());
    }

    HexImage image() const
    {
        HexProblem problem;
        auto i = ReadHexFile(hexPath, C165HexLimits(), &problem);
        EXPECT_TRUE(i) << problem.text;
        return i ? *i : HexImage{};
    }

    SimC165 board;
};
