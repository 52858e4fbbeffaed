#include "uiseams.h"

#include <cstdio>

namespace {
class DefaultPrompt : public Prompt {
public:
    MsgResult message(const std::string& text, MsgIcon, MsgButtons buttons,
                      const std::string& caption) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgResult::Yes;
        default:
            return MsgResult::Ok;
        }
    }
};

class MemoryStatusLine : public StatusLine {
public:
    void setText(const std::string& t) override { m_text = t; }
    std::string text() const override { return m_text; }

private:
    std::string m_text;
};

DefaultPrompt defaultPrompt;
Prompt* currentPrompt = &defaultPrompt;
MemoryStatusLine defaultStatus;
StatusLine* currentStatus = &defaultStatus;
std::function<void()> eventPump;
} // namespace

MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& caption)
{
    return currentPrompt->message(text, icon, buttons, caption);
}
int Prompt::confirm(const std::string& question)
{
    return message(question, MsgIcon::Question, MsgButtons::YesNo, "Confirmation") == MsgResult::Yes ? 1 : 2;
}

int AskConfirmation(const std::string& question)
{
    return currentPrompt->confirm(question);
}

Prompt& prompt()
{
    return *currentPrompt;
}
void setPrompt(Prompt* p)
{
    currentPrompt = p ? p : &defaultPrompt;
}

StatusLine& statusLine()
{
    return *currentStatus;
}
void setStatusLine(StatusLine* s)
{
    currentStatus = s ? s : &defaultStatus;
}
void SetStatusText(const std::string& text)
{
    currentStatus->setText(text);
}
void ClearStatusText()
{
    currentStatus->setText(std::string());
}

void PumpOneEvent()
{
    if (eventPump) eventPump();
}
void setEventPump(std::function<void()> pump)
{
    eventPump = std::move(pump);
}
