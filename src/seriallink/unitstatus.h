#pragma once
#include <cstddef>
#include <cstdint>

// The two-digit decimal status at the start of a card-mailing line unit's line; the
// line's third character is the letter of the unit that reports.
enum UnitStatus : uint32_t {
    UNITSTAT_OKAY = 0,
    UNITSTAT_SHEET_RECEIVED = 1,
    UNITSTAT_CARD_CHECK = 18,
    UNITSTAT_MODULE_NOT_READY = 26,
    UNITSTAT_CARD_CHECK_REJECT = 118, // no unit sends it: the card-check question answered No
    UNITSTAT_NO_STATUS = 256,         // no unit sends it: the line does not begin with two digits
};

// Names the unit, turns the status into its text (into text, when the status has one),
// shows it (some as a question) and hands back in *code the follow-up code the run acts
// on. Units E, F, W and X, and O except for 26 and 29, hand back 0 for their faults. The
// reply's third character is left a zero byte.
// A failed read (the buffer begins "24" and a zero byte) shows "24 - Timeout" and hands
// back 24; a line that does not begin with two digits is an unknown status and hands
// back UNITSTAT_NO_STATUS whatever the unit.
void ShowUnitStatus(uint8_t* reply, uint32_t* code, char* text, size_t textCapacity);
template <size_t N> void ShowUnitStatus(uint8_t* reply, uint32_t* code, char (&text)[N])
{
    ShowUnitStatus(reply, code, text, N);
}
