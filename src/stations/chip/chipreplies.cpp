/*
 * Turns raw station replies into values: sensor names by index, the contact and contactless
 * positions from a position block, and reader texts or failure messages.
 */
#include "chipreplies.h"

#include <cstring>

const char* const kChipSensorNames[4] = {"Sensor 2 light again", "Sensor 4 dark", "Sensor 2 dark",
                                         "Sensor 3 dark"};

std::string ChipSensorName(int index)
{
    return index >= 0 && index < 4 ? kChipSensorNames[index] : std::string();
}

ChipPosition PositionFromValue(uint16_t value)
{
    // The top two bits are the sensor and the low 14 bits the offset: 0x8005 gives sensor 2,
    // offset 5.
    return ChipPosition{value >> 14, static_cast<unsigned>(value & 0x3FFF)};
}

ChipPositions ParseChipPositions(const uint8_t* block, uint32_t count)
{
    ChipPositions positions;
    if (!block || count <= 20) return positions;
    // Records are 3 bytes from offset 2: a tag, then a big-endian value. A later record with the
    // same tag overwrites an earlier one, and blocks of 20 bytes or fewer give default positions.
    for (uint32_t i = 2; i + 3 <= count; i += 3) {
        const uint16_t value = static_cast<uint16_t>(block[i + 1] * 256 + block[i + 2]);
        if (block[i] == 0xE0) positions.contact = PositionFromValue(value);
        if (block[i] == 0xE8) positions.contactless = PositionFromValue(value);
    }
    return positions;
}

std::string ReaderResultText(ChipReader reader, const uint8_t* reply, uint32_t count, uint32_t status)
{
    size_t length = 0;
    while (reply && length < count && reply[length] != 0)
        ++length;
    // The text ends at the first zero byte or at count. Over 6 bytes with status 0, the first 4
    // bytes are dropped and, except for barcodes, up to two trailing CR or LF characters.
    if (length > 6 && status == 0) {
        std::string text(reinterpret_cast<const char*>(reply) + 4, length - 4);
        if (reader != ChipReader::Barcode) {
            for (int i = 0; i < 2 && !text.empty() && (text.back() == '\r' || text.back() == '\n'); ++i)
                text.pop_back();
        }
        return text;
    }
    // Status 12 gives a per-reader failure text; any other case gives an empty string.
    if (status == 12) {
        switch (reader) {
        case ChipReader::Barcode:
            return "Cannot Read Barcode !";
        case ChipReader::Track1:
            return "Cannot Read Track1 !";
        case ChipReader::Track2:
            return "Cannot Read Track 2 !";
        case ChipReader::Track3:
            return "Cannot Read Track3 !";
        }
    }
    return std::string();
}
