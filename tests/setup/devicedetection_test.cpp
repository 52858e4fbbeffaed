/*
 * Tests device detection over a fake serial port on a fake clock. AskAttachedDevice first writes a
 * zero-terminated FF identify request, prefixed with AD and the bus address on a shared line, and
 * a controller answers with FF and its text. Without that answer, a CR LF and a 69 request follow
 * for a card device, which answers 00 and its text. The fixture resets shared state around each
 * test and scripts replies per request, and further tests run SearchDevices against simulated
 * boards and check the list line format.
 */
#include "devicedetection.h"
#include "fakeport.h"
#include "globals.h"
#include "recordingprompt.h"
#include "simboard.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}
// Controller requests and replies end in a zero byte, while card device lines end in CR LF and use
// bytes.
std::vector<uint8_t> nul(const std::string& s)
{
    auto b = bytes(s);
    b.push_back(0);
    return b;
}

class AskDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        // Bounds each reply wait at one second of fake time.
        g_ReplyTimeout = 1.0;
        port = std::make_shared<FakePort>(fc.clock);
    }
    void TearDown() override { ResetSharedState(); }
    // Answers writes equal to request with reply after delayMs.
    void answer(const std::vector<uint8_t>& request, const std::vector<uint8_t>& reply, int64_t delayMs = 20)
    {
        // Keeps the earlier handler, so several answer calls on one fixture all stay in force.
        auto previous = port->onWrite;
        port->onWrite = [this, request, reply, delayMs, previous](const std::vector<uint8_t>& w) {
            // Each matching write schedules the reply delayMs later on the fake clock.
            if (w == request) port->deliver(reply, delayMs);
            if (previous) previous(w);
        };
    }
    ScopedFakeClock fc;
    std::shared_ptr<FakePort> port;
    RecordingPrompt prompt;
};

TEST_F(AskDevice, ControllerBoardAnswersTheIdentifyRequest)
{
    answer(nul("FF"), nul("FF04.10 - 12.03.2019 Inputmodul"));
    const PortAnswer a = AskAttachedDevice(port);
    EXPECT_EQ(a.answer, DeviceAnswer::Controller);
    EXPECT_EQ(a.text, "04.10 - 12.03.2019 Inputmodul");
    EXPECT_EQ(port->writes, std::vector<std::vector<uint8_t>>{nul("FF")});
}

TEST_F(AskDevice, SharedLineAddsTheModulePrefix)
{
    g_BusMode = 1;
    g_BusAddress = 3;
    answer(nul("AD3FF"), nul("FF04.10 Outputtransport"));
    const PortAnswer a = AskAttachedDevice(port);
    EXPECT_EQ(a.answer, DeviceAnswer::Controller);
    EXPECT_EQ(port->writes, std::vector<std::vector<uint8_t>>{nul("AD3FF")});
}

TEST_F(AskDevice, CardDeviceAnswersTheStationRequest)
{
    answer(bytes("69\r\n"), bytes("00Chip station 2.1\r\n"));
    const PortAnswer a = AskAttachedDevice(port);
    EXPECT_EQ(a.answer, DeviceAnswer::CardDevice);
    // The 00 prefix is dropped, and the text keeps its carriage return.
    EXPECT_EQ(a.text, "Chip station 2.1\r");
    const std::vector<std::vector<uint8_t>> expected{nul("FF"), bytes("\r\n"), bytes("69\r\n")};
    EXPECT_EQ(port->writes, expected);
}

TEST_F(AskDevice, SilentDevice)
{
    const PortAnswer a = AskAttachedDevice(port);
    EXPECT_EQ(a.answer, DeviceAnswer::Silent);
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(port->writes.size(), 3u);
}

TEST_F(AskDevice, NothingAttachedWithoutCts)
{
    port->ctsPresent = false;
    EXPECT_EQ(AskAttachedDevice(port).answer, DeviceAnswer::NothingAttached);
    EXPECT_TRUE(port->writes.empty());
}

TEST_F(AskDevice, ReplyThatStopsHalfwayGivesNoText)
{
    // Puts a stale byte into the shared reply buffer first, so a reply that arrives without its
    // zero byte still gives no text.
    g_ReplyBuffer[2] = 'X';
    answer(nul("FF"), bytes("FF04.10 - 12.03"));
    const PortAnswer a = AskAttachedDevice(port);
    EXPECT_EQ(a.answer, DeviceAnswer::Controller);
    EXPECT_EQ(a.text, "");
}

TEST_F(AskDevice, LineStateLostWhileWaiting)
{
    // The identify request still goes out; the line vanishes while its answer is awaited.
    port->failQueueStateAfter = 1;
    EXPECT_EQ(AskAttachedDevice(port).answer, DeviceAnswer::LineFailed);
}

TEST_F(AskDevice, FailedWrite)
{
    port->failWrite = true;
    EXPECT_EQ(AskAttachedDevice(port).answer, DeviceAnswer::WriteFailed);
}

// Boards answer on COM32 and COM33, both present: the search covers the ports the tools
// probe and stops at COM32.
TEST(SearchDevices, LeavesPortsAbove32Alone)
{
    ResetSharedState();
    RecordingPrompt prompt;
    TempPortsFolder folder;
    SimBoard last, beyond;
    ASSERT_TRUE(last.start(folder.path(), kLastSearchPort));
    ASSERT_TRUE(beyond.start(folder.path(), kLastSearchPort + 1));
    g_PortPresent[kLastSearchPort] = 1;
    g_PortPresent[kLastSearchPort + 1] = 1;
    std::vector<unsigned> listed;
    EXPECT_TRUE(SearchDevices([&](const DetectedDevice& d) { listed.push_back(d.port); }));
    EXPECT_EQ(listed, std::vector<unsigned>{kLastSearchPort});
    // The board beyond kLastSearchPort gets no request at all.
    EXPECT_TRUE(beyond.requests().empty());
    EXPECT_TRUE(prompt.shown.empty());
    ResetSharedState();
}

TEST(DetectedDevice, ListLine)
{
    // The list line is COM, the port number, a space, a tab and the device text, which may be
    // empty.
    EXPECT_EQ(DetectedDeviceLine({3, "04.10 Inputmodul"}), "COM3 \t04.10 Inputmodul");
    EXPECT_EQ(DetectedDeviceLine({17, ""}), "COM17 \t");
}

} // namespace
