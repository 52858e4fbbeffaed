/*
 * Builds a complete 24-bit bitmap file in memory. The two headers are written field by field as
 * little-endian numbers through put16 and put32. The pixel rows follow from the bottom of the
 * picture up, each padded with zeros to BmpRowLength.
 */
#include "bmpfile.h"

#include <cstddef>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

uint32_t BmpRowLength(uint32_t width)
{
    // Rounds 3 bytes per pixel up to a multiple of 4; width 5 gives 15 bytes, then (15 + 3) / 4 *
    // 4 = 16.
    return (width * 3 + 3) / 4 * 4;
}

std::vector<uint8_t> BmpFileBytes(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgbTopDown)
{
    const uint32_t row = BmpRowLength(width);
    const uint32_t imageSize = row * height;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    for (int i = 0; i < 5; ++i)
        put32(out, 0); // image size, resolutions, colour counts
    // Counts y from height - 1 down to 0; testing before the decrement stops the unsigned value
    // from wrapping, and height 0 writes no rows.
    for (uint32_t y = height; y-- > 0;) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // Pixels missing from a too-short input are written as black.
            const uint32_t p = i < rgbTopDown.size() ? rgbTopDown[i] : 0;
            // Blue, the low byte of 0xRRGGBB, is stored first.
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        for (uint32_t pad = width * 3; pad < row; ++pad)
            out.push_back(0);
    }
    return out;
}
