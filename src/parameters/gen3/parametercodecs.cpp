/*
 * Converts between the boards' register wire bytes and values. Reported blocks are cut into 3-byte
 * records, with shared-line nibble forms folded in place first. Register writes are built as short
 * zero-ended commands. Speeds, flags, stepper-speed pairs and two-digit values each have a packing
 * function and its inverse, so a field read back shows what a Set sent. Failed parses come back as
 * an empty optional.
 */
#include "parametercodecs.h"

#include <cstdio>

std::vector<ParameterRecord> DecodeParameterRecords(const uint8_t* block, uint32_t length)
{
    std::vector<ParameterRecord> records;
    if (!block) return records;
    // Records start after the two header bytes, and the o + 2 < length test drops a trailing
    // partial record: a length of 7 yields one record (bytes 2-4) and ignores bytes 5-6.
    for (uint32_t o = 2; o + 2 < length; o += 3) {
        if (block[o] == 0 && o > 2) break; // the closing id
        records.push_back({block[o], block[o + 1], block[o + 2]});
    }
    return records;
}

uint32_t FoldNibbleRecords(uint8_t* buffer, uint32_t n)
{
    if (!buffer || n < 3) return 0;
    uint32_t t = 2;
    // Each 5-byte group shrinks to 3 bytes, so t never passes o, and all four characters are read
    // before the first write; that is what lets the fold run in place.
    for (uint32_t o = 2; o < n; o += 5, t += 3) {
        const uint8_t id = buffer[o];
        // The closing group has no value bytes on the wire.
        const uint8_t c1 = o + 1 < n ? buffer[o + 1] : 0;
        const uint8_t c2 = o + 2 < n ? buffer[o + 2] : 0;
        const uint8_t c3 = o + 3 < n ? buffer[o + 3] : 0;
        const uint8_t c4 = o + 4 < n ? buffer[o + 4] : 0;
        buffer[t] = id;
        // Each value byte takes two characters' low nibbles: '1' (0x31) and '2' (0x32) give (0x310
        // cut to 0x10) | 0x02 = 0x12.
        buffer[t + 1] = static_cast<uint8_t>((c1 << 4) | (c2 & 0x0F));
        buffer[t + 2] = static_cast<uint8_t>((c3 << 4) | (c4 & 0x0F));
    }
    // n = 3 (only the closing id) gives 3; n = 13 (two groups and the closing id) gives (10 / 5 +
    // 1) * 3 = 9.
    return ((n - 3) / 5 + 1) * 3;
}

uint8_t SpeedByte(uint32_t speed)
{
    return static_cast<uint8_t>(0x80 + SpeedSent(speed));
}

uint32_t SpeedSent(uint32_t speed)
{
    // Only five bits survive: 0 and 32 both go out as 1, 31 as 31, 33 as 1.
    return speed == 0 ? 1 : (speed & 0x1F);
}

uint32_t SpeedFromByte(uint8_t byte)
{
    return byte & 0x1F;
}

uint8_t FlagByte(const uint32_t* flags, size_t count)
{
    uint8_t byte = 0x80;
    // Flags {1, 0, 2, 1} give 0x80 | 0x01 | 0x08 = 0x89; the 2 is not 1 and leaves bit 2 clear.
    for (size_t i = 0; i < count && i < 7; ++i)
        if (flags[i] == 1) byte |= static_cast<uint8_t>(1u << i);
    return byte;
}

void FlagsFromByte(uint8_t byte, uint32_t* flags, size_t count)
{
    for (size_t i = 0; i < count && i < 7; ++i)
        flags[i] = (byte >> i) & 1u;
}

std::optional<std::vector<uint8_t>> DecimalSetCommand(std::string_view reg, uint32_t value)
{
    if (reg.size() != 2 || value > kMaxDecimalCommandValue) return std::nullopt;
    char text[16];
    // Register "E3" and value 42 give "E300042", seven characters; the zero byte is pushed
    // separately, making eight bytes.
    std::snprintf(text, sizeof text, "%c%c%05u", reg[0], reg[1], value);
    std::vector<uint8_t> bytes(text, text + 7);
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> BytePairSetCommand(std::string_view reg, uint8_t first, uint8_t second)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < 2; ++i)
        bytes.push_back(i < reg.size() ? static_cast<uint8_t>(reg[i]) : '0');
    bytes.push_back(first);
    bytes.push_back(second);
    bytes.push_back(0);
    return bytes;
}

std::string RegisterName(uint8_t id)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", id);
    return text;
}

void FoldCounterReply(uint8_t* reply)
{
    // Byte 2 + i is built from bytes 2 + 2i and 3 + 2i, never behind it, so no source is
    // overwritten before it is read.
    for (int i = 0; i < 4; ++i)
        reply[2 + i] = static_cast<uint8_t>((reply[2 + 2 * i] << 4) | (reply[3 + 2 * i] & 0x0F));
    reply[6] = 0;
}

uint32_t CounterFromReply(const uint8_t* reply)
{
    return static_cast<uint32_t>(reply[2]) | static_cast<uint32_t>(reply[3]) << 8 |
           static_cast<uint32_t>(reply[4]) << 16 | static_cast<uint32_t>(reply[5]) << 24;
}

