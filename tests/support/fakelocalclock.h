#pragma once
#include "localclock.h"

// A local clock that shows what the test sets, installed for the object's lifetime.
class ScopedLocalClock : public LocalClock {
public:
    explicit ScopedLocalClock(LocalDateTime start = {2024, 3, 5, 14, 7, 9, 42}) : time(start)
    {
        setLocalClock(this);
    }
    ~ScopedLocalClock() override { setLocalClock(nullptr); }
    LocalDateTime now() override { return time; }
    LocalDateTime time;
};
