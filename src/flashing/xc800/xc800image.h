#pragma once
#include "hexfile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the XC800 run sends: the image of a firmware file, the loader's frames and the
// tables it needs (controller names, erase masks, break lengths). Plain data and
// functions; the run itself is XC800FlashTool's.

// The image buffer: every 16-bit address and a last record of up to 255 bytes fit.
constexpr size_t kXC800ImageSize = 70000;
// Firmware files for the XC800 boards: data from 16-bit addresses, so nothing lies at or
// above 0x10000 + 255.
HexLimits XC800HexLimits();

// The end of the areas the controllers hold: an identified XC886/XC888 takes an image up
// to 0x7DFF, an XC866-4FFx (no identification) up to 0x2FFF. The P-Flash takes 64-byte
// blocks up to 0x5FFF, the area above it 32-byte blocks.
constexpr uint32_t kXC888End = 0x7E00;
constexpr uint32_t kXC866End = 0x3000;
constexpr uint32_t kPFlashLastBlock = 0x5FC0;
constexpr uint32_t kPFlashEnd = 0x6000;

struct XC800Image {
    std::vector<uint8_t> bytes; // kXC800ImageSize bytes, zero where the file has no data
    uint32_t start = 0;         // lowest record address, end record included, a multiple of 64
    uint32_t end = 0;           // one past the highest byte of any record
};

// The image of a checked file. Every record counts for start and end, the end record's
// address included (a usual file ends with one at address 0, so programming starts at 0
// and the gap up to the first data goes out as zeros). The controller is addressed with
// 16 bits only: an address record with a non-zero upper address is refused (its line is
// named in *problem) rather than wrapped onto low flash.
std::optional<XC800Image> BuildXC800Image(const HexImage& image, std::string* problem);

// The blocks of one run, laid out as the loop sends them: 64-byte blocks from start while
// the address is below end and at most 0x5FC0, then, when end is still ahead and below
// 0x7E00, 32-byte blocks from there on. Each area ends with a closing block.
struct XC800Plan {
    uint32_t pFlashBlocks = 0;
    bool upperArea = false;
    uint32_t upperStart = 0;
    uint32_t upperBlocks = 0;
    // Every block frame, closing blocks included: the divisor of the progress.
    uint32_t frames() const { return pFlashBlocks + 1 + (upperArea ? upperBlocks + 1 : 0); }
};
XC800Plan PlanXC800Blocks(uint32_t start, uint32_t end);

// Frames of the bootstrap loader. A header block: 0x00, the mode, five parameters and the
// XOR of mode and parameters.
using XC800Params = std::array<uint8_t, 5>;
constexpr uint8_t kXC800Identify = 0x0A;
constexpr uint8_t kXC800Erase = 0x04;
constexpr uint8_t kXC800Program = 0x02;
constexpr uint8_t kXC800Run = 0x03;
constexpr uint8_t kXC800Block64 = 0x42; // length parameter of the program header
constexpr uint8_t kXC800Block32 = 0x22;
std::array<uint8_t, 8> XC800HeaderBlock(uint8_t mode, const XC800Params& params);
// The program header for blocks of 64 or 32 bytes from address.
std::array<uint8_t, 8> XC800ProgramHeader(uint32_t address, size_t blockSize);
// A data block: 0x01, the bytes, the XOR of type and bytes.
std::vector<uint8_t> XC800DataBlock(const uint8_t* data, size_t count);
// The closing block of an area: 0x02, count zero bytes, 0x02.
std::vector<uint8_t> XC800ClosingBlock(size_t count);

// The loader's one-byte answers.
constexpr uint8_t kXC800Ack = 0x55;
constexpr uint8_t kXC800MoreFollow = 0x7F; // eight bytes follow; an acknowledge when the first is 0x55
constexpr uint8_t kXC800ProtectionError = 0xFD;
constexpr uint8_t kXC800ChecksumError = 0xFE;
constexpr uint8_t kXC800BlockError = 0xFF;

// The name of an identified controller (the four identification bytes, first byte most
// significant), or nothing for a derivative the tool does not know.
std::optional<std::string> XC800ChipName(uint32_t identification);
constexpr const char* kXC800Unknown = "XC800 derivate unknown or not supported";

// The first erase header's parameters by the image end: XC886/XC888 or XC866-4FFx.
XC800Params XC800EraseMasks(uint32_t end, bool identified);
// The second erase header (the area above 0x5FFF), only for an identified controller
// with end above 0x5FFF.
std::optional<XC800Params> XC800UpperEraseMasks(uint32_t end, bool identified);

// LIN synchronisation: a break, the first frame, a second break, the second frame.
extern const std::array<uint8_t, 11> kLinSyncFrame;
extern const std::array<uint8_t, 2> kLinSyncTail;
// The break's length in milliseconds at a baud rate.
int LinBreakMs(uint32_t baud);
