/*
 * Turns a checked hex file into the byte image for an XC800 bootstrap loader, and builds the
 * frames and table lookups that a flashing run sends. BuildXC800Image copies the file's runs into
 * a zero-filled buffer of kXC800ImageSize bytes and derives a 64-aligned start and an end from
 * every record. PlanXC800Blocks splits start to end into 64-byte P-Flash blocks and, when needed,
 * 32-byte blocks above them; its counts size the progress. The header, data and closing builders
 * add the XOR checks the loader expects. Chip names, erase masks and LIN break lengths come from
 * constant tables, and no state is kept between calls.
 */
#include "xc800image.h"

#include <algorithm>
#include <cstdio>

namespace {

// identification is compared whole against the value XC800ChipName receives, first identification
// byte in the top eight bits.
struct ChipEntry {
    uint32_t identification;
    const char* name;
};

// The derivatives the loader reports, by their four identification bytes: 0x09 in the
// first for step AB, 0x0B for step AC; the last ends in 2 for an XC886, 3 for an XC888.
constexpr ChipEntry kChips[] = {
    {0x09900102, "XC886CLM - 8FFA 5V AB"},
    {0x09900103, "XC888CLM - 8FFA 5V AB"},
    {0x09900122, "XC886LM - 8FFA 5V AB"},
    {0x09900123, "XC888LM - 8FFA 5V AB"},
    {0x09951502, "XC886CLM - 6FFA 5V AB"},
    {0x09951503, "XC888CLM - 6FFA 5V AB"},
    {0x09951522, "XC886LM - 6FFA 5V AB"},
    {0x09951523, "XC888LM - 6FFA 5V AB"},
    {0x09980102, "XC886CM - 8FFA 5V AB"},
    {0x09980103, "XC888CM - 8FFA 5V AB"},
    {0x09980142, "XC886C - 8FFA 5V AB"},
    {0x09980143, "XC888C - 8FFA 5V AB"},
    {0x09980162, "XC886 - 8FFA 5V AB"},
    {0x09980163, "XC888 - 8FFA 5V AB"},
    {0x099D1502, "XC886CM - 6FFA 5V AB"},
    {0x099D1503, "XC888CM - 6FFA 5V AB"},
    {0x099D1542, "XC886C - 6FFA 5V AB"},
    {0x099D1543, "XC888C - 6FFA 5V AB"},
    {0x099D1562, "XC886 - 6FFA 5V AB"},
    {0x099D1563, "XC888 - 6FFA 5V AB"},
    {0x0B900102, "XC886CLM - 8FFA 5V AC"},
    {0x0B900103, "XC888CLM - 8FFA 5V AC"},
    {0x0B900122, "XC886LM - 8FFA 5V AC"},
    {0x0B900123, "XC888LM - 8FFA 5V AC"},
    {0x0B951502, "XC886CLM - 6FFA 5V AC"},
    {0x0B951503, "XC888CLM - 6FFA 5V AC"},
    {0x0B951522, "XC886LM - 6FFA 5V AC"},
    {0x0B951523, "XC888LM - 6FFA 5V AC"},
    {0x0B980102, "XC886CM - 8FFA 5V AC"},
    {0x0B980103, "XC888CM - 8FFA 5V AC"},
    {0x0B980142, "XC886C - 8FFA 5V AC"},
    {0x0B980143, "XC888C - 8FFA 5V AC"},
    {0x0B980162, "XC886 - 8FFA 5V AC"},
    {0x0B980163, "XC888 - 8FFA 5V AC"},
    {0x0B9D1502, "XC886CM - 6FFA 5V AC"},
    {0x0B9D1503, "XC888CM - 6FFA 5V AC"},
    {0x0B9D1542, "XC886C - 6FFA 5V AC"},
    {0x0B9D1543, "XC888C - 6FFA 5V AC"},
    {0x0B9D1562, "XC886 - 6FFA 5V AC"},
    {0x0B9D1563, "XC888 - 6FFA 5V AC"},
};

// An erase-mask row: from this image end on (up to the next row) these parameters.
struct MaskRow {
    // from is the lowest image end the row applies to; rowFor takes the last row whose from is not
    // above the end, so rows must stay in ascending order.
    uint32_t from;
    // The three bytes that go into the erase header's parameters.
    uint8_t p[3];
};

// XC886/XC888: P-Flash banks of 8 KB, each a 7.5 KB sector and two of 256 bytes.
constexpr MaskRow kXC888Masks[] = {
    {0x0000, {0x01, 0x00, 0x00}}, {0x1E00, {0x03, 0x00, 0x00}}, {0x1F00, {0x07, 0x00, 0x00}},
    {0x2000, {0x07, 0x01, 0x00}}, {0x3E00, {0x07, 0x03, 0x00}}, {0x3F00, {0x07, 0x07, 0x00}},
    {0x4000, {0x07, 0x07, 0x01}}, {0x5E00, {0x07, 0x07, 0x03}}, {0x5F00, {0x07, 0x07, 0x07}},
};

// XC866-4FFx: P-Flash banks of 4 KB, each a 3.75 KB sector and two of 128 bytes.
constexpr MaskRow kXC866Masks[] = {
    {0x0000, {0x01, 0x00, 0x00}}, {0x0F00, {0x03, 0x00, 0x00}}, {0x0F80, {0x07, 0x00, 0x00}},
    {0x1000, {0x07, 0x01, 0x00}}, {0x1F00, {0x07, 0x03, 0x00}}, {0x1F80, {0x07, 0x07, 0x00}},
    {0x2000, {0x07, 0x07, 0x01}}, {0x2F00, {0x07, 0x07, 0x03}}, {0x2F80, {0x07, 0x07, 0x07}},
};

// The area above the P-Flash of an XC886/XC888; the header carries p1, 0, p3, p4, 0x40.
constexpr MaskRow kUpperMasks[] = {
    {0x6000, {0x00, 0x01, 0x00}}, {0x6400, {0x00, 0x03, 0x00}}, {0x6800, {0x00, 0x07, 0x00}},
    {0x6A00, {0x00, 0x0F, 0x00}}, {0x6C00, {0x00, 0x1F, 0x00}}, {0x6D00, {0x00, 0x3F, 0x00}},
    {0x6E00, {0x00, 0x7F, 0x00}}, {0x6E80, {0x00, 0xFF, 0x00}}, {0x6F00, {0x00, 0xFF, 0x01}},
    {0x6F80, {0x00, 0xFF, 0x03}}, {0x7000, {0x01, 0xFF, 0x03}}, {0x7400, {0x03, 0xFF, 0x03}},
    {0x7800, {0x07, 0xFF, 0x03}}, {0x7A00, {0x0F, 0xFF, 0x03}}, {0x7C00, {0x1F, 0xFF, 0x03}},
    {0x7D00, {0x3F, 0xFF, 0x03}},
};
// The fifth parameter of the upper-area erase header.
constexpr uint8_t kUpperAreaFlag = 0x40;

// Scans every row and keeps the last one whose from is at or below end, so the table must ascend.
// For example, kXC888Masks with end 0x2100 matches the rows at 0x0000, 0x1E00, 0x1F00 and 0x2000
// and returns {0x07, 0x01, 0x00}.
template <size_t N> const MaskRow& rowFor(const MaskRow (&rows)[N], uint32_t end)
{
    // Defaulting to the first row means an end below every from still yields a row. Only
    // kUpperMasks starts above 0, and XC800UpperEraseMasks never asks it about such an end.
    const MaskRow* found = &rows[0];
    for (const MaskRow& row : rows)
        if (end >= row.from) found = &row;
    return *found;
}

// Break lengths: at and above a baud rate, this many milliseconds.
struct BreakRow {
    uint32_t baud;
    int ms;
};
// The 9601 row stands for every rate above 9600, which LinBreakMs tests apart from the others; the
// other rows match one rate exactly.
constexpr BreakRow kBreaks[] = {{9601, 1}, {9600, 2}, {4800, 3}, {2400, 5}, {1200, 9}, {600, 17}};
// Used for any rate that matches no row, for example 3000 or 300 baud.
constexpr int kLongestBreakMs = 33;

// Fills a 128-byte buffer, so longer text is cut short by snprintf. The pattern must take exactly
// one int conversion.
std::string format(const char* pattern, int number)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

} // namespace

