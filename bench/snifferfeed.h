#pragma once
#include "pacedfeed.h"
#include "sniffercore.h"

// The sniffer's two devices: port A and port B fed at 115200 baud (pacedfeed.h).
constexpr long kSnifferFeedBytesPerSecond = 11520; // 115200 baud, ten bits a byte

// The n-th byte each device sends: letters, so panes and log show them as they are.
char SnifferFeedByte(SnifferSide side, long n);

// Starts both devices for the given seconds; false when the process cannot be made.
bool StartSnifferFeed(int masterA, int masterB, int seconds, PacedFeed* feed);
