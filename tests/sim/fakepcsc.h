#pragma once
// Control of the fake PC/SC library (libquorvel_fakepcsc.so). It exports pcsc-lite's
// functions, so the program loads it in place of libpcsclite.so.1
// (QUORVEL_PCSC_LIBRARY); a test linked with it steers the same instance through these
// functions: readers come and go, cards go in and out (after a delay), and any call can
// be made to fail.
//
// Another process steers it through a state file: with QUORVEL_FAKE_PCSC_STATE set, the
// library takes its readers and cards from that file whenever it changed (lines
// "reader\t<name>" and "card\t<reader name>\t<ATR in hex>").
#include <cstddef>
#include <cstdint>

extern "C" {
// Back to the start: the service runs, no readers, no failures, the monotonic clock.
void FakePcsc_Reset(void);
// A stopped service refuses new contexts (SCARD_E_NO_SERVICE).
void FakePcsc_SetService(int running);
void FakePcsc_AddReader(const char* name);
void FakePcsc_RemoveReader(const char* name);
// The reader holds a card with this ATR from delayMs after now on.
void FakePcsc_InsertCard(const char* reader, const uint8_t* atr, size_t length, int64_t delayMs);
void FakePcsc_RemoveCard(const char* reader);
// Whether the reader's driver gives SCARD_ATTR_ATR_STRING (the virtual reader does not).
void FakePcsc_SetAtrAttribute(const char* reader, int supported);
// The next `times` calls of a function (its pcsc-lite name) fail with `code`; -1: all.
void FakePcsc_FailCall(const char* function, long code, int times);
// The time the card delays are measured on; nullptr: the monotonic clock.
void FakePcsc_SetClock(int64_t (*nowMs)(void));
// What happened: calls of a function, connection tries at a reader, contexts and card
// handles still open.
int FakePcsc_Calls(const char* function);
int FakePcsc_ConnectTries(const char* reader);
int FakePcsc_OpenContexts(void);
int FakePcsc_OpenCards(void);
}

// Writes the state file of another process's fake library: readers, and the cards in
// them. Replaced whole (temporary file and rename), so a reader never sees half of it.
#include <string>
#include <utility>
#include <vector>
struct FakePcscCard {
    std::string reader;
    std::vector<uint8_t> atr;
};
bool WriteFakePcscState(const std::string& path, const std::vector<std::string>& readers,
                        const std::vector<FakePcscCard>& cards);
