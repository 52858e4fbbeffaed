/*
 * Routes the link's prompts, status text, event pumping and port waits through replaceable hooks
 * held in file-level pointers and function objects. Each setter swaps its hook, and a null or
 * empty hook falls back to a built-in default: a prompt that writes to stderr, a status line kept
 * in memory, no event pump, and the plain port wait. Callers use the free functions, which read
 * the current hook at each call.
 */
#include "uiseams.h"

#include "clock.h"

#include <algorithm>
#include <cstdio>

namespace {
// Answers without asking: Yes for the yes/no kinds of box and Ok for every other kind, so confirm
// through it yields 1 and a Retry/Cancel box never yields Cancel.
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
PortWaitFunction portWait;
} // namespace

MsgResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& caption)
{
    return currentPrompt->message(text, icon, buttons, caption);
}
int Prompt::confirm(const std::string& question)
{
    // Only Yes maps to 1; No, Cancel or any other result maps to 2.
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

void WaitForPortOrEvent(const ComHandle& port, PortWait what, int64_t ms, int sliceMs)
{
    if (portWait)
        portWait(port, what, ms, sliceMs);
    else
        PlainPortWait(port, what, ms, sliceMs);
}

void PlainPortWait(const ComHandle& port, PortWait what, int64_t ms, int sliceMs)
{
    // The upper bound is kept at zero or more so the clamp's bounds stay ordered. With ms 200 and
    // sliceMs 5 it sleeps 5 ms, and a passed deadline (ms below 0) sleeps 0.
    const int slice = static_cast<int>(std::clamp<int64_t>(ms, 0, std::max(sliceMs, 0)));
    // A vanished line answers every look at once: sleeping on it would spin.
    if (!port || port->vanished())
        appClock().sleepMs(slice);
    else if (what == PortWait::Readable)
        port->waitReadable(slice);
    else
        port->waitWritable(slice);
}

void setPortWait(PortWaitFunction wait)
{
    portWait = std::move(wait);
}
