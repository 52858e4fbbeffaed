#pragma once
#include <cstdint>
#include <vector>

// A 24-bit Windows bitmap file: 14-byte file header, 40-byte information header, then
// rows bottom-up, 3 bytes per pixel (blue, green, red), each row filled up to a multiple
// of 4 bytes. All numbers little-endian.

// Bytes of one stored row of a picture `width` pixels wide.
uint32_t BmpRowLength(uint32_t width);
// The file for a picture given as top-down rows of 0xRRGGBB pixels (width * height values).
std::vector<uint8_t> BmpFileBytes(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgbTopDown);
