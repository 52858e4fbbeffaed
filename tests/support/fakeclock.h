#pragma once
#include "clock.h"

// A clock whose time moves only when something sleeps on it or the test advances it.
class FakeClock : public Clock {
public:
    int64_t nowMs() override { return m_now; }
    void sleepMs(int ms) override { m_now += ms > 0 ? ms : 0; }
    void advance(int64_t ms) { m_now += ms; }
    void set(int64_t ms) { m_now = ms; }

private:
    int64_t m_now = 1000;
};

// Installs a FakeClock for the lifetime of the object.
class ScopedFakeClock {
public:
    ScopedFakeClock() { setClock(&clock); }
    ~ScopedFakeClock() { setClock(nullptr); }
    FakeClock clock;
};
