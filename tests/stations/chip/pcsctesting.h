#pragma once
#include "clock.h"
#include "fakeclock.h"
#include "fakepcsc.h"
#include "globals.h"
#include "recordingprompt.h"
#include "smartcard.h"

#include <cstdlib>
#include <string>
#include <vector>

// The fake PC/SC library loaded in place of pcsc-lite, its card delays on the test's fake
// clock, and message boxes answered by a recording prompt.
class FakePcscScope {
public:
    FakePcscScope(const char* library = QUORVEL_FAKE_PCSC)
    {
        ResetSharedState();
        setenv("QUORVEL_PCSC_LIBRARY", library, 1);
        FakePcsc_Reset();
        FakePcsc_SetClock([] { return appClock().nowMs(); });
        g_SmartCard.stations = {};
        ResetStationReaders();
    }
    ~FakePcscScope()
    {
        UnloadSmartCardLibrary();
        FakePcsc_Reset();
        unsetenv("QUORVEL_PCSC_LIBRARY");
        ResetSharedState();
    }
    static void insert(const std::string& reader, const std::vector<uint8_t>& atr, int64_t delayMs = 0)
    {
        FakePcsc_InsertCard(reader.c_str(), atr.data(), atr.size(), delayMs);
    }
};
