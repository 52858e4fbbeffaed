#pragma once
#include "serialport.h"

#include <cstdint>
#include <functional>
#include <string>

// The few things the serial link and the engines need of the user interface. The
// program installs Qt implementations; tests install recording fakes. Texts are
// code page 1252 bytes.

enum class MsgIcon { Exclamation, Error, Information, Question, None };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual MsgResult message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                              const std::string& caption) = 0;
    // The station tests' yes/no question ("Init ?", "Continue ?"): 1 for Yes, 2 for No,
    // Escape or the close box. Without a dialog of its own a prompt asks through a
    // Yes/No message box captioned "Confirmation".
    virtual int confirm(const std::string& question);
};

// Shows a message box with the application's caption "Quorvel" (or another one).
MsgResult ShowMessage(const std::string& text, MsgIcon icon = MsgIcon::Exclamation,
                      MsgButtons buttons = MsgButtons::Ok, const std::string& caption = "Quorvel");
// The confirmation dialog: 1 when the technician answers Yes, else 2. Callers go on only
// on exactly 1.
int AskConfirmation(const std::string& question);
Prompt& prompt();
void setPrompt(Prompt* p); // nullptr restores the default (stderr, answers Ok/Yes)

// Pane 0 of the main window's status bar.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string text() const = 0;
};
StatusLine& statusLine();
void setStatusLine(StatusLine* s); // nullptr restores the default (keeps the text in memory)
void SetStatusText(const std::string& text);
void ClearStatusText();

// One pass of the window system's event loop; the waits call it once per loop.
void PumpOneEvent();
void setEventPump(std::function<void()> pump);

// What a wait on a port waits for.
enum class PortWait { Readable, Writable };
// The longest sleep of a wait that does not see the window's events: short enough that
// the loop's PumpOneEvent keeps the window lively, long enough to leave the processor
// alone.
constexpr int kWaitSliceMs = 5;

// Where every wait that keeps the window alive sleeps. It ends when the port has bytes
// (or can take them), when a window event is pending, or after ms milliseconds,
// whichever comes first, and the pending events have run by then. Without a port only an
// event or the time ends it. The caller's loop looks again after it, so ms is the time
// to the next thing the loop must do by the clock (its deadline).
// The plain wait, the default, sees no events: it sleeps at most sliceMs of ms on the
// port (on appClock() without a port, or when the port has vanished), and the loop's
// PumpOneEvent keeps the window going. The program installs a wait over the port and the
// window's events (InstallQtSeams); tests and the plain builds keep the plain one.
void WaitForPortOrEvent(const ComHandle& port, PortWait what, int64_t ms, int sliceMs = kWaitSliceMs);
void PlainPortWait(const ComHandle& port, PortWait what, int64_t ms, int sliceMs = kWaitSliceMs);
using PortWaitFunction = std::function<void(const ComHandle& port, PortWait what, int64_t ms, int sliceMs)>;
void setPortWait(PortWaitFunction wait); // nullptr restores the plain wait
