#pragma once
#include "fakeclock.h"
#include "fakeport.h"
#include "flashports.h"
#include "flashview.h"
#include "globals.h"
#include "hextext.h"
#include "recordingprompt.h"
#include "settings.h"
#include "uiseams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A flash engine (Tool) on the fake clock with a recording view, its port present, its
// firmware file in the test's temporary folder. The bench of a tool hands the engine a
// fake line to its simulated controller (lineTo).
template <class Tool, class Members> class FlashBench : public RecordingFlashView<Members> {
public:
    FlashBench(int port, const std::string& name)
    {
        ResetSharedState();
        ResetComSettings();
        ResetFlashState();
        g_PortPresent[port] = 1;
        tool.members().portText = FlashPortText(port);
        // Tests run side by side in processes of their own.
        hexPath = ::testing::TempDir() + name + "-bench-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)) + ".hex";
    }
    ~FlashBench() override
    {
        setEventPump(nullptr);
        std::error_code ec;
        std::filesystem::remove(hexPath, ec);
        ResetSharedState();
        ResetFlashState();
    }

    // A firmware file of this text; the engine's file edit names it.
    void useFile(const std::string& text)
    {
        WriteTextFile(hexPath, text);
        tool.members().firmwareFile = hexPath;
    }
    // Pieces of data and the usual end record at address 0.
    void usePieces(const HexPieces& pieces, size_t recordBytes = 16)
    {
        useFile(HexFileFor(pieces, recordBytes));
    }

    // After a run, whatever its outcome: the port closed, the dialog ready for the next.
    void expectRestored() const
    {
        EXPECT_FALSE(g_ComHandle);
        EXPECT_EQ(g_Flashing, 0);
        ASSERT_FALSE(this->running.empty());
        EXPECT_FALSE(this->running.back());
        EXPECT_EQ(this->shown.back().progress, 0);
    }

    ScopedFakeClock clock;
    RecordingPrompt prompt;
    std::shared_ptr<FakePort> line;
    std::vector<unsigned> opened;
    std::string hexPath;
    Tool tool{*this};

protected:
    // A new fake line, the port a run opened: every byte the engine writes reaches
    // controller, whose answers come back at once (on a paced line, once the bytes have
    // crossed it).
    template <class Controller> ComHandle lineTo(Controller& controller)
    {
        line = std::make_shared<FakePort>(clock.clock);
        line->onWrite = [this, &controller](const std::vector<uint8_t>& bytes) {
            const auto answer = controller.take(bytes);
            if (!answer.empty()) line->deliverAnswer(answer);
        };
        return line;
    }
};
