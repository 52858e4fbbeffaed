#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the chip station test reads out of the station's replies. Pure functions over
// the bytes; the engine does the talking.

// A position register: bits 14-15 the reference sensor (index into the sensor list),
// bits 0-13 the offset.
struct ChipPosition {
    int sensor = 0;
    unsigned offset = 0;
};
constexpr unsigned kMaxPositionOffset = 16383;
ChipPosition PositionFromValue(uint16_t value);

// The two positions a station's parameter block carries: record 0xE0 the contact
// position, 0xE8 the contactless one. A block of 20 bytes or fewer is not used. The
// records are walked from byte 2 while a whole record remains; a record with id 0 does
// not end the walk, a later record of the same id wins.
struct ChipPositions {
    std::optional<ChipPosition> contact;
    std::optional<ChipPosition> contactless;
};
ChipPositions ParseChipPositions(const uint8_t* block, uint32_t count);

// The four internal readers of the station.
enum class ChipReader { Barcode, Track1, Track2, Track3 };

// The result field of a reader request for a reply (zero-terminated as ReadReply leaves
// it, at most `count` bytes read) with its interpreted status: from byte 4 when the
// reply is longer than 6 characters and the status is 0 (a track without its line end,
// the barcode with it); the reader's "cannot read" text for status 12; otherwise empty.
std::string ReaderResultText(ChipReader reader, const uint8_t* reply, uint32_t count, uint32_t status);

// The four texts of the sensor lists, in list order.
extern const char* const kChipSensorNames[4];
// The list text of a sensor index (empty outside 0 to 3).
std::string ChipSensorName(int index);
