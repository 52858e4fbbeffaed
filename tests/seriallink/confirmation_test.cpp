#include "recordingprompt.h"
#include "uiseams.h"

#include <gtest/gtest.h>

// A prompt without a dialog of its own asks the question as a Yes/No box; only Yes is 1.
TEST(Confirmation, OnlyYesAnswersOne)
{
    const struct {
        MsgResult answer;
        int result;
    } rows[] = {{MsgResult::Yes, 1}, {MsgResult::No, 2}, {MsgResult::Cancel, 2}, {MsgResult::Ok, 2}};
    for (const auto& row : rows) {
        RecordingPrompt prompt;
        prompt.answers = {row.answer};
        EXPECT_EQ(AskConfirmation("Continue ?"), row.result);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text, "Continue ?");
        EXPECT_EQ(prompt.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(prompt.shown[0].caption, "Confirmation");
    }
}