std::optional<int64_t> LeadingDecimal(const uint8_t* text, uint32_t count)
{
    if (!text) return std::nullopt;
    uint32_t i = 0;
    while (i < count && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < count && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    bool any = false;
    for (; i < count && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The arithmetic wraps modulo 2^32, so "4294967296" comes back as 0.
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
        any = true;
    }
    if (!any) return std::nullopt;
    const uint32_t held = negative ? 0u - value : value;
    return static_cast<int64_t>(held);
}

SpeedPairBytes StepperSpeedPair(const StepperSpeeds& s)
{
    SpeedPairBytes b;
    // Speed 3's bits 3-4 go to bits 5-6 of the first byte and its bits 0-2 to bits 5-7 of the
    // second: speeds 3, 4, 13 (binary 01101) give first 0x80 | 0x20 | 0x04 = 0xA4 and second 0xA0
    // | 0x03 = 0xA3.
    b.first = static_cast<uint8_t>(0x80 | ((s.speed3 >> 3) & 3) << 5 | (s.speed2 & 0x1F));
    b.second = static_cast<uint8_t>(((s.speed3 & 7) << 5) | (s.speed1 & 0x1F));
    return b;
}

StepperSpeeds StepperSpeedsFromRecord(uint8_t high, uint8_t low)
{
    StepperSpeeds s;
    s.speed1 = low & 0x1Fu;
    s.speed2 = high & 0x1Fu;
    // High 0xA4 and low 0xA3 give back speed1 3, speed2 4 and speed3 5 | (1 << 3) = 13.
    s.speed3 = ((low >> 5) & 7u) | ((high >> 5) & 3u) << 3;
    return s;
}

uint8_t ReplaceLineFeed(uint8_t byte, LineFeedRule rule, bool thirdSpeed)
{
    if (byte != 0x0A) return byte;
    switch (rule) {
    case LineFeedRule::ByThirdSpeed:
        return thirdSpeed ? 0x2A : 0x8A;
    case LineFeedRule::Always8A:
        return 0x8A;
    case LineFeedRule::Unchanged:
        break;
    }
    return byte;
}

uint32_t TwoDigitsFromRecord(uint8_t high, uint8_t low)
{
    // "42" comes back as 0x34 and 0x32, giving 4 * 10 + 2 = 42.
    return (high & 0x0Fu) * 10u + (low & 0x0Fu);
}

std::optional<std::vector<uint8_t>> ShortSetCommand(std::string_view reg, uint32_t value, int digits)
{
    if (reg.size() != 2 || digits < 1 || digits > 2) return std::nullopt;
    // One digit allows 0-9 and two allow 0-99; the %0*u width then writes 7 as "07" for two
    // digits.
    if (value > (digits == 1 ? 9u : 99u)) return std::nullopt;
    char text[8];
    std::snprintf(text, sizeof text, "%c%c%0*u", reg[0], reg[1], digits, value);
    std::vector<uint8_t> bytes(text, text + 2 + digits);
    bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> RawWordCommand(std::string_view reg, uint16_t value)
{
    return BytePairSetCommand(reg, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF));
}

uint16_t NibbleWord(const uint8_t* chars)
{
    // "1234" gives 0x1234; only each character's low nibble counts.
    return static_cast<uint16_t>((chars[0] & 0x0F) << 12 | (chars[1] & 0x0F) << 8 | (chars[2] & 0x0F) << 4 |
                                 (chars[3] & 0x0F));
}

bool DateAfter(const ReleaseDate& date, const ReleaseDate& limit)
{
    if (date.year != limit.year) return date.year > limit.year;
    if (date.month != limit.month) return date.month > limit.month;
    return date.day > limit.day;
}

std::optional<ReleaseDate> ParseReleaseDate(std::string_view text, DateForm form)
{
    // In "03.10 - 12.11.2013" the sixth character is a blank and the date starts at offset 8;
    // under ShiftAfterLongMinor, "03.100 - ..." moves it to 9.
    const size_t s = form == DateForm::ShiftAfterLongMinor && text.size() > 5 && text[5] != ' ' ? 1 : 0;
    // DD.MM.YYYY from offset 8 (+ s).
    const size_t at = 8 + s;
    if (text.size() < at + 10) return std::nullopt;
    const std::string_view date = text.substr(at, 10);
    auto number = [&](size_t from, size_t count, unsigned* out) {
        unsigned v = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (date[i] < '0' || date[i] > '9') return false;
            v = v * 10 + static_cast<unsigned>(date[i] - '0');
        }
        *out = v;
        return true;
    };
    ReleaseDate d;
    if (date[2] != '.' || date[5] != '.') return std::nullopt;
    if (!number(0, 2, &d.day) || !number(3, 2, &d.month) || !number(6, 4, &d.year)) return std::nullopt;
    if (d.day < 1 || d.day > 31 || d.month < 1 || d.month > 12) return std::nullopt;
    return d;
}
