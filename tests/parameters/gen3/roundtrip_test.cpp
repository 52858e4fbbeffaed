// Every register of the input-module editor: set on a simulated board, read back by a
// fresh editor, on a plain and on a shared line.
#include "editormodel.h"
#include "gen3testing.h"
#include "globalv3.h"
#include "parameterboard.h"
#include "recordingprompt.h"
#include "seriallink.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing::globalv3;

class GlobalV3RoundTrip : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        ASSERT_TRUE(board.start(folder.path(), 7));
        if (GetParam()) {
            g_BusMode = 1;
            g_BusAddress = 3;
            board.setOwnAddress(3);
        }
        // No key: every field of the editor can be set.
        board.setReleaseText("04.10 - 12.03.2019 Testmodul");
        ASSERT_TRUE(OpenComPort(7, &g_ComHandle, 9600, 8, 0, 0));
    }
    void TearDown() override
    {
        CloseComPort(g_ComHandle);
        board.stop();
        ResetSharedState();
    }
    TempPortsFolder folder;
    SimBoard board;
    ParameterBoard registers{board};
    RecordingPrompt prompt;
};

TEST_P(GlobalV3RoundTrip, EverySetComesBackWithGet)
{
    const auto& d = GlobalV3Description();
    ParameterEditorModel editor(d);
    editor.startUp();
    ASSERT_EQ(g_ModuleType, kModuleUnknown);
    for (int n = 1; n <= 27; ++n)
        editor.setValue(Par(n), 30000 + 977 * n);
    for (int m = 1; m <= 5; ++m)
        editor.setValue(Motor(m), 31 - 5 * m);
    for (int i = 0; i < 21; ++i)
        editor.setValue(Flag(i), (i * 7 + 3) % 3 == 0 ? 1 : 0);
    // Every Set button once. Each command must have reached the simulated board before the
    // next purge: on a pseudo-terminal a purge also drops what the other side has not read.
    for (const auto& r : d.registers)
        for (int button : r.setButtons) {
            const size_t before = board.requests().size();
            EXPECT_TRUE(editor.set(button)) << button;
            EXPECT_TRUE(board.waitForRequests(before + 1)) << button;
        }
    EXPECT_TRUE(prompt.shown.empty());

    ParameterEditorModel fresh(d);
    fresh.startUp();
    for (size_t f = 0; f < d.fields.size(); ++f) {
        if (static_cast<int>(f) == d.releaseField || static_cast<int>(f) == d.counterField) continue;
        EXPECT_EQ(fresh.value(static_cast<int>(f)), editor.value(static_cast<int>(f))) << d.fields[f].name;
    }
    // And the board holds what the record layout says.
    EXPECT_EQ(registers.registerValue(0xE0), 30977);
    EXPECT_EQ(registers.registerValue(0xD5), 30000 + 977 * 25);
    EXPECT_EQ(registers.registerValue(0xD3), ((0x80 | 16) << 8) | (0x80 | 21));
}

INSTANTIATE_TEST_SUITE_P(Lines, GlobalV3RoundTrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "SharedLine" : "PlainLine";
                         });

} // namespace
