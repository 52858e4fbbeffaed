#pragma once
#include "fakeport.h"
#include "globals.h"
#include "hextext.h"
#include "recordingprompt.h"
#include "settings.h"
#include "xc800flash.h"
#include "xc800sim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The XC800 engine on a fake line to a simulated controller, on the fake clock: every
// byte the engine writes reaches the controller, whose answers arrive at once, and the
// line's breaks reach it through the fake port's side channel. The view records what the
// dialog would show.
class XC800Bench : public XC800View {
public:
    static constexpr int kPort = 4;

    explicit XC800Bench(std::optional<uint32_t> identification = 0x0B980163, uint32_t seed = 1)
        : board(seed, identification)
    {
        ResetSharedState();
        ResetComSettings();
        ResetFlashState();
        g_PortPresent[kPort] = 1;
        tool.setPortOpener([this](unsigned port, uint32_t baud, ComHandle* handle) {
            opened.push_back(port);
            bauds.push_back(baud);
            line = std::make_shared<FakePort>(clock.clock);
            line->onWrite = [this](const std::vector<uint8_t>& bytes) {
                const auto answer = board.take(bytes);
                if (!answer.empty()) line->deliver(answer);
            };
            line->onBreak = [this](bool on) { board.lineBreak(on, clock.clock.nowMs()); };
            *handle = line;
            return true;
        });
        tool.members().portText = "COM4";
        tool.members().baudText = "115200";
        // Tests run side by side in processes of their own.
        hexPath = ::testing::TempDir() + "xc800-bench-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)) + ".hex";
    }
    ~XC800Bench() override
    {
        setEventPump(nullptr);
        std::error_code ec;
        std::filesystem::remove(hexPath, ec);
        ResetSharedState();
        ResetFlashState();
    }

    void readControls(XC800Members&) override {}
    void showMembers(const XC800Members& m) override
    {
        shown.push_back(m);
        if (onShow) onShow(m);
    }
    void setRunning(bool r) override { running.push_back(r); }

    void useFile(const std::string& text)
    {
        WriteTextFile(hexPath, text);
        tool.members().firmwareFile = hexPath;
    }
    // Pieces of data and the usual end record at address 0.
    void usePieces(const HexPieces& pieces, size_t recordBytes = 16) { useFile(HexFileFor(pieces, recordBytes)); }

    void flash(bool lin = false)
    {
        tool.members().linSupport = lin ? 1 : 0;
        tool.OnFlash();
    }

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
    std::vector<int> progress() const
    {
        std::vector<int> p;
        for (const auto& m : shown)
            if (p.empty() || p.back() != m.progress) p.push_back(m.progress);
        return p;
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
                ADD_FAILURE() << "flash at 0x" << std::hex << a << " holds 0x" << int(now[a]) << ", expected 0x"
                              << int(expected);
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(board.protocolErrors().empty()) << board.protocolErrors().front();
        EXPECT_EQ(board.phase(), SimXC800::Phase::Running);
    }

    ScopedFakeClock clock;
    RecordingPrompt prompt;
    SimXC800 board;
    std::shared_ptr<FakePort> line;
    std::vector<unsigned> opened;
    std::vector<uint32_t> bauds;
    std::vector<XC800Members> shown;
    std::vector<bool> running;
    std::function<void(const XC800Members&)> onShow;
    std::string hexPath;
    XC800FlashTool tool{*this};
};
