#pragma once
#include <string>

// Figures of the tools, each measured against its simulated device on pseudo-terminals in
// the ports folder given; false when the measurement could not be made (the reason on
// stderr).

// Flashtool C165 in its fast mode against a controller whose line carries ten bits a
// byte at the run's baud rate: the image's bytes x 10 / baud divided by the run's time,
// and the run's time in seconds.
bool C165FastFlashLineRatio(const std::string& folder, double* ratio, double* seconds);

// The sniffer's two reader threads while a separate process sends on both ports at
// 115200 baud for the given seconds: the bytes that did not reach both the panes and the
// log, and the sniffer's processor time per wall time (percent of one core).
bool SnifferLossAndCpu(const std::string& folder, int seconds, long* lostBytes, double* cpuPercent);

// The sniffer window itself (panes, timer and reader threads, in this process on the
// offscreen platform) while a separate process sends on both ports at 115200 baud for the
// given seconds: the processor time per wall time over the run and once the panes are
// full (percent of one core), and how fast the resident memory grows once they are full,
// in megabytes a minute. Only where the Qt program is built (QUORVEL_BENCH_GUI).
bool SnifferWindowCpuAndGrowth(const std::string& folder, int seconds, double* cpuPercent,
                               double* fullCpuPercent, double* growthMbPerMin);

// The card-mailing line's batch run in its fast mode over the given number of cards,
// both simulated sides answering at once: the run loop's time per card beyond the time it
// spent blocked on the lines for the devices' answers, the whole time per card, and the
// part of the first spent asleep on one line while an answer lay on the other, in
// milliseconds.
bool BatchStepOverheadMs(const std::string& folder, int cards, double* overheadMs, double* cardMs,
                         double* sleptMs);

// The RS232 command line's window (in this process) while a separate process sends at
// 9600 baud for the given seconds, with one SEND FF: the process's processor time per
// wall time (percent of one core). The device sends "00_STATUS_OK_0123456789" and CR LF
// again and again, or bytes 1 to 255 of a fixed pseudo-random sequence.
enum class CommandLineStream { StatusLines, RandomBytes };
bool CommandLineStreamCpuPercent(const std::string& folder, CommandLineStream stream, int seconds,
                                 double* cpuPercent);
