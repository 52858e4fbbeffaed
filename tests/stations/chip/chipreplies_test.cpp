// What the chip station test reads out of replies: the positions in a parameter block,
// a reader's result field, the ATR text and the reader list.
#include "chipreplies.h"
#include "smartcard.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::vector<uint8_t> block(std::initializer_list<std::array<uint8_t, 3>> records, bool closed = true)
{
    std::vector<uint8_t> b{'F', 'C'};
    for (const auto& r : records)
        b.insert(b.end(), r.begin(), r.end());
    if (closed) b.push_back(0);
    return b;
}

TEST(ChipPositions, TakenFromAWholeBlockOfMoreThanTwentyBytes)
{
    // 0x8123: sensor index 2, offset 291. 0x4050: sensor 1, offset 80.
    const auto full = block(
        {{0xE0, 0x81, 0x23}, {0xE1, 0, 0}, {0xE2, 0, 0}, {0xE3, 0, 0}, {0xE8, 0x40, 0x50}, {0xE9, 0, 0}});
    ASSERT_EQ(full.size(), 21u);
    const ChipPositions p = ParseChipPositions(full.data(), 21);
    ASSERT_TRUE(p.contact && p.contactless);
    EXPECT_EQ(p.contact->sensor, 2);
    EXPECT_EQ(p.contact->offset, 291u);
    EXPECT_EQ(p.contactless->sensor, 1);
    EXPECT_EQ(p.contactless->offset, 80u);
    EXPECT_EQ(ChipSensorName(p.contact->sensor), "Sensor 2 dark");

    // Twenty bytes are too few, whatever they hold.
    EXPECT_FALSE(ParseChipPositions(full.data(), 20).contact);
}

TEST(ChipPositions, TheWalkGoesOnPastIdZeroAndStopsBeforeAPartRecord)
{
    // A record with id 0 in the middle does not end the walk; the E8 after it counts.
    auto b =
        block({{0xE1, 1, 1}, {0x00, 0, 0}, {0xE2, 0, 0}, {0xE3, 0, 0}, {0xE4, 0, 0}, {0xE8, 0xC0, 0x07}});
    ChipPositions p = ParseChipPositions(b.data(), static_cast<uint32_t>(b.size()));
    ASSERT_TRUE(p.contactless);
    EXPECT_EQ(p.contactless->sensor, 3);
    EXPECT_EQ(p.contactless->offset, 7u);
    EXPECT_FALSE(p.contact);

    // A record cut off by the count is not read: "E0 81" without its low byte.
    b = block({{0xE1, 0, 0}, {0xE2, 0, 0}, {0xE3, 0, 0}, {0xE4, 0, 0}, {0xE5, 0, 0}, {0xE6, 0, 0}}, false);
    b.push_back(0xE0);
    b.push_back(0x81);
    p = ParseChipPositions(b.data(), static_cast<uint32_t>(b.size()));
    EXPECT_FALSE(p.contact);
}

struct ResultCase {
    const char* name;
    ChipReader reader;
    std::string reply;
    uint32_t status;
    std::string field;
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ReaderResult, FieldText)
{
    const ResultCase& c = GetParam();
    std::vector<uint8_t> reply(c.reply.begin(), c.reply.end());
    reply.push_back(0);
    EXPECT_EQ(ReaderResultText(c.reader, reply.data(), static_cast<uint32_t>(c.reply.size()), c.status),
              c.field);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderResult,
    ::testing::Values(
        ResultCase{"barcode_keeps_line_end", ChipReader::Barcode, "00 11234567890\r\n", 0, "1234567890\r\n"},
        ResultCase{"track_without_line_end", ChipReader::Track1, "00 11234567890\r\n", 0, "1234567890"},
        ResultCase{"track_ended_by_lf_only", ChipReader::Track3, "00 1AB\n", 0, "AB"},
        ResultCase{"seven_characters", ChipReader::Track2, "00 1X\r\n", 0, "X"},
        ResultCase{"six_characters_empty", ChipReader::Barcode, "00 1\r\n", 0, ""},
        ResultCase{"not_readable_barcode", ChipReader::Barcode, "12 1\r\n", 12, "Cannot Read Barcode !"},
        ResultCase{"not_readable_track1", ChipReader::Track1, "12 1\r\n", 12, "Cannot Read Track1 !"},
        ResultCase{"not_readable_track2", ChipReader::Track2, "12 1\r\n", 12, "Cannot Read Track 2 !"},
        ResultCase{"not_readable_track3", ChipReader::Track3, "12 1\r\n", 12, "Cannot Read Track3 !"},
        ResultCase{"other_status_empty", ChipReader::Track1, "29 1data\r\n", 29, ""},
        ResultCase{"timeout_marker_empty", ChipReader::Track1, "24", 24, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AtrText, TwoHexDigitsAndABlankPerByte)
{
    const uint8_t atr[] = {0x3B, 0x02, 0x14, 0x50};
    EXPECT_EQ(BytesToHexSpaced(atr, 4), "3B 02 14 50 ");
    const uint8_t high[] = {0x00, 0xAF, 0xFF};
    EXPECT_EQ(BytesToHexSpaced(high, 3), "00 AF FF ");
    EXPECT_EQ(BytesToHexSpaced(atr, 0), "");
}

TEST(ReaderList, NamesUpToTheEmptyEntryAndNeverBeyondTheLength)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(SplitReaderList("A\0B\0\0", 5), (Names{"A", "B"}));
    EXPECT_EQ(SplitReaderList("A\0B", 3), (Names{"A", "B"}));  // no closing zero bytes
    EXPECT_EQ(SplitReaderList("A\0\0B\0\0", 7), (Names{"A"})); // the empty name ends it
    EXPECT_EQ(SplitReaderList("ABC", 2), (Names{"AB"}));       // cut at the length
    EXPECT_EQ(SplitReaderList("\0", 1), Names{});
    EXPECT_EQ(SplitReaderList(nullptr, 4), Names{});
}

} // namespace
