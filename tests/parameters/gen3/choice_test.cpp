// The Setup/Firmware Parameter command: identification with its repeats, then the editor.
#include "editorchoice.h"
#include "fakeport.h"
#include "gen3testing.h"
#include "globals.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using gen3testing::Bytes;
using gen3testing::nul;

// The fake port as the open line (from FakeLine), answering each write with the next reply.
class OpenEditor : public testing::Test, protected gen3testing::FakeLine {
protected:
    // Only CParGlobalV3Dlg and CParChip2V3Dlg get a runner. The runner records which one was
    // chosen and how many purges the port had seen by then; every other id stays unregistered.
    void SetUp() override
    {
        g_Busy = 1;
        UnregisterParameterEditors();
        for (int i = 0; i < kParameterEditorCount; ++i) {
            const auto id = static_cast<ParameterEditorId>(i);
            if (id == ParameterEditorId::CParGlobalV3Dlg || id == ParameterEditorId::CParChip2V3Dlg)
                RegisterParameterEditor(id, [this, id] {
                    ran.push_back(id);
                    purgesWhenRun = port->purges;
                });
        }
        // Each write is answered with the next queued reply, which is then removed. With the queue
        // empty the write goes unanswered, and the silent-board cases rely on that.
        port->onWrite = [this](const Bytes&) {
            if (replies.empty()) return;
            port->deliver(replies.front(), 5);
            replies.erase(replies.begin());
        };
    }
    void TearDown() override
    {
        UnregisterParameterEditors();
        ResetSharedState();
    }
    std::vector<Bytes> replies;
    std::vector<ParameterEditorId> ran;
    // Stays -1 until a registered editor runs.
    int purgesWhenRun = -1;
};

// The identification request as it is written, including its NUL: three bytes.
const std::string kFF("FF\0", 3);

TEST_F(OpenEditor, IdentifiesOnceAfterTwoPurgesAndRunsTheChosenEditor)
{
    // A single reply is enough: the request goes out once, and "Chipcontact modul" selects
    // CParChip2V3Dlg.
    replies = {nul("FF04.10 Chipcontact modul")};
    const int64_t start = fc.clock.nowMs();
    OpenParameterEditor();
    EXPECT_EQ(writes(), std::vector<std::string>{kFF});
    EXPECT_EQ(ran, std::vector<ParameterEditorId>{ParameterEditorId::CParChip2V3Dlg});
    // Two purges precede the editor, and the fake clock must have advanced at least 400 ms between
    // start and return.
    EXPECT_EQ(purgesWhenRun, 2);
    EXPECT_GE(fc.clock.nowMs() - start, 400);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(g_Busy, 1);
    EXPECT_TRUE(g_ComHandle != nullptr); // the main frame closes it
}

TEST_F(OpenEditor, SharedLineAddressesTheIdentification)
{
    // With the bus mode and the AC prefix set, the request is preceded by "AC" and the address
    // digit: "AC3FF\0".
    g_BusMode = 1;
    g_BusPrefixAC = 1;
    g_BusAddress = 3;
    replies = {nul("FF04.10 Omron")};
    OpenParameterEditor();
    EXPECT_EQ(writes(), std::vector<std::string>{std::string("AC3FF\0", 6)});
    EXPECT_EQ(ran, std::vector<ParameterEditorId>{ParameterEditorId::CParGlobalV3Dlg});
}

// One AF reply costs a single repeat. Four AF replies mean the first request plus three repeats,
// after which the command gives up, even though a fifth reply would have identified the board.
TEST_F(OpenEditor, RepeatsOnAFAtMostThreeTimes)
{
    replies = {nul("AF"), nul("FF04.10 Omron")};
    OpenParameterEditor();
    EXPECT_EQ(writes(), (std::vector<std::string>{kFF, kFF}));
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_TRUE(prompt.shown.empty());

    port->writes.clear();
    ran.clear();
    replies = {nul("AF"), nul("AF"), nul("AF"), nul("AF"), nul("FF04.10 Omron")};
    OpenParameterEditor();
    EXPECT_EQ(writes(), (std::vector<std::string>{kFF, kFF, kFF, kFF}));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot read from COM"});
}

TEST_F(OpenEditor, FailuresAreSaidAndNoEditorRuns)
{
    struct Row {
        const char* name;
        std::vector<Bytes> replies;
        bool failWrite;
        const char* message;
    };
    // The rows are no reply, a reply cut off after four bytes, and a failing write. Each must
    // produce exactly one exclamation prompt and run no editor.
    for (const Row& r :
         {Row{"silent", {}, false, "Cannot read from COM"},
          Row{"timed out half way", {Bytes{'F', 'F', '0', '4'}}, false, "Cannot read from COM"},
          Row{"write fails", {}, true, "Cannot write to COM"}}) {
        SCOPED_TRACE(r.name);
        // Cleared per row so that texts() holds only this row's message.
        prompt.shown.clear();
        replies = r.replies;
        port->failWrite = r.failWrite;
        OpenParameterEditor();
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{r.message});
        EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Exclamation);
        // Reset so that the next row writes normally.
        port->failWrite = false;
    }
}

TEST_F(OpenEditor, AnEditorNotYetAvailableIsNamed)
{
    // Both identifications name editors without a runner, so each shows its own message and the
    // two prompts accumulate in order.
    replies = {nul("FF04.10 Card Labeler")};
    OpenParameterEditor();
    replies = {nul("FF13.10 Ombrel")};
    OpenParameterEditor();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Parameter editor for card labeler is not available",
                                        "Parameter editor for card-mailing machine is not available"}));
}

TEST(EditorNames, EveryEditorHasItsClassName)
{
    // The name returned is the enumerator's own spelling, checked for three ids.
    EXPECT_STREQ(ParameterEditorClassName(ParameterEditorId::CParGlobalV3ExitDlg), "CParGlobalV3ExitDlg");
    EXPECT_STREQ(ParameterEditorClassName(ParameterEditorId::CParCardLabelerDlg), "CParCardLabelerDlg");
    EXPECT_STREQ(ParameterEditorClassName(ParameterEditorId::ParLanvikLongDlg), "ParLanvikLongDlg");
}

} // namespace
