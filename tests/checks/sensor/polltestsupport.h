#pragma once
#include "fakeport.h"
#include "pollframe.h"
#include "recordingprompt.h"
#include "seriallink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Records what the poll frame does with its window timer.
class FakePollTimer : public PollTimer {
public:
    void kill() override
    {
        calls.push_back("kill");
        armed = false;
    }
    void arm(int ms) override
    {
        calls.push_back("arm " + std::to_string(ms));
        armed = true;
    }
    std::vector<std::string> calls;
    bool armed = false;
};

// The board on a fake line at COM5, a fake clock and recorded message boxes.
class PollLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        port = std::make_shared<FakePort>(fc.clock);
        g_ComHandle = port;
        g_CurrentPort = 5;
        g_ReplyTimeout = 1.0;
        g_PollBytes = 0;
        g_PollMisses = 0;
    }
    void TearDown() override
    {
        g_ComHandle.reset();
        ResetSharedState();
    }
    // How many write calls carried exactly this request (its zero byte included).
    int writesOf(const std::string& text) const
    {
        std::vector<uint8_t> want(text.begin(), text.end());
        want.push_back(0);
        int n = 0;
        for (const auto& w : port->writes)
            n += (w == want);
        return n;
    }
    static std::string withZero(const std::string& s) { return s + std::string(1, '\0'); }

    ScopedFakeClock fc;
    std::shared_ptr<FakePort> port;
    RecordingPrompt prompt;
    FakePollTimer timer;
};
