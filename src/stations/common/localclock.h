#pragma once

// The local calendar date and time of the station logs (dated file names, line times).
// Tests install a clock of their own to cross midnight without waiting for it.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime now() = 0;
};

LocalClock& localClock();
// Installs another clock; nullptr restores the system's local time.
void setLocalClock(LocalClock* clock);
