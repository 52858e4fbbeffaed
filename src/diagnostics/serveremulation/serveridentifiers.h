#pragma once
#include <string>

// The identifiers the emulated host answers with: eight decimal digits each, in slots of
// ten bytes padded with zero bytes. They are handed out in table order; after the last
// the first comes again.
constexpr int kServerIdCount = 176;
constexpr int kServerIdSlot = 10;
extern const char g_ServerIdTable[kServerIdCount][kServerIdSlot];

// The identifier at a table index (0 to 175).
std::string ServerIdentifier(int index);
// The index after it: from the last back to the first.
int NextServerIdIndex(int index);
