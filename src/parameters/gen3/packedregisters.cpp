/*
 * Converts two-byte packed registers to and from editor values: ADC pairs, a 14-bit chip position
 * offset with its reference sensor, pairs of 7-bit values, and the folder byte with four flags,
 * plus the captions for the choices. Each Pack function returns the packed value with a null
 * message, or 0 with a refusal text when an input is out of range. Some of them also raise zero
 * inputs in the caller's struct, so the editor shows the corrected values.
 */
#include "packedregisters.h"

const char* const kRefuseAdcRange = "ADC values must lie between 0 and 255.";
const char* const kRefuseOffsetRange = "The chip position offset must lie between 0 and 16383.";
const char* const kRefuseNoReference = "Select the reference sensor of the chip position first.";
const char* const kRefuseSevenBitRange = "Both values of this register must lie between 0 and 127.";
const char* const kRefuseNoFolder = "Select the connected folder first.";

namespace {
// The value is 0 here, so callers must test the message, not the value.
PackedValue refused(const char* why) {
    return PackedValue{0, why};
}
} // namespace

AdcPair UnpackAdcPair(uint8_t high, uint8_t low) {
    return AdcPair{low, high};
}

PackedValue PackAdcPair(AdcPair& pair) {
    if (pair.foil > 255 || pair.foilLabel > 255) return refused(kRefuseAdcRange);
    // Both zero becomes label 128 in the caller's pair, which packs to 32768; foil 10 with label
    // 20 packs to 20 * 256 + 10 = 5130.
    if (pair.foil == 0 && pair.foilLabel == 0) pair.foilLabel = 128;
    return PackedValue{pair.foilLabel * 256 + pair.foil, nullptr};
}

ChipPositionOffset UnpackChipPositionOffset(uint8_t high, uint8_t low) {
    ChipPositionOffset p;
    // The low six bits of high and all of low form the offset: high 0x81, low 0x10 gives 0x110 =
    // 272 with reference 2. An offset of zero reads as 1.
    p.offset = (high & 0x3Fu) * 256u + low;
    if (p.offset == 0) p.offset = 1;
    p.reference = high >> 6;
    return p;
}

PackedValue PackChipPositionOffset(const ChipPositionOffset& position) {
    if (position.reference < 0 || position.reference >= kOffsetReferenceCount)
        return refused(kRefuseNoReference);
    if (position.offset > kMaxChipOffset) return refused(kRefuseOffsetRange);
    // The reference goes into bits 14 and 15: reference 2 with offset 272 packs to 0x8110.
    return PackedValue{(static_cast<uint32_t>(position.reference) << 14) | position.offset, nullptr};
}

const char* OffsetReferenceCaption(int reference) {
    static const char* const captions[kOffsetReferenceCount] = {
        "Offset if Sensor 2 light again",
        "Offset from Sensor 4",
        "Offset from Sensor 2",
        "Offset from Sensor 3",
    };
    if (reference < 0 || reference >= kOffsetReferenceCount) return "no selection";
    return captions[reference];
}

SevenBitPair UnpackSevenBitPair(uint8_t high, uint8_t low) {
    // The top bit of each byte is dropped.
    return SevenBitPair{low & 0x7Fu, high & 0x7Fu};
}

PackedValue PackSevenBitPair(SevenBitPair& pair, bool raiseHigh) {
    if (pair.low > 127 || pair.high > 127) return refused(kRefuseSevenBitRange);
    // A zero low value is raised to 1 in the pair, and so is a zero high value when raiseHigh is
    // set: low 0, high 5 packs to 1281.
    if (pair.low == 0) pair.low = 1;
    if (raiseHigh && pair.high == 0) pair.high = 1;
    return PackedValue{pair.high * 256 + pair.low, nullptr};
}

FolderByte UnpackFolderByte(uint8_t low) {
    // Bit 7 is ignored when reading.
    return FolderByte{low & 0x07, static_cast<uint8_t>((low >> 3) & 0x0F)};
}

PackedValue PackFolderByte(int folder, const uint32_t (&flags)[4]) {
    if (folder < 0 || folder >= kFolderChoiceCount) return refused(kRefuseNoFolder);
    // Bit 7 is always set, and a flag sets its bit only when it is exactly 1: folder 3 with flags
    // {1,0,1,0} gives 0x80|0x03|0x08|0x20 = 0xAB.
    uint32_t byte = 0x80u | static_cast<uint32_t>(folder);
    for (int i = 0; i < 4; ++i)
        if (flags[i] == 1) byte |= 0x08u << i;
    return PackedValue{byte, nullptr};
}

const char* FolderCaption(int folder) {
    static const char* const captions[kFolderChoiceCount] = {
        "No connected Folder",
        "Francotyp Postalia / PFE Automailer 4",
        "Fleximailer",
        "M\xFCller",
        "Sensor",
        "KAS Folder",
        "Tavo-Modul",
        "Neopost DS-200",
    };
    // An out-of-range choice gets an empty caption, whereas FolderSheetText falls back to choice
    // 0.
    if (folder < 0 || folder >= kFolderChoiceCount) return "";
    return captions[folder];
}

const char* FolderSheetText(int folder) {
    // The sheet spells choice 5 with a hyphen, unlike its button.
    static const char* const texts[kFolderChoiceCount] = {
        "No connected Folder",
        "Francotyp Postalia / PFE Automailer 4",
        "Fleximailer",
        "M\xFCller",
        "Sensor",
        "KAS-Folder",
        "Tavo-Modul",
        "Neopost DS-200",
    };
    if (folder < 0 || folder >= kFolderChoiceCount) return texts[0];
    return texts[folder];
}