const std::array<uint8_t, 11> kLinSyncFrame = {0x55, 0x3C, 0x7F, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x01, 0x71};
const std::array<uint8_t, 2> kLinSyncTail = {0x55, 0x7D};

HexLimits XC800HexLimits()
{
    // The limit is 0x100FF; kXC800ImageSize (70000) lies above it, so every address the limit
    // admits has a slot in the image buffer.
    return HexLimits{0x10000 + 255};
}

std::optional<XC800Image> BuildXC800Image(const HexImage& hex, std::string* problem)
{
    XC800Image image;
    // Start begins at 0x8000 and only falls to lower record addresses. A file with no records
    // leaves start at 0x8000 and end at 0, and PlanXC800Blocks then plans no data blocks.
    uint32_t start = 0x8000;
    uint32_t end = 0;
    for (const HexRecord& r : hex.records()) {
        // Record types 2 and 4 carry the segment or linear upper address. They pass only with
        // exactly two zero data bytes; anything else, a wrong length included, ends the build with
        // the record's line in *problem.
        if ((r.type == 2 || r.type == 4) && (r.data.size() != 2 || r.data[0] != 0 || r.data[1] != 0)) {
            if (problem)
                *problem = format("Line %d: an upper address other than 0 does not fit the controller's "
                                  "16-bit addresses",
                                  r.line);
            return std::nullopt;
        }
        // The end record counts too, so a file ending with one at address 0 makes programming
        // start at 0.
        start = std::min<uint32_t>(start, r.offset);
        // An end record has no data bytes, so it adds only its own offset to end.
        end = std::max<uint32_t>(end, r.offset + static_cast<uint32_t>(r.data.size()));
    }
    // The buffer is zero-filled first, so gaps between runs and below the first data go out as
    // zero bytes.
    image.bytes.assign(kXC800ImageSize, 0);
    for (const HexRun& run : hex.runs())
        std::copy(run.bytes.begin(), run.bytes.end(), image.bytes.begin() + run.address);
    // Clearing the low six bits aligns start to a 64-byte block, for example 0x0123 becomes
    // 0x0100.
    image.start = start & ~0x3Fu;
    image.end = end;
    return image;
}

