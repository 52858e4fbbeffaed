#pragma once
#include <cstdint>

// Registers of the card labeler, two-chip, multichip and output editors that carry two
// values, or a choice beside flags, in one register. Reading splits the record's bytes
// as they stand; writing builds the register value and refuses parts that would spill
// into their neighbours, so a Set never sends a value the board would read back as
// something else.

// The value to send, or why it must not be sent.
struct PackedValue {
    uint32_t value = 0;
    const char* refusal = nullptr; // message shown instead of sending
    bool ok() const { return refusal == nullptr; }
};

extern const char* const kRefuseAdcRange;
extern const char* const kRefuseOffsetRange;
extern const char* const kRefuseNoReference;
extern const char* const kRefuseSevenBitRange;
extern const char* const kRefuseNoFolder;

// --- card labeler E6: ADC foil (low byte) and ADC foil+label (high byte) ---
struct AdcPair {
    uint32_t foil = 0;
    uint32_t foilLabel = 0;
};
AdcPair UnpackAdcPair(uint8_t high, uint8_t low);
// A pair of zeros is sent with foil+label at mid-scale 128, and the field shows it.
PackedValue PackAdcPair(AdcPair& pair);

// --- two-chip E0 and E3: ChipPositionOffset, offset in bits 0-13, OffsetReference in 14-15 ---
constexpr uint32_t kMaxChipOffset = 16383;
constexpr int kOffsetReferenceCount = 4;
struct ChipPositionOffset {
    uint32_t offset = 0;
    int reference = -1; // radio index, -1 while none is selected
};
// An offset of 0 is shown as 1, as the board counts from the first step.
ChipPositionOffset UnpackChipPositionOffset(uint8_t high, uint8_t low);
PackedValue PackChipPositionOffset(const ChipPositionOffset& position);
// The caption of a reference radio button; "no selection" while none is chosen.
const char* OffsetReferenceCaption(int reference);

// --- multichip E0 and E1: two 7-bit values, low half in the low byte ---
struct SevenBitPair {
    uint32_t low = 0;
    uint32_t high = 0;
};
SevenBitPair UnpackSevenBitPair(uint8_t high, uint8_t low);
// A low half of 0 goes out as 1; with raiseHigh the high half too (E1). The raised
// values are written back so the fields show what was sent. Nothing changes on refusal.
PackedValue PackSevenBitPair(SevenBitPair& pair, bool raiseHigh);

// --- output modules D2 first byte: folder choice in bits 0-2, flags "dev 20".."dev 23" in 3-6 ---
constexpr int kFolderChoiceCount = 8;
struct FolderByte {
    int folder = -1;   // 0 to 7
    uint8_t flags = 0; // bit 0 = "dev 20" ... bit 3 = "dev 23"
};
FolderByte UnpackFolderByte(uint8_t low);
// The first byte of the D2 command (bit 7 set); flags holds one entry per check box,
// set only when it is exactly 1.
PackedValue PackFolderByte(int folder, const uint32_t (&flags)[4]);
// The radio captions of the folder choice (code page 1252).
const char* FolderCaption(int folder);
// What the sheet's "Connected Folder = " line names for a choice; no choice, like
// choice 0, names "No connected Folder".
const char* FolderSheetText(int folder);
