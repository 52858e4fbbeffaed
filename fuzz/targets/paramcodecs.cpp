// The parameter block decoders: plain records, the shared line's nibble groups, the
// counter reply and leading decimal numbers; the earlier controllers' release dates and
// register forms. Every buffer is exactly as large as the caller's contract says, so a
// byte touched beyond it is caught.
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "parametercodecs.h"

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<uint8_t[]> heapCopy(const std::vector<uint8_t>& bytes, size_t capacity)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[capacity ? capacity : 1]);
    std::memset(copy.get(), 0xA5, capacity);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), std::min(capacity, bytes.size()));
    return copy;
}

void plainRecords(const std::vector<uint8_t>& block)
{
    const auto bytes = heapCopy(block, block.size());
    const uint32_t length = static_cast<uint32_t>(block.size());
    const auto records = DecodeParameterRecords(bytes.get(), length);
    FUZZ_CHECK(records.size() <= (length > 2 ? (length - 2) / 3 : 0));
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t o = 2 + 3 * i;
        FUZZ_CHECK(records[i].id == block[o] && records[i].high == block[o + 1] &&
                   records[i].low == block[o + 2]);
        FUZZ_CHECK(records[i].value() == block[o + 1] * 256 + block[o + 2]);
        // Only the first record may carry id 0; a later zero closes the block.
        FUZZ_CHECK(i == 0 || records[i].id != 0);
    }
    // The walk stops at the closing id or at the last complete record, nowhere else.
    const size_t next = 2 + 3 * records.size();
    FUZZ_CHECK(next + 2 >= length || (records.size() > 0 && block[next] == 0));
}

void nibbleGroups(const std::vector<uint8_t>& reply)
{
    const uint32_t n = static_cast<uint32_t>(reply.size());
    // The fold writes the closing record's two value bytes behind the last group.
    const auto bytes = heapCopy(reply, n + 2);
    const uint32_t plain = FoldNibbleRecords(bytes.get(), n);
    if (n < 3) {
        FUZZ_CHECK(plain == 0);
        return;
    }
    const uint32_t groups = (n - 3) / 5 + 1;
    FUZZ_CHECK(plain == groups * 3);
    FUZZ_CHECK(std::memcmp(bytes.get(), reply.data(), 2) == 0); // the header stays
    for (uint32_t g = 0; 2 + 5 * g + 4 < n; ++g) {
        const uint8_t* group = reply.data() + 2 + 5 * g;
        const uint8_t* record = bytes.get() + 2 + 3 * g;
        FUZZ_CHECK(record[0] == group[0]);
        FUZZ_CHECK(record[1] == static_cast<uint8_t>(group[1] << 4 | (group[2] & 0x0F)));
        FUZZ_CHECK(record[2] == static_cast<uint8_t>(group[3] << 4 | (group[4] & 0x0F)));
    }
}

void counterReply(const std::vector<uint8_t>& reply)
{
    if (reply.size() < 11) return;
    const auto bytes = heapCopy(reply, 11);
    FoldCounterReply(bytes.get());
    FUZZ_CHECK(bytes[6] == 0);
    uint32_t expected = 0;
    for (int i = 3; i >= 0; --i)
        expected = expected << 8 | static_cast<uint8_t>(reply[2 + 2 * i] << 4 | (reply[3 + 2 * i] & 0x0F));
    FUZZ_CHECK(CounterFromReply(bytes.get()) == expected);
}

void leadingDecimal(const std::vector<uint8_t>& text)
{
    const auto bytes = heapCopy(text, text.size());
    const auto value = LeadingDecimal(bytes.get(), static_cast<uint32_t>(text.size()));
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const bool digit = i < text.size() && text[i] >= '0' && text[i] <= '9';
    FUZZ_CHECK(value.has_value() == digit);
    if (value) FUZZ_CHECK(*value >= 0 && *value <= 0xFFFFFFFFll);
}

void releaseDate(const std::vector<uint8_t>& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    for (DateForm form : {DateForm::Fixed, DateForm::ShiftAfterLongMinor}) {
        const auto date = ParseReleaseDate(text, form);
        if (!date) continue;
        FUZZ_CHECK(date->day >= 1 && date->day <= 31 && date->month >= 1 && date->month <= 12);
        FUZZ_CHECK(date->year <= 9999);
        // The date stands at its place, day first.
        const size_t at = form == DateForm::ShiftAfterLongMinor && text[5] != ' ' ? 9 : 8;
        FUZZ_CHECK(text.size() >= at + 10 && text[at + 2] == '.' && text[at + 5] == '.');
        FUZZ_CHECK(static_cast<unsigned>(text[at] - '0') * 10 + static_cast<unsigned>(text[at + 1] - '0') ==
                   date->day);
        FUZZ_CHECK(!DateAfter(*date, *date));
    }
}

void speedPair(uint8_t a, uint8_t b, uint8_t c)
{
    const StepperSpeeds speeds{a & 0x1Fu, b & 0x1Fu, c & 0x1Fu};
    const SpeedPairBytes bytes = StepperSpeedPair(speeds);
    FUZZ_CHECK(bytes.first & 0x80);
    const StepperSpeeds back = StepperSpeedsFromRecord(bytes.first, bytes.second);
    FUZZ_CHECK(back.speed1 == speeds.speed1 && back.speed2 == speeds.speed2 && back.speed3 == speeds.speed3);
    for (LineFeedRule rule : {LineFeedRule::ByThirdSpeed, LineFeedRule::Always8A}) {
        const uint8_t sent = ReplaceLineFeed(bytes.second, rule, (a & 0x80) != 0);
        FUZZ_CHECK(sent != 0x0A);
        // Only a line feed is replaced, and the replacement keeps speed 1.
        FUZZ_CHECK(sent == bytes.second || (sent & 0x1F) == (bytes.second & 0x1F));
    }
    const auto two = ShortSetCommand("E7", a, 2);
    FUZZ_CHECK(two.has_value() == (a <= 99));
    if (two) FUZZ_CHECK(two->size() == 5 && TwoDigitsFromRecord((*two)[2], (*two)[3]) == a);
}

} // namespace

QUORVEL_FUZZ_TARGET(paramcodecs)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t high = in.byte();
    in.byte(); // kept so the seeds keep their layout
    const std::vector<uint8_t> bytes = in.rest();
    plainRecords(bytes);
    nibbleGroups(bytes);
    counterReply(bytes);
    leadingDecimal(bytes);
    releaseDate(bytes);
    speedPair(high, bytes.empty() ? 0 : bytes[0], bytes.size() < 2 ? 0 : bytes[1]);
    FUZZ_CHECK(RegisterName(high).size() == 2);
}
