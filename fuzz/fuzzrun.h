#pragma once
#include "fakeclock.h"
#include "globals.h"
#include "recordingprompt.h"

// What every target run needs: fresh shared state, a fake clock (so a time-out costs no
// real time) and message boxes that are answered without being shown.
struct FuzzRun {
    FuzzRun()
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
    }
    ~FuzzRun() { ResetSharedState(); }
    ScopedFakeClock clock;
    RecordingPrompt prompt;
};
