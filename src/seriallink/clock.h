#pragma once
#include <cstdint>

// Time source of the serial link and of every wait in the program. Tests swap in a
// fake whose time moves only when something waits on it.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock since the process started.
    virtual int64_t nowMs() = 0;
    // Sleeps up to ms milliseconds (the fake advances its time instead).
    virtual void sleepMs(int ms) = 0;
};

Clock& appClock();
// Installs another clock; nullptr restores the system clock.
void setClock(Clock* c);
// Whether appClock() is the system clock, whose time passes by itself (a wait may then
// sleep on other timers than its own).
bool SystemClockInUse();
