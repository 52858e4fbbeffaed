/*
 * Checks the byte codecs of the parameter exchange: decoding register records from a board's
 * block, folding the shared-line form (one character per nibble) into that plain block, packing
 * speeds and flags into bytes that keep bit 7 set, building Set commands in their decimal, raw and
 * short forms, reading counters and leading decimals, and parsing and ordering release dates.
 * FoldNibbleRecords works in place and returns the plain length, and SixteenRecords then hands
 * that same buffer and length to DecodeParameterRecords, so the two are tested as a pair. Every
 * test builds its own buffers and shares no state.
 */
#include "parametercodecs.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Records begin at offset 2. Each is an id byte followed by a big-endian value, so 0x01 0x02 gives
// 258, and decoding stops at the 0x00 id.
TEST(ParameterRecords, PlainBlockGivesEachCompleteRecord)
{
    // Two header bytes, E0 = 258, E5 = 0, closing id.
    const Bytes block{'F', 'C', 0xE0, 0x01, 0x02, 0xE5, 0x00, 0x00, 0x00};
    const auto records = DecodeParameterRecords(block.data(), static_cast<uint32_t>(block.size()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, 0xE0);
    EXPECT_EQ(records[0].value(), 258);
    EXPECT_EQ(records[1].id, 0xE5);
    EXPECT_EQ(records[1].value(), 0);
}

TEST(ParameterRecords, IncompleteTailIsNotARecord)
{
    // E1 has only one of its two value bytes, so only E0 is returned.
    const Bytes block{'F', 'C', 0xE0, 0x01, 0x02, 0xE1, 0x05};
    const auto records = DecodeParameterRecords(block.data(), static_cast<uint32_t>(block.size()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 0xE0);
}

struct FoldCase {
    const char* name;
    Bytes wire;
    uint32_t plainLength;
    Bytes plainRecords; // from offset 2
};

class NibbleFold : public testing::TestWithParam<FoldCase> {};

TEST_P(NibbleFold, FoldsToThePlainBlock)
{
    const auto& c = GetParam();
    Bytes buffer = c.wire;
    // Only the reply's own length is passed, so any read past it would bring 0xEE into the
    // compared bytes.
    buffer.resize(532, 0xEE); // stale bytes behind the reply must not leak in
    const uint32_t length = FoldNibbleRecords(buffer.data(), static_cast<uint32_t>(c.wire.size()));
    EXPECT_EQ(length, c.plainLength);
    EXPECT_EQ(Bytes(buffer.begin() + 2, buffer.begin() + 2 + static_cast<long>(c.plainRecords.size())),
              c.plainRecords);
}

// Each record of an id plus four characters folds to the id plus two bytes built from the
// characters' low nibbles. OneRecord gives 2 + 3 + 1 = 6, Empty gives 3 and TwoRecords gives 2 + 3
// + 3 + 1 = 9. The zeros expected after the closing id show that the fold clears the bytes left
// behind it.
INSTANTIATE_TEST_SUITE_P(Cases, NibbleFold,
                         testing::Values(
                             // E1 with nibbles 0, 5, A, F: 1455; closing id folds to offset 5.
                             FoldCase{"OneRecord",
                                      {'F', 'C', 0xE1, 0x30, 0x35, 0x3A, 0x3F, 0x00},
                                      6,
                                      {0xE1, 0x05, 0xAF, 0x00, 0x00, 0x00}},
                             FoldCase{"Empty", {'F', 'C', 0x00}, 3, {0x00, 0x00, 0x00}},
                             FoldCase{
                                 "TwoRecords",
                                 {'F', 'C', 0xE0, 0x31, 0x32, 0x33, 0x34, 0xD7, 0x3F, 0x3E, 0x30, 0x31, 0x00},
                                 9,
                                 {0xE0, 0x12, 0x34, 0xD7, 0xFE, 0x01, 0x00, 0x00, 0x00}}),
                         [](const testing::TestParamInfo<FoldCase>& p) { return std::string(p.param.name); });

// 2 header bytes + 16 × 5 + a closing byte = 83 on the wire; 2 + 16 × 3 + 1 = 51 folded. Record 15
// has chars (15 + k) % 16 = F, 0, 1, 2, hence 0xF012.
TEST(NibbleFold, SixteenRecordsGiveFiftyOneBytes)
{
    Bytes wire{'F', 'B'};
    for (int i = 0; i < 16; ++i) {
        wire.push_back(static_cast<uint8_t>(0xD0 + i));
        for (int k = 0; k < 4; ++k)
            wire.push_back(static_cast<uint8_t>(0x30 + (i + k) % 16));
    }
    wire.push_back(0);
    ASSERT_EQ(wire.size(), 83u);
    EXPECT_EQ(FoldNibbleRecords(wire.data(), 83), 51u);
    const auto records = DecodeParameterRecords(wire.data(), 51);
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[15].id, 0xDF);
    EXPECT_EQ(records[15].value(), 0xF012);
}

// The low five bits hold the speed modulo 32 under bit 7, and 0 goes out as 1. So 45 → 13 → 0x8D,
// 32 → 0x80 (shown as 0) and 0 → 0x81.
TEST(SpeedByteCodec, PartsCases)
{
    struct Row {
        uint32_t speed;
        uint8_t byte;
        uint32_t shown;
    };
    for (const Row& r :
         {Row{0, 0x81, 1}, Row{6, 0x86, 6}, Row{31, 0x9F, 31}, Row{32, 0x80, 0}, Row{45, 0x8D, 13}}) {
        SCOPED_TRACE(r.speed);
        EXPECT_EQ(SpeedByte(r.speed), r.byte);
        EXPECT_EQ(SpeedSent(r.speed), r.shown);
        EXPECT_EQ(SpeedFromByte(r.byte), r.shown == 0 ? 0u : r.shown);
    }
}

TEST(FlagByteCodec, FlagsOneAndSevenAndBitSevenIgnoredOnReading)
{
    // Bit i is set when element i is exactly 1, and bit 7 always: elements 0 and 6 give 0x01 |
    // 0x40 | 0x80 = 0xC1.
    const uint32_t flags[7] = {1, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(FlagByte(flags, 7), 0xC1);
    // Only exactly 1 counts as set.
    const uint32_t odd[7] = {2, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(FlagByte(odd, 7), 0x82);
    uint32_t back[7] = {1, 1, 1, 1, 1, 1, 1};
    // Every element is overwritten with 0 or 1 from its bit, which is why the all-ones array comes
    // back as 1,0,0,0,0,0,1.
    FlagsFromByte(0x41, back, 7);
    EXPECT_EQ(std::vector<uint32_t>(back, back + 7), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 1}));
    // Even with no flags counted, the byte still carries bit 7.
    EXPECT_GE(FlagByte(back, 0), 0x80);
}

TEST(SetCommands, DecimalLayoutAndItsBoundary)
{
    // Two-character name, five zero-padded decimal digits, NUL. Values from 100000 up, or a name
    // that is not two characters, give nullopt.
    EXPECT_EQ(*DecimalSetCommand("E3", 250), (Bytes{'E', '3', '0', '0', '2', '5', '0', 0}));
    EXPECT_EQ(*DecimalSetCommand("DF", 7), (Bytes{'D', 'F', '0', '0', '0', '0', '7', 0}));
    EXPECT_EQ(*DecimalSetCommand("E0", 99999), (Bytes{'E', '0', '9', '9', '9', '9', '9', 0}));
    EXPECT_FALSE(DecimalSetCommand("E0", 100000).has_value());
    EXPECT_FALSE(DecimalSetCommand("E", 1).has_value());
}

TEST(SetCommands, BytePairLayout)
{
    // The two bytes go out raw between the name and the NUL; RegisterName gives two uppercase hex
    // digits.
    EXPECT_EQ(BytePairSetCommand("D1", 0x83, 0x90), (Bytes{'D', '1', 0x83, 0x90, 0}));
    EXPECT_EQ(RegisterName(0xD5), "D5");
    EXPECT_EQ(RegisterName(0xE3), "E3");
}

TEST(CounterCodec, PlainAndFoldedReplies)
{
    // The four bytes after "FA" are little-endian: 0x10 0x27 is 0x2710 = 10000.
    const Bytes plain{'F', 'A', 0x10, 0x27, 0x00, 0x00, 0x00};
    EXPECT_EQ(CounterFromReply(plain.data()), 10000u);
    // Eight characters whose low nibbles pair up high nibble first (1 and 0 → 0x10, 2 and 7 →
    // 0x27) fold in place to the same plain counter.
    Bytes shared{'F', 'A', 0x31, 0x30, 0x32, 0x37, 0x30, 0x30, 0x30, 0x30, 0x00};
    FoldCounterReply(shared.data());
    EXPECT_EQ(CounterFromReply(shared.data()), 10000u);
    const Bytes high{'F', 'A', 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(CounterFromReply(high.data()), 0xFFFFFFFFu);
}

TEST(LeadingDecimalText, BlanksSignDigitsAndBounds)
{
    auto parse = [](const std::string& s) {
        return LeadingDecimal(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()));
    };
    // Leading blanks and one '+' are skipped, digits are read until the first non-digit, and text
    // with no digits gives nullopt.
    EXPECT_EQ(parse("  123456"), 123456);
    EXPECT_EQ(parse("+42x"), 42);
    EXPECT_EQ(parse("123\n"), 123);
    EXPECT_FALSE(parse("").has_value());
    EXPECT_FALSE(parse("abc").has_value());
    // Only the counted bytes are looked at.
    EXPECT_EQ(LeadingDecimal(reinterpret_cast<const uint8_t*>("12345"), 2), 12);
}

// --- The earlier controllers' forms ----------------------------------------------------

TEST(StepperSpeedPairCodec, PackingReadingAndTheLineFeed)
{
    struct Row {
        StepperSpeeds speeds;
        uint8_t first, second; // as packed, before any line-feed replacement
    };
    // In these rows speed1 fills the second byte's low five bits and speed3's low three bits its
    // top three, while the first byte holds bit 7, speed2 and the rest of speed3. So {12,9,7} →
    // 0x89, 0xEC and {10,1,8} → 0xA1, 0x0A.
    for (const Row& r :
         {Row{{10, 5, 1}, 0x85, 0x2A}, Row{{10, 1, 8}, 0xA1, 0x0A}, Row{{31, 31, 31}, 0xFF, 0xFF},
          Row{{12, 9, 7}, 0x89, 0xEC}, Row{{1, 1, 0}, 0x81, 0x01}}) {
        SCOPED_TRACE(r.speeds.speed1 * 10000 + r.speeds.speed2 * 100 + r.speeds.speed3);
        const SpeedPairBytes b = StepperSpeedPair(r.speeds);
        EXPECT_EQ(b.first, r.first);
        EXPECT_EQ(b.second, r.second);
        // The board returns the first byte as the record's high byte.
        const StepperSpeeds back = StepperSpeedsFromRecord(b.first, b.second);
        EXPECT_EQ(back.speed1, r.speeds.speed1);
        EXPECT_EQ(back.speed2, r.speeds.speed2);
        EXPECT_EQ(back.speed3, r.speeds.speed3);
    }
    // A second byte that would be a line feed goes out otherwise; other bytes as they are.
    EXPECT_EQ(ReplaceLineFeed(0x0A, LineFeedRule::ByThirdSpeed, true), 0x2A);
    EXPECT_EQ(ReplaceLineFeed(0x0A, LineFeedRule::ByThirdSpeed, false), 0x8A);
    EXPECT_EQ(ReplaceLineFeed(0x0A, LineFeedRule::Always8A, true), 0x8A);
    EXPECT_EQ(ReplaceLineFeed(0x0A, LineFeedRule::Unchanged, true), 0x0A);
    EXPECT_EQ(ReplaceLineFeed(0x2A, LineFeedRule::ByThirdSpeed, false), 0x2A);
}

TEST(ShortForms, TwoDigitsRawWordsAndNibbleWords)
{
    // The count gives the number of zero-padded digits; a value needing more digits than that
    // gives nullopt.
    EXPECT_EQ(*ShortSetCommand("E7", 7, 2), (Bytes{'E', '7', '0', '7', 0}));
    EXPECT_EQ(*ShortSetCommand("E8", 99, 2), (Bytes{'E', '8', '9', '9', 0}));
    EXPECT_EQ(*ShortSetCommand("F5", 1, 1), (Bytes{'F', '5', '1', 0}));
    EXPECT_FALSE(ShortSetCommand("E7", 100, 2).has_value());
    EXPECT_FALSE(ShortSetCommand("F5", 10, 1).has_value());
    // The digits come back as the low nibbles of the record's bytes.
    EXPECT_EQ(TwoDigitsFromRecord('1', '2'), 12u);
    EXPECT_EQ(TwoDigitsFromRecord('0', '7'), 7u);
    // The raw word is big-endian: 300 → 0x01, 0x2C.
    EXPECT_EQ(RawWordCommand("E0", 300), (Bytes{'E', '0', 0x01, 0x2C, 0}));
    const uint8_t chars[4] = {'0', '1', ':', '?'}; // low nibbles 0, 1, A, F
    EXPECT_EQ(NibbleWord(chars), 0x01AF);
}

TEST(ReleaseDates, PlaceShiftAndMalformedDates)
{
    struct Row {
        const char* text;
        DateForm form;
        std::optional<ReleaseDate> date;
    };
    const auto shift = DateForm::ShiftAfterLongMinor;
    const auto fixed = DateForm::Fixed;
    // The date sits at fixed places after " - " as DD.MM.YYYY. ShiftAfterLongMinor moves it one
    // place on for a three-digit minor version, which Fixed rejects. Short text, wrong separators,
    // day 0, day 32, month 13 and non-digits all give nullopt.
    for (const Row& r : {
             Row{"03.10 - 12.11.2013 Card Feeder", fixed, ReleaseDate{12, 11, 2013}},
             Row{"03.10 - 12.11.2013 Card Feeder", shift, ReleaseDate{12, 11, 2013}},
             // A three-digit minor version moves the date one place on.
             Row{"03.100 - 13.11.2013 Affixer", shift, ReleaseDate{13, 11, 2013}},
             Row{"03.100 - 13.11.2013 Affixer", fixed, std::nullopt},
             Row{"03.10 - 01.01.2013", shift, ReleaseDate{1, 1, 2013}},
             Row{"03.10 - 01.01.201", shift, std::nullopt}, // too short
             Row{"", shift, std::nullopt},
             Row{"03.10 - 1.1.2013 xx", shift, std::nullopt}, // not at its places
             Row{"03.10 - 12-11-2013", shift, std::nullopt},
             Row{"03.10 - 32.11.2013", shift, std::nullopt},
             Row{"03.10 - 12.13.2013", shift, std::nullopt},
             Row{"03.10 - 00.11.2013", shift, std::nullopt},
             Row{"03.10 - 1a.11.2013", shift, std::nullopt},
         }) {
        SCOPED_TRACE(r.text);
        const auto date = ParseReleaseDate(r.text, r.form);
        ASSERT_EQ(date.has_value(), r.date.has_value());
        // The ASSERT has already matched presence, so a row expecting nullopt has nothing more to
        // compare.
        if (!date) continue;
        EXPECT_EQ(date->day, r.date->day);
        EXPECT_EQ(date->month, r.date->month);
        EXPECT_EQ(date->year, r.date->year);
    }
}

TEST(ReleaseDates, LaterByYearThenMonthThenDay)
{
    const ReleaseDate limit{12, 11, 2013};
    // The comparison is strict, so an equal date is not later. The year decides first, then the
    // month, so 1.12.2013 counts as later although its day is smaller.
    EXPECT_FALSE(DateAfter({12, 11, 2013}, limit));
    EXPECT_TRUE(DateAfter({13, 11, 2013}, limit));
    EXPECT_TRUE(DateAfter({1, 12, 2013}, limit));
    EXPECT_TRUE(DateAfter({1, 1, 2014}, limit));
    EXPECT_FALSE(DateAfter({31, 10, 2013}, limit));
    EXPECT_FALSE(DateAfter({31, 12, 2012}, limit));
}
