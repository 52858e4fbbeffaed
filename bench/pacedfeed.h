#pragma once
#include <sys/types.h>
#include <vector>

// Devices on the masters of pseudo-terminals, in a process of their own so that the
// program's processor time is measured alone. Every millisecond each sends what its baud
// rate has made due, as a UART's receive interrupt hands on a few bytes at a time, and
// takes what the program sends. A line that would not take its bytes (the program fell
// behind) loses them, as a real UART overruns.

// The n-th byte device d sends.
using FeedByte = char (*)(size_t device, long n);

struct PacedFeed {
    pid_t process = -1;
    int result = -1; // where the devices report their counts
};

// What the devices did: the bytes each sent, and in all the bytes the lines would not
// take and the bytes the program sent them.
struct PacedFeedCounts {
    long sent = 0;
    long overrun = 0;
    long received = 0;
};

// Starts the devices, each sending bytesPerSecond for the given seconds; false when the
// process cannot be made.
bool StartPacedFeed(const std::vector<int>& masters, long bytesPerSecond, int seconds, FeedByte byteOf,
                    PacedFeed* feed);
// True once the devices have ended.
bool PacedFeedEnded(const PacedFeed& feed);
// The devices' counts; false when they did not report.
bool PacedFeedResult(PacedFeed& feed, PacedFeedCounts* counts);
