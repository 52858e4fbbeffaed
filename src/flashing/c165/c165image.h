#pragma once
#include "hexfile.h"

#include <array>
#include <cstdint>
#include <vector>

// What the C165 run sends of a firmware image: the sectors to erase, the blocks of the
// fast mode and the words of the word mode. All are views of one checked HexImage.

constexpr int kC165SectorCount = 11;
// First address of each flash sector; sector 10 ends the flash at 0x7FFFF.
extern const uint32_t g_SectorStart[kC165SectorCount];
constexpr uint32_t kC165FlashEnd = 0x80000;
// Firmware files for the C165 boards: data below the end of the flash.
HexLimits C165HexLimits();
// The sector an address lies in (addresses from 0x70000 on: 10).
int C165SectorOf(uint32_t address);

// Filled by ScanHexSectors.
extern int g_SectorUsed[kC165SectorCount]; // 1: erase this sector
extern uint32_t g_HexByteTotal;            // data bytes of the image
extern uint32_t g_BytesProgrammed;         // counted up by the word mode

// One frame's worth of the fast mode, laid out as it goes on the wire: bytes 0-3 the
// start address (little-endian), byte 4 the number of data bytes (0 meaning 256), bytes
// 5 on the data.
struct HexBlock {
    std::array<uint8_t, 261> bytes{};
    uint32_t address() const;
    size_t count() const; // 2 to 256, always even
    const uint8_t* data() const { return bytes.data() + 5; }
};

// Filled by LoadHexBlocks.
extern std::vector<HexBlock> g_HexBlocks;
extern uint32_t g_HexBlockCount;

// Marks every sector that holds a byte of the image, counts its bytes and sets
// g_BytesProgrammed to 0.
void ScanHexSectors(const HexImage& image);

// The controller programs whole 16-bit words, so what it is sent starts on an even
// address and has an even length. A byte that completes a word but holds no data is sent
// as 0xFF, which leaves an erased byte as it is, and only ever lies in a real gap: a byte
// that holds data is always sent as itself.

// The image as blocks of up to 256 bytes in address order, covering every data byte once.
void LoadHexBlocks(const HexImage& image);

// What the word mode sends for one data record: the even address of its first word, the
// bytes of its words (two per word) and the record's own byte count (the progress).
struct C165Words {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
    uint32_t recordBytes = 0;
};

// The word mode's words, one entry per data record with data, in file order. The loader
// programs only erased words, so every word goes out once: a word that two records share
// (one's last byte opens it, the other's first byte closes it) goes with the first of them
// in the file and holds the bytes of both. A record whose every word went
// with its neighbours sends nothing (its bytes are empty).
std::vector<C165Words> C165WordFrames(const HexImage& image);

// Back to nothing loaded (tests use it between cases).
void ResetC165Image();
