#pragma once
#include <cstdint>
#include <string>

// The chip station test's values, as the dialog's controls hold them and the handlers,
// the search and the card runs read them.

// The action choice (radio group from 1028) and the chip side (radio group from 1030).
enum ChipAction : int { ActionPrint, ActionPrintEmptyPage, ActionReject, ActionProcess, ActionPassthrough };
enum ChipSide : int { NoChip, ChipOnRearSide, ChipOnFrontSide };

// The longest "Contact Delay": the wait only lets the contact settle before the reader is
// asked (700 ms by default, and the read itself tries for another 2 s), so a longer value
// is a slip that would hold every card of a run.
constexpr uint32_t kMaxContactDelayMs = 10000;

struct ChipValues {
    int action = ActionProcess;
    int chipSide = NoChip;
    // Result fields of the runs: shown, never taken back from the dialog.
    std::string cards;
    std::string cphAverage;
    std::string timeElapsed;
    std::string cphActual;
    std::string stationCount = "3"; // "Number of stations", one character
    bool fastMode = false;
    uint32_t feederNo = 0; // 0 to 8
    bool waitForCard = false;
    uint32_t contactOffset = 1;     // 0 to 16383
    uint32_t contactlessOffset = 1; // 0 to 16383
    std::string track1;
    std::string track2;
    std::string track3;
    std::string barcode;
    bool waitForOnlineFeeder = false;
    bool flipCard = false;
    bool duplex = false;
    bool readAtrViaPcsc = false;
    std::string atr;
    uint32_t contactDelayMs = 700;
    std::string releaseText;
    std::string contactListText;
    std::string contactlessListText;
};

// What the dialog's input controls hold when the values are taken, in exchange order.
struct ChipControlInput {
    int action = ActionProcess;
    int chipSide = NoChip;
    std::string stationCount;
    bool fastMode = false;
    std::string feederNo;
    bool waitForCard = false;
    std::string contactOffset;
    std::string contactlessOffset;
    bool waitForOnlineFeeder = false;
    bool flipCard = false;
    bool duplex = false;
    bool readAtrViaPcsc = false;
    std::string contactDelay;
};

// Takes the controls' values in exchange order. The first value refused ("Enter a
// positive integer.", "Enter an integer between 0 and 8.", "Enter no more than 1
// characters.") is shown and ends the taking: it and the values after it keep their
// previous values. False after a refusal. The contact delay takes 0 to
// kMaxContactDelayMs.
bool TakeChipValues(const ChipControlInput& input, ChipValues& values);

// The unsigned number of a text field (blanks around it allowed); nothing for anything else.
bool ParseUnsignedField(const std::string& text, uint32_t* value);
