#include "commandtext.h"

namespace {

uint8_t nibble(uint8_t c)
{
    // Digits and letters of either case land on their hexadecimal value; the rest keeps
    // the low four bits of its code the same way.
    const unsigned v = (c >= 0x3A && c <= 0x7F) ? c - 7u : c;
    return static_cast<uint8_t>(v & 0x0F);
}

} // namespace

std::vector<uint8_t> ConvertEscapes(std::string_view text)
{
    std::vector<uint8_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const uint8_t high = nibble(static_cast<uint8_t>(text[i + 2]));
            const uint8_t low = nibble(static_cast<uint8_t>(text[i + 3]));
            out.push_back(static_cast<uint8_t>(high << 4 | low));
            i += 4;
            continue;
        }
        out.push_back(static_cast<uint8_t>(text[i]));
        ++i;
    }
    return out;
}

std::vector<uint8_t> TerminateCommand(std::vector<uint8_t> bytes, int termination)
{
    switch (termination) {
    case TERMINATION_CRLF:
        bytes.push_back(0x0D);
        bytes.push_back(0x0A);
        break;
    case TERMINATION_NUL:
        bytes.push_back(0x00);
        break;
    case TERMINATION_STX_ETX:
        bytes.insert(bytes.begin(), 0x02);
        bytes.push_back(0x03);
        break;
    default:
        break;
    }
    return bytes;
}
