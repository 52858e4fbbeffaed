// The XC800 tool's tables and frames: header and data blocks with their checksums, the
// controller names, the erase masks (and that the sectors they name hold every block the
// run sends), the break lengths, the image and the block plan.
#include "hextext.h"
#include "xc800image.h"
#include "xc800sim.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;

template <size_t N> Bytes bytes(const std::array<uint8_t, N>& a)
{
    return Bytes(a.begin(), a.end());
}

// ---------------------------------------------------------------------------------------
// Frames.

struct HeaderCase {
    const char* name;
    std::array<uint8_t, 8> frame;
    Bytes expected;
};

TEST(XC800Frames, HeaderBlocksCarryTheXorOfModeAndParameters)
{
    const HeaderCase cases[] = {
        {"identify", XC800HeaderBlock(kXC800Identify, {}), {0x00, 0x0A, 0, 0, 0, 0, 0, 0x0A}},
        {"run", XC800HeaderBlock(kXC800Run, {}), {0x00, 0x03, 0, 0, 0, 0, 0, 0x03}},
        {"erase_to_0x2000", XC800HeaderBlock(kXC800Erase, XC800EraseMasks(0x2000, true)),
         {0x00, 0x04, 0x07, 0x01, 0x00, 0x00, 0x00, 0x02}},
        {"erase_upper_area", XC800HeaderBlock(kXC800Erase, *XC800UpperEraseMasks(0x7D00, true)),
         {0x00, 0x04, 0x3F, 0x00, 0xFF, 0x03, 0x40, 0x04 ^ 0x3F ^ 0xFF ^ 0x03 ^ 0x40}},
        {"program_pflash", XC800ProgramHeader(0x1240, 64), {0x00, 0x02, 0x12, 0x40, 0x42, 0, 0, 0x02 ^ 0x12 ^ 0x40 ^ 0x42}},
        {"program_upper", XC800ProgramHeader(0x6020, 32), {0x00, 0x02, 0x60, 0x20, 0x22, 0, 0, 0x02 ^ 0x60 ^ 0x20 ^ 0x22}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes(c.frame), c.expected) << c.name;
}

TEST(XC800Frames, DataBlocksEndInTheXorOfTypeAndData)
{
    struct Case {
        Bytes data;
        uint8_t checksum;
    };
    Bytes ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint8_t>(i);
    Bytes single(32, 0);
    single[17] = 0xA5;
    const Case cases[] = {
        {Bytes(64, 0x00), 0x01},
        {Bytes(64, 0xFF), 0x01}, // an even number of equal bytes cancels out
        {Bytes(32, 0xFF), 0x01},
        {single, 0x01 ^ 0xA5},
        {ramp, 0x01}, // 0 ^ 1 ^ ... ^ 63 = 0
    };
    for (const auto& c : cases) {
        const Bytes block = XC800DataBlock(c.data.data(), c.data.size());
        ASSERT_EQ(block.size(), c.data.size() + 2);
        EXPECT_EQ(block.front(), 0x01);
        EXPECT_EQ(Bytes(block.begin() + 1, block.end() - 1), c.data);
        EXPECT_EQ(block.back(), c.checksum);
    }
    for (size_t n : {64u, 32u}) {
        const Bytes closing = XC800ClosingBlock(n);
        Bytes expected(n + 2, 0);
        expected.front() = expected.back() = 0x02;
        EXPECT_EQ(closing, expected) << n;
    }
}

// ---------------------------------------------------------------------------------------
// Controller names.

TEST(XC800Chips, NamesByTheirIdentificationBytes)
{
    const std::pair<uint32_t, std::optional<std::string>> cases[] = {
        {0x0B980163, "XC888 - 8FFA 5V AC"},   {0x09900102, "XC886CLM - 8FFA 5V AB"},
        {0x099D1562, "XC886 - 6FFA 5V AB"},   {0x0B951523, "XC888LM - 6FFA 5V AC"},
        {0x0B9D1543, "XC888C - 6FFA 5V AC"},  {0x0B980164, std::nullopt},
        {0x0A980163, std::nullopt},           {0x63019808, std::nullopt}, // bytes the other way round
        {0x00000000, std::nullopt},           {0xFFFFFFFF, std::nullopt},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(XC800ChipName(id), name) << std::hex << id;
}

// The table's rule: the first byte gives the step (0x09 AB, 0x0B AC), the middle bytes the
// flash (0x90 01 and 0x98 01 8FFA, 0x95 15 and 0x9D 15 6FFA) and the family (0x90/0x95 the
// low-power "L" parts), the last byte the variant and its low digit the controller (2 an
// XC886, 3 an XC888). Forty names in all, and no other byte pattern has one.
TEST(XC800Chips, EveryNameFollowsItsBytes)
{
    const std::map<uint32_t, std::string> lowPower = {{0x02, "CLM"}, {0x03, "CLM"}, {0x22, "LM"}, {0x23, "LM"}};
    const std::map<uint32_t, std::string> others = {{0x02, "CM"}, {0x03, "CM"}, {0x42, "C"},
                                                    {0x43, "C"},  {0x62, ""},   {0x63, ""}};
    std::set<std::string> names;
    for (uint32_t step : {0x09u, 0x0Bu})
        for (uint32_t middle : {0x9001u, 0x9515u, 0x9801u, 0x9D15u})
            for (uint32_t last = 0; last < 256; ++last) {
                const uint32_t id = step << 24 | middle << 8 | last;
                const auto& variants = (middle >> 8) == 0x90 || (middle >> 8) == 0x95 ? lowPower : others;
                const auto variant = variants.find(last);
                const auto name = XC800ChipName(id);
                ASSERT_EQ(name.has_value(), variant != variants.end()) << std::hex << id;
                if (!name) continue;
                const std::string expected = std::string(last % 16 == 2 ? "XC886" : "XC888") + variant->second +
                                             " - " + (middle == 0x9001 || middle == 0x9801 ? "8FFA" : "6FFA") +
                                             " 5V " + (step == 0x09 ? "AB" : "AC");
                EXPECT_EQ(*name, expected) << std::hex << id;
                names.insert(*name);
            }
    EXPECT_EQ(names.size(), 40u);
}

// ---------------------------------------------------------------------------------------
// Erase masks.

struct MaskCase {
    uint32_t end;
    bool identified;
    XC800Params first;
    std::optional<XC800Params> upper;
};

TEST(XC800EraseMasks, RowsByTheImageEnd)
{
    const MaskCase cases[] = {
        // XC886/XC888: three sectors per 8 KB bank.
        {0x0040, true, {0x01, 0, 0, 0, 0}, std::nullopt},
        {0x1DFF, true, {0x01, 0, 0, 0, 0}, std::nullopt},
        {0x1E00, true, {0x03, 0, 0, 0, 0}, std::nullopt},
        {0x1EFF, true, {0x03, 0, 0, 0, 0}, std::nullopt},
        {0x1F00, true, {0x07, 0, 0, 0, 0}, std::nullopt},
        {0x2000, true, {0x07, 0x01, 0, 0, 0}, std::nullopt},
        {0x3E00, true, {0x07, 0x03, 0, 0, 0}, std::nullopt},
        {0x3F00, true, {0x07, 0x07, 0, 0, 0}, std::nullopt},
        {0x4000, true, {0x07, 0x07, 0x01, 0, 0}, std::nullopt},
        {0x5E00, true, {0x07, 0x07, 0x03, 0, 0}, std::nullopt},
        {0x5EFF, true, {0x07, 0x07, 0x03, 0, 0}, std::nullopt},
        {0x5F00, true, {0x07, 0x07, 0x07, 0, 0}, std::nullopt},
        {0x5FFF, true, {0x07, 0x07, 0x07, 0, 0}, std::nullopt},
        // The area above 0x5FFF: a second header.
        {0x6000, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0x01, 0x00, 0x40}},
        {0x63FF, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0x01, 0x00, 0x40}},
        {0x6400, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0x03, 0x00, 0x40}},
        {0x6E7F, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0x7F, 0x00, 0x40}},
        {0x6E80, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0xFF, 0x00, 0x40}},
        {0x6F00, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0xFF, 0x01, 0x40}},
        {0x6F80, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x00, 0, 0xFF, 0x03, 0x40}},
        {0x7000, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x01, 0, 0xFF, 0x03, 0x40}},
        {0x7BFF, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x0F, 0, 0xFF, 0x03, 0x40}},
        {0x7DFF, true, {0x07, 0x07, 0x07, 0, 0}, XC800Params{0x3F, 0, 0xFF, 0x03, 0x40}},
        // XC866-4FFx: three sectors per 4 KB bank, never a second header.
        {0x0EFF, false, {0x01, 0, 0, 0, 0}, std::nullopt},
        {0x0F00, false, {0x03, 0, 0, 0, 0}, std::nullopt},
        {0x0F80, false, {0x07, 0, 0, 0, 0}, std::nullopt},
        {0x1000, false, {0x07, 0x01, 0, 0, 0}, std::nullopt},
        {0x1F7F, false, {0x07, 0x03, 0, 0, 0}, std::nullopt},
        {0x1F80, false, {0x07, 0x07, 0, 0, 0}, std::nullopt},
        {0x2000, false, {0x07, 0x07, 0x01, 0, 0}, std::nullopt},
        {0x2F00, false, {0x07, 0x07, 0x03, 0, 0}, std::nullopt},
        {0x2FFF, false, {0x07, 0x07, 0x07, 0, 0}, std::nullopt},
        {0x6000, false, {0x07, 0x07, 0x07, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XC800EraseMasks(c.end, c.identified), c.first) << std::hex << c.end << " " << c.identified;
        EXPECT_EQ(XC800UpperEraseMasks(c.end, c.identified), c.upper) << std::hex << c.end << " " << c.identified;
    }
}

