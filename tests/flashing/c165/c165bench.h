#pragma once
#include "c165flash.h"
#include "c165image.h"
#include "c165sim.h"
#include "fakeport.h"
#include "globals.h"
#include "hextext.h"
#include "recordingprompt.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The C165 engine on a fake line to a simulated controller, on the fake clock: every
// byte the engine writes reaches the controller, whose answers arrive at once. The
// view records what the dialog would show.
class C165Bench : public C165View {
public:
    static constexpr int kPort = 7;

    explicit C165Bench(uint32_t seed = 1) : board(seed)
    {
        ResetSharedState();
        ResetComSettings();
        ResetFlashState();
        ResetC165Image();
        g_PortPresent[kPort] = 1;
        tool.setPortOpener([this](unsigned port, ComHandle* handle) {
            opened.push_back(port);
            line = std::make_shared<FakePort>(clock.clock);
            line->onWrite = [this](const std::vector<uint8_t>& bytes) {
                const auto answer = board.take(bytes);
                if (!answer.empty()) line->deliver(answer);
            };
            *handle = line;
            return true;
        });
        tool.members().portText = "COM7";
        hexPath =
            ::testing::TempDir() + "c165-bench-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".hex";
    }
    ~C165Bench() override
    {
        setEventPump(nullptr);
        std::error_code ec;
        std::filesystem::remove(hexPath, ec);
        ResetSharedState();
        ResetFlashState();
    }

    // The view: the members are the controls.
    void readControls(C165Members&) override {}
    void showMembers(const C165Members& m) override
    {
        shown.push_back(m);
        if (onShow) onShow(m);
    }
    void setRunning(bool r) override { running.push_back(r); }

    // A firmware file of these pieces; the engine's file edit names it.
    void useFile(const std::string& text)
    {
        WriteTextFile(hexPath, text);
        tool.members().firmwareFile = hexPath;
    }
    void usePieces(const HexPieces& pieces, size_t recordBytes = 16)
    {
        useFile(HexFileFor(pieces, recordBytes));
    }

    void flash(bool fast)
    {
        tool.members().fastMode = fast ? 1 : 0;
        tool.OnFlash();
    }

    // The status lines in the order shown, each once.
    std::vector<std::string> statuses() const
    {
        std::vector<std::string> s;
        for (const auto& m : shown)
            if (s.empty() || s.back() != m.status) s.push_back(m.status);
        return s;
    }
    bool showedStatus(const std::string& text) const
    {
        for (const auto& m : shown)
            if (m.status == text) return true;
        return false;
    }
    FlashLamp lamp() const { return shown.empty() ? FlashLamp::Silver : shown.back().lamp; }

    // After a run, whatever its outcome: the port closed, the dialog ready for the next.
    void expectRestored() const
    {
        EXPECT_FALSE(g_ComHandle);
        EXPECT_EQ(g_Flashing, 0);
        ASSERT_FALSE(running.empty());
        EXPECT_FALSE(running.back());
        EXPECT_EQ(shown.back().progress, 0);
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

    ScopedFakeClock clock;
    RecordingPrompt prompt;
    SimC165 board;
    std::shared_ptr<FakePort> line;
    std::vector<unsigned> opened;
    std::vector<C165Members> shown;
    std::vector<bool> running;
    std::function<void(const C165Members&)> onShow;
    std::string hexPath;
    C165FlashTool tool{*this};
};
