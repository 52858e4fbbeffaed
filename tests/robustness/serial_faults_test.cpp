// The identification exchange against a board that misbehaves on a real pseudo-terminal:
// every fault ends within the reply time-out as "no reply", never as data, with one
// message, and the line answers normally again once the board does.
#include "framing.h"
#include "recordingprompt.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using Fault = SimBoard::Fault;
constexpr unsigned kPort = 7;

struct FaultRow {
    const char* name;
    Fault fault;
    IdentifyResult result;
    bool lineSurvives; // a vanished line stays dead
};

void PrintTo(const FaultRow& row, std::ostream* os)
{
    *os << row.name;
}

class SerialFaults : public ::testing::TestWithParam<FaultRow> {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        ASSERT_TRUE(board.start(folder.path(), kPort));
        board.setReleaseText("04.10 - 12.03.2019 Inputmodul");
        ASSERT_TRUE(OpenComPort(kPort, &g_ComHandle, 9600, 8, 0, 0));
    }
    void TearDown() override
    {
        CloseComPort(g_ComHandle);
        board.stop();
        ResetSharedState();
    }
    TempPortsFolder folder;
    SimBoard board;
};

TEST_P(SerialFaults, IdentifyEndsAsNoReplyAndTheLineRecovers)
{
    const FaultRow& row = GetParam();
    RecordingPrompt prompt;
    board.setFault(row.fault);
    std::memset(g_ReplyBuffer, 'Z', sizeof g_ReplyBuffer);

    const auto start = std::chrono::steady_clock::now();
    std::string release = "stale";
    const IdentifyResult result = ReadReleaseText(g_ComHandle, &release);
    const auto took = std::chrono::steady_clock::now() - start;
    ReportIdentifyFailure(result);

    // Generous: the time-out is one second, measured from the last byte.
    EXPECT_LT(took, std::chrono::seconds(4));
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(release, "");
    EXPECT_LE(g_ReplyLength, sizeof g_ReplyBuffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_ReplyBuffer), 3), std::string("24\0", 3));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot read from COM"});

    // The board behaves again: what it says now is read, nothing of the fault is left.
    board.setFault(Fault::None);
    prompt.shown.clear();
    const IdentifyResult again = ReadReleaseText(g_ComHandle, &release);
    if (row.lineSurvives) {
        EXPECT_EQ(again, IdentifyResult::Ok);
        EXPECT_EQ(release, "04.10 - 12.03.2019 Inputmodul");
    } else {
        // The vanished line cannot even take the request; it still closes cleanly.
        EXPECT_EQ(again, IdentifyResult::WriteFailed);
        EXPECT_EQ(release, "");
        EXPECT_TRUE(CloseComPort(g_ComHandle));
        EXPECT_FALSE(g_ComHandle);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SerialFaults,
    ::testing::Values(FaultRow{"Silent", Fault::Silent, IdentifyResult::NoReply, true},
                      FaultRow{"Garbage", Fault::Garbage, IdentifyResult::NoReply, true},
                      FaultRow{"Endless", Fault::Endless, IdentifyResult::NoReply, true},
                      FaultRow{"Truncated", Fault::Truncated, IdentifyResult::NoReply, true},
                      FaultRow{"Refuse", Fault::Refuse, IdentifyResult::NoReply, true},
                      FaultRow{"HangUpOnRequest", Fault::HangUpOnRequest, IdentifyResult::NoReply, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Bytes of a fault reply stay visible only behind the marker, never as a release text.
TEST_F(SerialFaults, GarbageStaysBehindTheMarker)
{
    RecordingPrompt prompt;
    board.setFault(Fault::Garbage);
    std::string release;
    ASSERT_EQ(ReadReleaseText(g_ComHandle, &release), IdentifyResult::NoReply);
    ASSERT_EQ(g_ReplyLength, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_ReplyBuffer) + 3, 7), "@~%Zk!j");
}

// An endless stream ends the read when the shared buffer is full, not at the time-out,
// and nothing is stored beyond it.
TEST_F(SerialFaults, EndlessStreamFillsTheBufferExactly)
{
    RecordingPrompt prompt;
    board.setFault(Fault::Endless);
    std::string release;
    ASSERT_EQ(ReadReleaseText(g_ComHandle, &release), IdentifyResult::NoReply);
    EXPECT_EQ(g_ReplyLength, sizeof g_ReplyBuffer);
}

// A board that asks for the request again ("AF") gives a reply the caller recognises,
// and a chunked reply with pauses well under the time-out is read whole.
TEST_F(SerialFaults, RepeatAndChunkedRepliesAreRead)
{
    RecordingPrompt prompt;
    std::string release;
    board.setFault(Fault::RepeatOnce);
    ASSERT_EQ(ReadReleaseText(g_ComHandle, &release), IdentifyResult::Ok);
    EXPECT_TRUE(ReplyPrefixRepeat(g_ReplyBuffer, g_ReplyLength));
    ASSERT_EQ(ReadReleaseText(g_ComHandle, &release), IdentifyResult::Ok);
    EXPECT_EQ(release, "04.10 - 12.03.2019 Inputmodul");

    board.setFault(Fault::Chunked);
    board.setChunking(3, 100);
    ASSERT_EQ(ReadReleaseText(g_ComHandle, &release), IdentifyResult::Ok);
    EXPECT_EQ(release, "04.10 - 12.03.2019 Inputmodul");
    EXPECT_TRUE(prompt.shown.empty());
}

} // namespace