// Whatever the image end, the sectors the masks name hold every block the run sends
// there, so no block lands on flash that was not erased.
TEST(XC800EraseMasks, CoverEveryBlockTheRunSends)
{
    for (bool identified : {true, false}) {
        const uint32_t limit = identified ? kXC888End : kXC866End;
        for (uint32_t end = 1; end < limit; end += end < 0x100 ? 1 : 0x1F) {
            SimXC800 controller(1, identified ? std::optional<uint32_t>(0x0B980163) : std::nullopt);
            ASSERT_EQ(controller.take({0x80}), Bytes{0x55});
            std::vector<XC800Params> headers{XC800EraseMasks(end, identified)};
            if (auto upper = XC800UpperEraseMasks(end, identified)) headers.push_back(*upper);
            for (const auto& params : headers)
                ASSERT_EQ(controller.take(bytes(XC800HeaderBlock(kXC800Erase, params))), Bytes{0x55});
            const XC800Plan plan = PlanXC800Blocks(0, end);
            uint32_t sent = plan.pFlashBlocks * 64;
            if (plan.upperArea) sent = plan.upperStart + plan.upperBlocks * 32;
            const auto erased = controller.erasedBytes();
            for (uint32_t a = 0; a < sent; ++a)
                ASSERT_TRUE(erased[a]) << "end 0x" << std::hex << end << ": 0x" << a << " not erased";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Breaks, image, plan.

TEST(XC800Lin, BreakLengthByBaudRate)
{
    const std::pair<uint32_t, int> cases[] = {{256000, 1}, {115200, 1}, {19200, 1}, {14400, 1}, {9601, 1},
                                              {9600, 2},   {4800, 3},   {2400, 5},   {1200, 9},   {600, 17},
                                              {300, 33},   {110, 33},   {7000, 33},  {0, 33}};
    for (const auto& [baud, ms] : cases)
        EXPECT_EQ(LinBreakMs(baud), ms) << baud;
}

std::string lines(std::initializer_list<std::string> l)
{
    std::string text;
    for (const auto& s : l)
        text += s + "\r\n";
    return text;
}

struct ImageCase {
    const char* name;
    std::string text;
    uint32_t start;
    uint32_t end;
};

TEST(XC800ImageBuild, StartAndEndFromEveryRecord)
{
    const ImageCase cases[] = {
        // The end record at 0 starts the image at 0.
        {"usual_file", lines({HexData(0x0100, Pattern(100, 1)), HexEnd()}), 0x0000, 0x0164},
        // Only the records count: an end record at the data rounds down to 64.
        {"end_record_at_the_data", lines({HexData(0x1234, Pattern(16, 2)), HexLine(1, 0x1234, {})}), 0x1200,
         0x1244},
        // No record below 0x8000: the start stays there.
        {"all_high", lines({HexData(0x9000, Pattern(16, 3)), HexLine(1, 0x9000, {})}), 0x8000, 0x9010},
        // An address record with upper address 0 changes nothing but counts as a record.
        {"zero_upper_address", lines({HexLinear(0), HexData(0x0400, Pattern(8, 4)), HexLine(1, 0x0400, {})}),
         0x0000, 0x0408},
        // The last record of the 16-bit range runs on past it.
        {"beyond_16_bits", lines({HexData(0xFFF0, Pattern(32, 5)), HexEnd()}), 0x0000, 0x10010},
    };
    for (const auto& c : cases) {
        HexProblem problem;
        const auto hex = ParseHexText(c.text, XC800HexLimits(), &problem);
        ASSERT_TRUE(hex) << c.name << ": " << problem.text;
        std::string why;
        const auto image = BuildXC800Image(*hex, &why);
        ASSERT_TRUE(image) << c.name << ": " << why;
        EXPECT_EQ(image->start, c.start) << c.name;
        EXPECT_EQ(image->end, c.end) << c.name;
        ASSERT_EQ(image->bytes.size(), kXC800ImageSize);
        for (uint32_t a = 0; a < image->bytes.size(); ++a)
            ASSERT_EQ(image->bytes[a], hex->byteAt(a).value_or(0)) << c.name << " at " << a;
    }
}

TEST(XC800ImageBuild, AnUpperAddressOtherThanZeroIsRefusedWithItsLine)
{
    for (const std::string& record : {HexLinear(1), HexSegment(0x1000)}) {
        const std::string text = lines({HexData(0x0000, Pattern(4, 1)), record, HexData(0x0000, Pattern(4, 2)), HexEnd()});
        const auto hex = ParseHexText(text, XC800HexLimits(), nullptr);
        ASSERT_TRUE(hex);
        std::string why;
        EXPECT_FALSE(BuildXC800Image(*hex, &why));
        EXPECT_EQ(why.rfind("Line 2: ", 0), 0u) << why;
    }
}

struct PlanCase {
    uint32_t start, end;
    uint32_t pFlashBlocks;
    bool upper;
    uint32_t upperStart, upperBlocks;
};

TEST(XC800Plan, BlocksOfBothAreas)
{
    const PlanCase cases[] = {
        {0x0000, 100, 2, false, 0, 0},             // the second block filled up with zeros
        {0x0000, 64, 1, false, 0, 0},              //
        {0x0040, 0x0041, 1, false, 0, 0},          //
        {0x0000, 0x6000, 384, false, 0, 0},        // the P-Flash to its last block
        {0x0000, 0x6001, 384, true, 0x6000, 1},    // one byte above it
        {0x0000, 0x7DFF, 384, true, 0x6000, 240},  // the whole upper area
        {0x5F80, 0x6040, 2, true, 0x6000, 2},      //
        {0x0000, 0x7E00, 384, false, 0, 0},        // too large for the upper area
    };
    for (const auto& c : cases) {
        const XC800Plan plan = PlanXC800Blocks(c.start, c.end);
        EXPECT_EQ(plan.pFlashBlocks, c.pFlashBlocks) << std::hex << c.start << "-" << c.end;
        EXPECT_EQ(plan.upperArea, c.upper) << std::hex << c.start << "-" << c.end;
        if (c.upper) {
            EXPECT_EQ(plan.upperStart, c.upperStart);
            EXPECT_EQ(plan.upperBlocks, c.upperBlocks);
        }
        EXPECT_EQ(plan.frames(), c.pFlashBlocks + 1 + (c.upper ? c.upperBlocks + 1 : 0));
    }
}

} // namespace
