/*
 * Moves the dialog's control contents into ChipValues. Flags and choices are copied as they are.
 * Number and text fields go through helpers that show an exclamation box and return false, which
 * ends the taking at the first bad field. ParseUnsignedField is the strict parser behind them and
 * is also used by the eight-station run.
 */
#include "chipvalues.h"

#include "chipreplies.h"
#include "uiseams.h"

#include <cstdio>

namespace {

bool refuse(const std::string& text)
{
    ShowMessage(text, MsgIcon::Exclamation);
    return false;
}

bool takeUnsigned(const std::string& text, uint32_t low, uint32_t high, uint32_t* out)
{
    uint32_t value = 0;
    if (!ParseUnsignedField(text, &value)) return refuse("Enter a positive integer.");
    if (value < low || value > high) {
        char message[80];
        std::snprintf(message, sizeof message, "Enter an integer between %u and %u.", low, high);
        return refuse(message);
    }
    *out = value;
    return true;
}

// Only the length is checked here; the station count's range is checked by stationCountChanged and
// the eight-station run.
bool takeText(const std::string& text, size_t maxChars, std::string* out)
{
    if (text.size() > maxChars) {
        char message[80];
        std::snprintf(message, sizeof message, "Enter no more than %zu characters.", maxChars);
        return refuse(message);
    }
    *out = text;
    return true;
}

} // namespace

bool ParseUnsignedField(const std::string& text, uint32_t* value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    if (i == end) return false;
    // Example: " 42\t" trims to "42" and gives 42, while "4 2", "-1" and "4294967296" fail. The
    // 64-bit sum catches overflow digit by digit, before the cast.
    uint64_t v = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + static_cast<uint64_t>(text[i] - '0');
        if (v > 0xFFFFFFFFull) return false;
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

bool TakeChipValues(const ChipControlInput& in, ChipValues& v)
{
    v.action = in.action;
    v.chipSide = in.chipSide;
    if (!takeText(in.stationCount, 1, &v.stationCount)) return false;
    v.fastMode = in.fastMode;
    if (!takeUnsigned(in.feederNo, 0, 8, &v.feederNo)) return false;
    v.waitForCard = in.waitForCard;
    if (!takeUnsigned(in.contactOffset, 0, kMaxPositionOffset, &v.contactOffset)) return false;
    if (!takeUnsigned(in.contactlessOffset, 0, kMaxPositionOffset, &v.contactlessOffset)) return false;
    v.waitForOnlineFeeder = in.waitForOnlineFeeder;
    v.flipCard = in.flipCard;
    v.duplex = in.duplex;
    v.readAtrViaPcsc = in.readAtrViaPcsc;
    if (!takeUnsigned(in.contactDelay, 0, kMaxContactDelayMs, &v.contactDelayMs)) return false;
    return true;
}
