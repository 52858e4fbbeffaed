#pragma once
#include "fakeport.h"
#include "motorcheck.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "uiseams.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A text and its zero byte, as one write carries it.
inline std::string Nul(const std::string& text)
{
    return text + std::string(1, '\0');
}

// A board on a FakePort that answers the identification with `identity` (no answer when
// it is empty), echoes driver-line requests and answers the board tests as scripted.
class MotorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        ClearStatusText();
        g_ReplyTimeout = 1.0;
        port = std::make_shared<FakePort>(fc.clock);
        g_ComHandle = port;
        port->onWrite = [this](const std::vector<uint8_t>& bytes) {
            answer(std::string(bytes.begin(), bytes.end()));
        };
    }
    void TearDown() override
    {
        setEventPump(nullptr);
        ClearStatusText();
        ResetSharedState();
    }

    void answer(const std::string& w)
    {
        auto endsWith = [&](const std::string& tail) {
            return w.size() >= tail.size() && w.compare(w.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith(Nul("FF"))) {
            if (!identity.empty()) port->deliver(Nul("FF" + identity), 2);
        } else if (w.size() == 7 && w.compare(0, 2, "03") == 0) {
            if (lineEcho) port->deliver(lineReply.empty() ? w : lineReply, 2);
        } else if (w == Nul("F00")) {
            if (!analogReply.empty()) port->deliver(analogReply, 2);
        } else if (w == "3") {
            if (!echoReply.empty()) port->deliver(echoReply, 2);
        }
    }

    // Writes as strings, one per write call.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> out;
        for (const auto& w : port->writes)
            out.emplace_back(w.begin(), w.end());
        return out;
    }

    // Starts a check of this profile against the board and forgets the start-up writes.
    std::unique_ptr<MotorCheck> started(const MotorCheckProfile& profile)
    {
        auto check = std::make_unique<MotorCheck>(profile);
        check->startUp();
        port->writes.clear();
        return check;
    }

    static size_t rowOf(const MotorCheck& check, uint16_t buttonId)
    {
        auto r = check.rowOfButton(buttonId);
        EXPECT_TRUE(r.has_value()) << "no button " << buttonId;
        return r.value_or(0);
    }

    ScopedFakeClock fc;
    RecordingPrompt prompt;
    std::shared_ptr<FakePort> port;
    std::string identity = "01.00 - 01.01.1999 Test";
    bool lineEcho = true;
    std::string lineReply;   // empty: the request itself
    std::string analogReply; // empty: no answer
    std::string echoReply;   // empty: no answer
};
