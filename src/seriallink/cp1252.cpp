/*
 * Converts between code page 1252 bytes and Unicode. Bytes 0x80 to 0x9F map through a 32-entry
 * table, and every other byte maps to the code point of the same value. The UTF-8 converters build
 * on these two mappings: encoding needs at most three bytes, because every result stays below
 * U+10000, and decoding reads one UTF-8 sequence, then maps its code point back to a byte.
 */
#include "cp1252.h"

namespace {
// 0x80 to 0x9F; zero marks the five bytes the code page leaves undefined (kept as C1).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

char32_t Cp1252ToUnicode(uint8_t byte)
{
    // An undefined entry (zero) leaves the byte as its own C1 code point, so 0x81 comes back as
    // U+0081.
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80]) return kHigh[byte - 0x80];
    return byte;
}

uint8_t UnicodeToCp1252(char32_t ch)
{
    // ASCII and 0xA0 to 0xFF have the same values in both character sets.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<uint8_t>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch) return static_cast<uint8_t>(0x80 + i);
    // C1 code points of the five undefined bytes map back to those bytes, so U+0081 gives 0x81 and
    // the round trip holds.
    if (ch >= 0x80 && ch < 0xA0 && !kHigh[ch - 0x80]) return static_cast<uint8_t>(ch);
    return '?';
}

std::string Cp1252ToUtf8(const std::string& bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        char32_t c = Cp1252ToUnicode(b);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // For example, U+00E9 gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // For example, U+20AC gives 0xE2 0x82 0xAC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        size_t extra = 0;
        if (b >= 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if (b >= 0x80) {
            // A continuation byte with no lead byte becomes one '?'.
            out.push_back('?');
            ++i;
            continue;
        }
        // When a lead byte's continuation bytes would run past the end of the string, one '?' is
        // written and the conversion stops.
        if (i + extra >= utf8.size() + (extra ? 0 : 1) && extra) {
            out.push_back('?');
            break;
        }
        for (size_t k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Four-byte sequences decode above U+FFFF, which UnicodeToCp1252 turns into '?'.
        out.push_back(static_cast<char>(UnicodeToCp1252(c)));
        i += extra + 1;
    }
    return out;
}
