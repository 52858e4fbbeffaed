/*
 * Derives from one checked HexImage what the C165 run sends: the flash sectors to erase, the fast
 * mode's blocks and the word mode's words for each record. ScanHexSectors and LoadHexBlocks fill
 * globals that the flashing run reads, while C165WordFrames returns its frames instead. A byte
 * that completes a word without holding data is taken as 0xFF.
 */
#include "c165image.h"

#include <algorithm>
#include <unordered_set>

const uint32_t g_SectorStart[kC165SectorCount] = {0x00000, 0x04000, 0x06000, 0x08000, 0x10000, 0x20000,
                                                  0x30000, 0x40000, 0x50000, 0x60000, 0x70000};
int g_SectorUsed[kC165SectorCount] = {};
uint32_t g_HexByteTotal = 0;
uint32_t g_BytesProgrammed = 0;
std::vector<HexBlock> g_HexBlocks;
uint32_t g_HexBlockCount = 0;

namespace {

constexpr uint8_t kErased = 0xFF;
constexpr size_t kBlockBytes = 256;

uint8_t byteOrErased(const HexImage& image, uint32_t address)
{
    return image.byteAt(address).value_or(kErased);
}

} // namespace

HexLimits C165HexLimits()
{
    return HexLimits{kC165FlashEnd};
}

int C165SectorOf(uint32_t address)
{
    // Searching from the top means the first start not above the address wins: 0x05000 stops at
    // sector 1 (0x04000), and anything below 0x04000 falls through to 0.
    for (int s = kC165SectorCount - 1; s > 0; --s)
        if (address >= g_SectorStart[s]) return s;
    return 0;
}

uint32_t HexBlock::address() const
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

size_t HexBlock::count() const
{
    return bytes[4] == 0 ? kBlockBytes : bytes[4];
}

void ScanHexSectors(const HexImage& image)
{
    std::fill(std::begin(g_SectorUsed), std::end(g_SectorUsed), 0);
    for (const HexRun& run : image.runs())
        for (int s = C165SectorOf(run.address); s <= C165SectorOf(run.end() - 1); ++s)
            g_SectorUsed[s] = 1;
    g_HexByteTotal = image.byteTotal();
    g_BytesProgrammed = 0;
}

void LoadHexBlocks(const HexImage& image)
{
    // The runs widened to whole words; neighbours that then touch become one span.
    struct Span {
        uint32_t first, end;
    };
    std::vector<Span> spans;
    for (const HexRun& run : image.runs()) {
        // Widening: a run over 0x101 to 0x104 becomes the span from 0x100 up to 0x106.
        const Span s{run.address & ~1u, (run.end() + 1) & ~1u};
        // A span is merged only when it starts exactly where the previous span ends, and only the
        // last span is compared.
        if (!spans.empty() && spans.back().end == s.first)
            spans.back().end = s.end;
        else
            spans.push_back(s);
    }
    g_HexBlocks.clear();
    for (const Span& span : spans) {
        for (uint32_t at = span.first; at < span.end; at += kBlockBytes) {
            // A 600-byte span gives blocks of 256, 256 and 88 bytes.
            const size_t count = std::min<size_t>(kBlockBytes, span.end - at);
            HexBlock block;
            for (int i = 0; i < 4; ++i)
                block.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(at >> (8 * i));
            block.bytes[4] = static_cast<uint8_t>(count); // 256 wraps to 0
            for (size_t i = 0; i < count; ++i)
                block.bytes[5 + i] = byteOrErased(image, at + static_cast<uint32_t>(i));
            g_HexBlocks.push_back(block);
        }
    }
    g_HexBlockCount = static_cast<uint32_t>(g_HexBlocks.size());
}

std::vector<C165Words> C165WordFrames(const HexImage& image)
{
    std::vector<C165Words> frames;
    // Records never overlap, so only a record's first and last word can hold another
    // record's byte; those are the words to remember.
    std::unordered_set<uint32_t> sentEdges;
    for (const HexRecord& record : image.records()) {
        if (record.type != 0 || record.data.empty()) continue;
        const uint32_t size = static_cast<uint32_t>(record.data.size());
        uint32_t first = record.address & ~1u;
        uint32_t end = (record.address + size + 1) & ~1u;
        // Worked case: a record at 0x100 with 3 bytes sends the words 0x100 and 0x102. A following
        // record at 0x103 with 2 bytes would start at 0x102, which is already sent, so it starts
        // at 0x104 and sends only that word.
        if (sentEdges.count(first)) first += 2;
        // The end > first guard covers a record whose only word was already sent: it is left with
        // no bytes instead of a reversed range.
        if (end > first && sentEdges.count(end - 2)) end -= 2;
        C165Words words;
        words.address = first;
        words.recordBytes = size;
        for (uint32_t a = first; a < end; ++a)
            words.bytes.push_back(byteOrErased(image, a));
        if (end > first) {
            sentEdges.insert(first);
            sentEdges.insert(end - 2);
        }
        frames.push_back(std::move(words));
    }
    return frames;
}

void ResetC165Image()
{
    std::fill(std::begin(g_SectorUsed), std::end(g_SectorUsed), 0);
    g_HexByteTotal = 0;
    g_BytesProgrammed = 0;
    g_HexBlocks.clear();
    g_HexBlockCount = 0;
}
