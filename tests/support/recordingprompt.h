/*
 * Stands in for the program's message boxes while it lives. Each call is recorded in shown and
 * answered from the front of answers; once that queue is empty, Yes/No and Yes/No/Cancel questions
 * get Yes and every other question gets Ok. Destruction unsets the prompt.
 */
#pragma once
#include "uiseams.h"

#include <string>
#include <vector>

// Answers message boxes without showing them and remembers what was asked.
class RecordingPrompt : public Prompt {
public:
    struct Shown {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
        std::string caption;
    };
    RecordingPrompt() { setPrompt(this); }
    ~RecordingPrompt() override { setPrompt(nullptr); }

    MsgResult message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption) override
    {
        shown.push_back({text, icon, buttons, caption});
        if (!answers.empty()) {
            MsgResult r = answers.front();
            // Taking answers from the front uses them in the order the test listed them.
            answers.erase(answers.begin());
            return r;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                  : MsgResult::Ok;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (const auto& s : shown)
            t.push_back(s.text);
        return t;
    }
    std::vector<MsgResult> answers; // given in order, then Ok/Yes
    std::vector<Shown> shown;
};
