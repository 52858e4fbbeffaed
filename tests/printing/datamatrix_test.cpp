/*
 * Checks square ECC 200 Data Matrix support. DataMatrixSymbolSize picks the smallest square edge
 * whose capacity holds a given text length. EncodeDataMatrix builds an edge-by-edge module grid,
 * or returns nothing when text or size cannot be encoded. Both are checked against the kSteps
 * table, with texts made by asciiText.
 */
#include "datamatrix.h"

#include <gtest/gtest.h>

namespace {

// The square ECC 200 steps: edge in modules and the longest text (one codeword per
// character) that the edge holds.
struct Step {
    int edge, longest;
};
constexpr Step kSteps[] = {
    {10, 3},   {12, 5},   {14, 8},   {16, 12},  {18, 18},   {20, 22},    {22, 30},    {24, 36},
    {26, 44},  {32, 62},  {36, 86},  {40, 114}, {44, 144},  {48, 174},   {52, 204},   {64, 280},
    {72, 368}, {80, 456}, {88, 576}, {96, 696}, {104, 816}, {120, 1050}, {132, 1304}, {144, 1558},
};

// Repeats an eight-character pattern of printable characters below 128, cut to the requested
// length.
std::string asciiText(int length)
{
    const std::string pattern = "a1!Zq-7 ";
    std::string text;
    for (int i = 0; i < length; ++i)
        text += pattern[static_cast<size_t>(i) % pattern.size()];
    return text;
}

TEST(DataMatrixSymbolSize, EachStepEndsAtItsCapacity)
{
    EXPECT_EQ(DataMatrixSymbolSize(0), 10);
    EXPECT_EQ(DataMatrixSymbolSize(1), 10);
    // The loop stops one step short because the last edge has no next edge. 1304 plus one still
    // gives 144, as the check below confirms.
    for (size_t i = 0; i + 1 < std::size(kSteps); ++i) {
        EXPECT_EQ(DataMatrixSymbolSize(kSteps[i].longest), kSteps[i].edge);
        EXPECT_EQ(DataMatrixSymbolSize(kSteps[i].longest + 1), kSteps[i + 1].edge) << kSteps[i].longest + 1;
    }
    EXPECT_EQ(DataMatrixSymbolSize(1305), 144);
    // Sizing never goes past 144; whether the text fits is left to the encoder.
    EXPECT_EQ(DataMatrixSymbolSize(100000), 144);
}

TEST(DataMatrixEncoder, EveryStepHoldsTheTextTheRuleGivesIt)
{
    for (const Step& s : kSteps) {
        const auto modules = EncodeDataMatrix(asciiText(s.longest), s.edge);
        ASSERT_TRUE(modules) << s.edge;
        EXPECT_EQ(modules->size, s.edge);
        EXPECT_EQ(modules->dark.size(), static_cast<size_t>(s.edge * s.edge));
    }
}

TEST(DataMatrixEncoder, SymbolCarriesTheFinderPattern)
{
    // at takes row then column. The left column and bottom row are solid. The top row alternates
    // starting dark at column 0, and the right column alternates ending dark at row 11.
    const auto m = EncodeDataMatrix("00001", 12);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->size, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(m->at(i, 0)) << "left edge, row " << i;
        EXPECT_TRUE(m->at(11, i)) << "bottom edge, column " << i;
        EXPECT_EQ(m->at(0, i), i % 2 == 0) << "top edge, column " << i;
        EXPECT_EQ(m->at(i, 11), i % 2 == 1) << "right edge, row " << i;
    }
}

TEST(DataMatrixEncoder, GivesNothingWhereNoSymbolCanBeMade)
{
    struct Row {
        const char* name;
        std::string text;
        int size;
    };
    const Row rows[] = {
        {"empty text", "", 10},
        {"no such size", "00001", 11},
        {"rectangular sizes are not square sizes", "00001", 8},
        {"characters above 127 take more room", "\xc4\xc4\xc4", 10},
        {"more than the largest symbol holds", std::string(1600, '\xc4'), 144},
    };
    for (const Row& r : rows)
        EXPECT_FALSE(EncodeDataMatrix(r.text, r.size)) << r.name;

    // The switch is process-wide, so the test turns it back on and checks encoding works again for
    // later tests.
    setDataMatrixEncoderEnabled(false);
    EXPECT_FALSE(EncodeDataMatrix("00001", 12)) << "encoder switched off";
    setDataMatrixEncoderEnabled(true);
    EXPECT_TRUE(EncodeDataMatrix("00001", 12));
}

} // namespace
