#pragma once
#include <string>

// The serial link's figures measure the program's own waits: with the Qt program built,
// in the bench's QApplication with the Qt waits installed; in a plain build, the plain
// waits. `false` puts the plain waits back for the figures that follow.
void UseProgramWaits(bool on);

// While ReadReply waits on a silent board, another thread posts an event to the
// window's thread every few milliseconds: the median time from posting an event to its
// handler running, in milliseconds. False when it could not be measured (the reason on
// stderr); a plain build has no window events to measure.
bool WaitEventLatencyMs(const std::string& folder, double* ms);
