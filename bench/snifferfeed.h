#pragma once
#include "sniffercore.h"

#include <sys/types.h>

// Two devices sending on the masters of two pseudo-terminals at 115200 baud, in a
// process of their own so that the sniffer's processor time is measured alone.
constexpr long kSnifferFeedBytesPerSecond = 11520; // 115200 baud, ten bits a byte

// The n-th byte each device sends: letters, so panes and log show them as they are.
char SnifferFeedByte(SnifferSide side, long n);

struct SnifferFeed {
    pid_t process = -1;
    int result = -1; // where the devices report what they sent
};
// Starts the devices for the given seconds; false when the process cannot be made.
bool StartSnifferFeed(int masterA, int masterB, int seconds, SnifferFeed* feed);
// True once the devices have ended.
bool SnifferFeedEnded(const SnifferFeed& feed);
// What each device sent and what the lines would not take (the sniffer fell behind);
// false when the devices did not report.
bool SnifferFeedResult(SnifferFeed& feed, long* sent, long* overrun);
