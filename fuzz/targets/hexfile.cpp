// The Intel HEX reader over any text, with the C165 tool's flash: a file is refused with
// a reason, or its image holds exactly its data records' bytes inside the flash, the
// blocks of the fast mode reassemble to the image, the words of the word mode hold it with
// each word once, and everything sent lies in a sector marked for erase.
#include "hexfile.h"
#include "c165image.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <set>
#include <string>

QUORVEL_FUZZ_TARGET(hexfile)
{
    FuzzRun run;
    const std::string text(reinterpret_cast<const char*>(data), size);
    HexProblem problem;
    const auto image = ParseHexText(text, C165HexLimits(), &problem);
    if (!image) {
        FUZZ_CHECK(problem.fault != HexFault::None);
        FUZZ_CHECK(!problem.text.empty());
        FUZZ_CHECK(problem.line >= 0 && static_cast<size_t>(problem.line) <= size + 1);
        return;
    }
    FUZZ_CHECK(problem.fault == HexFault::None);

    // The runs: in order, apart, inside the flash, as many bytes as the records carry.
    uint64_t inRuns = 0;
    uint32_t previousEnd = 0;
    for (size_t i = 0; i < image->runs().size(); ++i) {
        const HexRun& r = image->runs()[i];
        FUZZ_CHECK(!r.bytes.empty());
        FUZZ_CHECK(i == 0 || r.address > previousEnd);
        FUZZ_CHECK(r.end() <= kC165FlashEnd);
        previousEnd = r.end();
        inRuns += r.bytes.size();
    }
    uint64_t inRecords = 0;
    bool ended = false;
    for (const HexRecord& r : image->records()) {
        FUZZ_CHECK(!ended); // the end record is the last
        ended = r.type == 1;
        if (r.type != 0) continue;
        inRecords += r.data.size();
        for (size_t k = 0; k < r.data.size(); ++k)
            FUZZ_CHECK(image->byteAt(r.address + static_cast<uint32_t>(k)) == r.data[k]);
    }
    FUZZ_CHECK(ended);
    FUZZ_CHECK(inRuns == inRecords && inRecords == image->byteTotal() && inRecords > 0);

    ScanHexSectors(*image);
    LoadHexBlocks(*image);
    FUZZ_CHECK(g_HexByteTotal == image->byteTotal());
    FUZZ_CHECK(g_HexBlockCount == g_HexBlocks.size());
    auto erased = [](uint32_t address) { return g_SectorUsed[C165SectorOf(address)] == 1; };

    // The blocks: in order, apart, whole words; every byte the image's or erased (0xFF);
    // together they hold every byte of the image once.
    uint64_t covered = 0;
    uint32_t blockEnd = 0;
    for (size_t i = 0; i < g_HexBlocks.size(); ++i) {
        const HexBlock& b = g_HexBlocks[i];
        const uint32_t at = b.address();
        FUZZ_CHECK(at % 2 == 0 && b.count() % 2 == 0 && b.count() >= 2 && b.count() <= 256);
        FUZZ_CHECK(i == 0 || at >= blockEnd);
        FUZZ_CHECK(at + b.count() <= kC165FlashEnd);
        blockEnd = at + static_cast<uint32_t>(b.count());
        bool holdsData = false;
        for (size_t k = 0; k < b.count(); ++k) {
            const uint32_t a = at + static_cast<uint32_t>(k);
            const auto want = image->byteAt(a);
            FUZZ_CHECK(b.data()[k] == (want ? *want : 0xFF));
            FUZZ_CHECK(erased(a));
            if (want) {
                ++covered;
                holdsData = true;
            }
        }
        FUZZ_CHECK(holdsData);
    }
    FUZZ_CHECK(covered == image->byteTotal());

    // The words of the word mode: whole words, each of them once, every byte the image's or
    // erased; together they hold every byte of the image, each in the frames of one record.
    std::set<uint32_t> words;
    uint64_t inWords = 0, recordBytes = 0;
    for (const C165Words& w : C165WordFrames(*image)) {
        FUZZ_CHECK(w.address % 2 == 0 && w.bytes.size() % 2 == 0);
        recordBytes += w.recordBytes;
        for (size_t k = 0; k < w.bytes.size(); ++k) {
            const uint32_t a = w.address + static_cast<uint32_t>(k);
            FUZZ_CHECK(k % 2 != 0 || words.insert(a).second);
            FUZZ_CHECK(k % 2 != 0 || image->byteAt(a) || image->byteAt(a + 1)); // no word of gap only
            const auto want = image->byteAt(a);
            FUZZ_CHECK(w.bytes[k] == (want ? *want : 0xFF));
            FUZZ_CHECK(erased(a));
            if (want) ++inWords;
        }
    }
    FUZZ_CHECK(inWords == image->byteTotal() && recordBytes == image->byteTotal());
}
