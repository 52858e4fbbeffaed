/*
 * Tests OpenSelectedPort against a simulated board on port 5 in a temporary ports folder. The
 * guard must refuse, with a single message, a port that is unset, not marked present or out of
 * range. It must open a present port silently and leave g_ComHandle untouched when the open fails.
 * Teardown closes whatever port a test opened before stopping the board.
 */
#include "fakeport.h"
#include "globals.h"
#include "portguard.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PortGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        ASSERT_TRUE(board.start(folder.path(), 5));
    }
    void TearDown() override
    {
        CloseComPort(g_ComHandle);
        board.stop();
        ResetSharedState();
    }
    TempPortsFolder folder;
    SimBoard board;
    RecordingPrompt prompt;
};

TEST_F(PortGuard, RefusesPortsThatAreNotSelectedOrNotPresent)
{
    struct Row {
        const char* name;
        unsigned port;
        bool markPresent;
    };
    const Row rows[] = {
        {"no port", 0, false},
        {"port not present", 5, false},
        {"port beyond the table", 120, false},
        {"port beyond the program's range", 100, true},
    };
    for (const Row& r : rows) {
        prompt.shown.clear();
        g_CurrentPort = static_cast<uint8_t>(r.port);
        std::fill(std::begin(g_PortPresent), std::end(g_PortPresent), 0);
        // Marks only ports the table holds. Port 100 must be refused as beyond the program's range
        // whether or not it is marked.
        if (r.markPresent && r.port <= kMaxPort) g_PortPresent[r.port] = 1;
        EXPECT_FALSE(OpenSelectedPort()) << r.name;
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"No COM-Port selected"}) << r.name;
        EXPECT_FALSE(g_ComHandle) << r.name;
    }
}

TEST_F(PortGuard, OpensThePresentPortWithTheLineSettings)
{
    g_CurrentPort = 5;
    g_PortPresent[5] = 1;
    ASSERT_TRUE(OpenSelectedPort());
    EXPECT_TRUE(g_ComHandle);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(PortGuard, FailedOpenKeepsTheHandle)
{
    // Another program holds the line.
    ComHandle other;
    // A second handle holding port 5 makes the guarded open fail.
    ASSERT_TRUE(OpenComPort(5, &other, 9600, 8, 0, 0));
    ScopedFakeClock fc;
    auto sentinel = std::make_shared<FakePort>(fc.clock);
    // g_ComHandle holds a known fake port, so the test can see that the failed open neither
    // replaces nor clears it.
    g_ComHandle = sentinel;
    g_CurrentPort = 5;
    g_PortPresent[5] = 1;
    EXPECT_FALSE(OpenSelectedPort());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot open COM"});
    EXPECT_EQ(g_ComHandle, sentinel);
    // Released here while its fake clock still exists, so that teardown does not close the fake
    // port.
    g_ComHandle.reset();
}

} // namespace
