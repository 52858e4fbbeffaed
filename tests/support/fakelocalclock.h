#pragma once
#include "datedlog.h"

// A local time that shows what the test sets, installed for the object's lifetime.
class ScopedLocalClock {
public:
    explicit ScopedLocalClock(LocalTime start = {2024, 3, 5, 14, 7, 9, 42}) : time(start)
    {
        setLocalTimeSource([this] { return time; });
    }
    ~ScopedLocalClock() { setLocalTimeSource({}); }
    ScopedLocalClock(const ScopedLocalClock&) = delete;
    ScopedLocalClock& operator=(const ScopedLocalClock&) = delete;
    LocalTime time;
};
