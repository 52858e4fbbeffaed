/*
 * Provides the process-wide time source: a steady_clock-based system clock that counts
 * milliseconds from static initialisation, and a pointer that setClock replaces with another
 * Clock, where nullptr restores the system clock.
 */
#include "clock.h"

#include <chrono>
#include <thread>

namespace {
const auto processStart = std::chrono::steady_clock::now();

class SystemClock : public Clock {
public:
    int64_t nowMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     processStart)
            .count();
    }
    void sleepMs(int ms) override
    {
        // A wait of zero or less returns at once.
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock systemClock;
Clock* current = &systemClock;
} // namespace

Clock& appClock()
{
    return *current;
}
void setClock(Clock* c)
{
    current = c ? c : &systemClock;
}
bool SystemClockInUse()
{
    return current == &systemClock;
}