XC800Plan PlanXC800Blocks(uint32_t start, uint32_t end)
{
    XC800Plan plan;
    uint32_t a = start;
    // The loop stops at the first address at or past end, or above 0x5FC0. For start 0 and end
    // 0x6100 it counts 384 blocks and leaves a at 0x6000.
    for (; a < end && a <= kPFlashLastBlock; a += 64)
        ++plan.pFlashBlocks;
    // The upper area is planned only when data remains past the P-Flash and end is below 0x7E00;
    // otherwise only the P-Flash blocks are planned.
    if (a < end && end < kXC888End) {
        plan.upperArea = true;
        plan.upperStart = a;
        // Rounds up to whole 32-byte blocks; with a at 0x6000 and end 0x6100 that gives (0x100 +
        // 31) / 32 = 8.
        plan.upperBlocks = (end - a + 31) / 32;
    }
    return plan;
}

std::array<uint8_t, 8> XC800HeaderBlock(uint8_t mode, const XC800Params& params)
{
    // The remaining bytes start at zero. The leading 0x00 is outside the check, which is why check
    // starts from mode alone.
    std::array<uint8_t, 8> frame{0x00, mode};
    uint8_t check = mode;
    for (size_t i = 0; i < params.size(); ++i) {
        frame[2 + i] = params[i];
        check ^= params[i];
    }
    // The five parameters fill bytes 2 to 6, so the XOR lands in the last byte, 7.
    frame[7] = check;
    return frame;
}

std::array<uint8_t, 8> XC800ProgramHeader(uint32_t address, size_t blockSize)
{
    // Only the low 16 bits of address go out, high byte first. Any block size other than 64 takes
    // the 32-byte length parameter.
    return XC800HeaderBlock(kXC800Program,
                            {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                             blockSize == 64 ? kXC800Block64 : kXC800Block32, 0, 0});
}

std::vector<uint8_t> XC800DataBlock(const uint8_t* data, size_t count)
{
    // The frame is count + 2 bytes, and the type byte 0x01 is part of the XOR. data must hold at
    // least count bytes.
    std::vector<uint8_t> frame{0x01};
    uint8_t check = 0x01;
    for (size_t i = 0; i < count; ++i) {
        frame.push_back(data[i]);
        check ^= data[i];
    }
    frame.push_back(check);
    return frame;
}

std::vector<uint8_t> XC800ClosingBlock(size_t count)
{
    // The frame is count + 2 bytes: the zero bytes between the two type bytes stay as constructed.
    std::vector<uint8_t> frame(count + 2, 0);
    frame.front() = 0x02;
    frame.back() = 0x02;
    return frame;
}

std::optional<std::string> XC800ChipName(uint32_t identification)
{
    // An exact match on all four bytes is needed; any other value yields no name.
    for (const ChipEntry& chip : kChips)
        if (chip.identification == identification) return std::string(chip.name);
    return std::nullopt;
}

XC800Params XC800EraseMasks(uint32_t end, bool identified)
{
    // An identified controller uses the XC886/XC888 rows, any other the XC866-4FFx rows. For
    // example, XC866 with end 0x1F10 falls in the 0x1F00 row and gives {0x07, 0x03, 0x00, 0, 0}.
    const MaskRow& row = identified ? rowFor(kXC888Masks, end) : rowFor(kXC866Masks, end);
    return {row.p[0], row.p[1], row.p[2], 0, 0};
}

std::optional<XC800Params> XC800UpperEraseMasks(uint32_t end, bool identified)
{
    // No second erase for an unidentified controller or when the image ends below 0x6000.
    if (!identified || end < kPFlashEnd) return std::nullopt;
    const MaskRow& row = rowFor(kUpperMasks, end);
    // The row's bytes go into the first, third and fourth places with a zero between. For example,
    // end 0x6A80 selects the 0x6A00 row and gives {0x00, 0, 0x0F, 0x00, 0x40}.
    return XC800Params{row.p[0], 0, row.p[1], row.p[2], kUpperAreaFlag};
}

int LinBreakMs(uint32_t baud)
{
    for (const BreakRow& row : kBreaks)
        if (baud == row.baud || (row.baud == 9601 && baud > 9600)) return row.ms;
    return kLongestBreakMs;
}
