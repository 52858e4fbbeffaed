#pragma once
#include "serialport.h"

#include <cstdint>
#include <functional>

// The run state the two flash tools share: one flash run at a time, inside a button
// handler on the user-interface thread.
extern int g_Flashing;        // 1 from the start of a run to its end
extern int g_FlashAbort;      // the dialog's "Abort"; a run may set it itself
extern int g_FlashTimerFired; // set by the run's timer handler; a timed wait ends on it
extern uint32_t g_FlashTicks; // counted by the timer handler; also the progress position

// Back to the state of a dialog just opened (tests use it between cases).
void ResetFlashState();

// The colours of a flash dialog's status square.
enum class FlashLamp { Silver, Blue, Green, Red };

// What a flash engine needs of its dialog, whose controls show the engine's Members.
template <class Members> class FlashView {
public:
    virtual ~FlashView() = default;
    // The controls into the members (what the technician typed or chose).
    virtual void readControls(Members& members) = 0;
    // The members into the controls.
    virtual void showMembers(const Members& members) = 0;
    // A run starts or ends: "Flash" and "Select" off or on, the Exit button reads
    // "Abort" or "Exit".
    virtual void setRunning(bool running) = 0;
};

// The dialog's window timer of a run, kept as a deadline on the monotonic clock. The
// run's waits look at it on every pass, right after taking one window event, so it fires
// inside the run's event processing as a window timer would, and the fake clock drives
// it in tests.
class FlashTimer {
public:
    explicit FlashTimer(std::function<void()> onTimer) : m_onTimer(std::move(onTimer)) {}
    // Starts the timer anew, as setting a window timer does.
    void start(int ms);
    void kill() { m_running = false; }
    bool running() const { return m_running; }
    // Calls the handler when the time is up; true when it did. The handler kills the
    // timer (or starts it again).
    bool poll();
    // Milliseconds until it is due (0 when due or stopped).
    int64_t remainingMs() const;

private:
    std::function<void()> m_onTimer;
    int64_t m_due = 0;
    bool m_running = false;
};

// One pass of a run's wait: the window's events, the timer, then a sleep until the timer
// is due (WaitForPortOrEvent): on the port when one is given, so that an arriving byte
// ends it at once.
void FlashWaitPass(FlashTimer& timer, const ComHandle* port = nullptr);
