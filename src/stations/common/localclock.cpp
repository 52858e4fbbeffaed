/*
 * Keeps one process-wide LocalClock pointer that starts at a system-time implementation.
 * localClock returns whatever clock is installed, and setLocalClock swaps it.
 */
#include "localclock.h"

#include <chrono>
#include <ctime>

namespace {

class SystemLocalClock : public LocalClock {
public:
    LocalDateTime now() override
    {
        using namespace std::chrono;
        const auto t = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(t);
        std::tm local{};
        // tm_year counts from 1900 and tm_mon from 0, which is why the fields below add offsets.
        localtime_r(&seconds, &local);
        LocalDateTime d;
        d.year = local.tm_year + 1900;
        d.month = local.tm_mon + 1;
        d.day = local.tm_mday;
        d.hour = local.tm_hour;
        d.minute = local.tm_min;
        d.second = local.tm_sec;
        // Taken from the same time_point as the seconds: 1234 ms past the epoch gives 234.
        d.millisecond = static_cast<int>(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
        return d;
    }
};

SystemLocalClock systemClock;
LocalClock* current = &systemClock;

} // namespace

LocalClock& localClock()
{
    return *current;
}

void setLocalClock(LocalClock* clock)
{
    // Null falls back to systemClock, so current is never null when localClock dereferences it; an
    // installed clock is not owned here.
    current = clock ? clock : &systemClock;
}
