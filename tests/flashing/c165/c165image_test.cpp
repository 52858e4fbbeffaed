// What the C165 run sends of an image: the sectors it erases, the blocks of the fast
// mode and the words of the word mode.
#include "c165image.h"
#include "hextext.h"

#include <gtest/gtest.h>

#include <set>

namespace {

HexImage imageOf(const std::string& text)
{
    HexProblem problem;
    auto image = ParseHexText(text, C165HexLimits(), &problem);
    EXPECT_TRUE(image) << problem.text;
    return image ? *image : HexImage{};
}

std::string lines(std::initializer_list<std::string> l)
{
    std::string text;
    for (const auto& s : l)
        text += s + "\n";
    return text;
}

std::set<int> usedSectors()
{
    std::set<int> s;
    for (int i = 0; i < kC165SectorCount; ++i)
        if (g_SectorUsed[i] == 1) s.insert(i);
    return s;
}

struct SectorCase {
    const char* name;
    HexPieces pieces;
    std::set<int> sectors;
};

void PrintTo(const SectorCase& c, std::ostream* os)
{
    *os << c.name;
}

class Sectors : public ::testing::TestWithParam<SectorCase> {};

// Every sector that holds a byte of the image is erased, and no other.
TEST_P(Sectors, EveryTouchedSectorIsMarked)
{
    const SectorCase& c = GetParam();
    g_BytesProgrammed = 99;
    ScanHexSectors(imageOf(HexFileFor(c.pieces, 32)));
    EXPECT_EQ(usedSectors(), c.sectors);
    size_t total = 0;
    for (const auto& p : c.pieces)
        total += p.second.size();
    EXPECT_EQ(g_HexByteTotal, total);
    EXPECT_EQ(g_BytesProgrammed, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sectors,
    ::testing::Values(SectorCase{"inside_sector_0", {{0x3FE0, Pattern(32, 1)}}, {0}},
                      SectorCase{"record_crossing_0x4000", {{0x3FF0, Pattern(32, 1)}}, {0, 1}},
                      SectorCase{"record_crossing_0x10000", {{0xFFF0, Pattern(32, 1)}}, {3, 4}},
                      SectorCase{
                          "sectors_0_and_4", {{0x0000, Pattern(4, 1)}, {0x10000, Pattern(4, 2)}}, {0, 4}},
                      SectorCase{"every_sector_start",
                                 {{0x00000, {1}},
                                  {0x04000, {1}},
                                  {0x06000, {1}},
                                  {0x08000, {1}},
                                  {0x10000, {1}},
                                  {0x20000, {1}},
                                  {0x30000, {1}},
                                  {0x40000, {1}},
                                  {0x50000, {1}},
                                  {0x60000, {1}},
                                  {0x70000, {1}}},
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      SectorCase{"last_bytes_of_the_flash", {{0x7FFF0, Pattern(16, 1)}}, {10}},
                      SectorCase{"one_byte_before_sector_3", {{0x7FFF, {1}}}, {2}}),
    [](const auto& p) { return std::string(p.param.name); });

std::vector<uint8_t> blockData(const HexBlock& b)
{
    return {b.data(), b.data() + b.count()};
}

TEST(FastModeBlocks, SixteenRecordsFillOneBlockTheSeventeenthStartsTheNext)
{
    const auto data = Pattern(17 * 16, 5);
    LoadHexBlocks(imageOf(HexFileFor({{0x2000, data}}, 16)));
    ASSERT_EQ(g_HexBlockCount, 2u);
    ASSERT_EQ(g_HexBlocks.size(), 2u);
    // Address bytes low first, count byte 0 for a full block.
    EXPECT_EQ(std::vector<uint8_t>(g_HexBlocks[0].bytes.begin(), g_HexBlocks[0].bytes.begin() + 5),
              (std::vector<uint8_t>{0x00, 0x20, 0x00, 0x00, 0x00}));
    EXPECT_EQ(g_HexBlocks[0].count(), 256u);
    EXPECT_EQ(blockData(g_HexBlocks[0]), std::vector<uint8_t>(data.begin(), data.begin() + 256));
    EXPECT_EQ(g_HexBlocks[1].address(), 0x2100u);
    EXPECT_EQ(g_HexBlocks[1].bytes[4], 16);
    EXPECT_EQ(blockData(g_HexBlocks[1]), std::vector<uint8_t>(data.begin() + 256, data.end()));
}

TEST(FastModeBlocks, AFullBlockThenADistantRecordLeavesNoEmptyBlock)
{
    LoadHexBlocks(imageOf(HexFileFor({{0x1000, Pattern(256, 1)}, {0x54320, Pattern(8, 2)}})));
    ASSERT_EQ(g_HexBlockCount, 2u);
    EXPECT_EQ(g_HexBlocks[0].count(), 256u);
    EXPECT_EQ(g_HexBlocks[1].address(), 0x54320u);
    EXPECT_EQ(blockData(g_HexBlocks[1]), Pattern(8, 2));
}

TEST(FastModeBlocks, AnOddRecordIsPaddedOnlyInARealGap)
{
    // 5 bytes, then a record right after them: the sixth byte is the next record's first.
    LoadHexBlocks(imageOf(lines({HexData(0x100, {1, 2, 3, 4, 5}), HexData(0x105, {6, 7, 8}), HexEnd()})));
    ASSERT_EQ(g_HexBlockCount, 1u);
    EXPECT_EQ(blockData(g_HexBlocks[0]), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // 5 bytes with nothing after them: one byte of the erased value completes the word.
    LoadHexBlocks(imageOf(lines({HexData(0x100, {1, 2, 3, 4, 5}), HexData(0x200, {9, 9}), HexEnd()})));
    ASSERT_EQ(g_HexBlockCount, 2u);
    EXPECT_EQ(blockData(g_HexBlocks[0]), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xFF}));
    EXPECT_EQ(g_HexBlocks[1].address(), 0x200u);
}

TEST(FastModeBlocks, DataFromAnOddAddressStartsOnTheWordBefore)
{
    // The pad byte before the data and the one between two runs lie in gaps.
    LoadHexBlocks(imageOf(lines({HexData(0x101, {1, 2}), HexData(0x104, {3}), HexEnd()})));
    ASSERT_EQ(g_HexBlockCount, 1u);
    EXPECT_EQ(g_HexBlocks[0].address(), 0x100u);
    EXPECT_EQ(blockData(g_HexBlocks[0]), (std::vector<uint8_t>{0xFF, 1, 2, 0xFF, 3, 0xFF}));
}

TEST(FastModeBlocks, ANewLoadReplacesTheLastOne)
{
    LoadHexBlocks(imageOf(HexFileFor({{0x4000, Pattern(1000, 1)}})));
    LoadHexBlocks(imageOf(HexFileFor({{0x0000, Pattern(2, 7)}})));
    ASSERT_EQ(g_HexBlockCount, 1u);
    EXPECT_EQ(g_HexBlocks[0].address(), 0u);
    EXPECT_EQ(blockData(g_HexBlocks[0]), Pattern(2, 7));
}

TEST(WordModeWords, AWordTwoRecordsShareGoesOnceWithBothRecordsBytes)
{
    const HexImage image =
        imageOf(lines({HexData(0x100, {1, 2, 3}), HexData(0x103, {4}), HexData(0x201, {5, 6}),
                       HexData(0x300, {}), HexData(0x407, {7, 8}), HexData(0x404, {9, 10, 11}), HexEnd()}));
    const auto w = C165WordFrames(image);
    ASSERT_EQ(w.size(), 5u); // a record without data sends nothing
    // 3 bytes: the second word ends with the next record's byte, not a checksum.
    EXPECT_EQ(w[0].address, 0x100u);
    EXPECT_EQ(w[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(w[0].recordBytes, 3u);
    // Its only word went with the record before it.
    EXPECT_TRUE(w[1].bytes.empty());
    EXPECT_EQ(w[1].recordBytes, 1u);
    // Nothing around it: the bytes of its words that no record gives stay erased.
    EXPECT_EQ(w[2].address, 0x200u);
    EXPECT_EQ(w[2].bytes, (std::vector<uint8_t>{0xFF, 5, 6, 0xFF}));
    // The first in the file takes the shared word, whichever lies lower.
    EXPECT_EQ(w[3].address, 0x406u);
    EXPECT_EQ(w[3].bytes, (std::vector<uint8_t>{11, 7, 8, 0xFF}));
    EXPECT_EQ(w[4].address, 0x404u);
    EXPECT_EQ(w[4].bytes, (std::vector<uint8_t>{9, 10}));
}

} // namespace
