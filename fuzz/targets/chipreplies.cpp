// What the chip station test takes out of a station's replies: the two positions of a
// parameter block, a reader's result field, and the debug log's copy of a reply. Every
// buffer is exactly as large as the count says, so a byte read beyond it is caught.
#include "chipreplies.h"
#include "dateddebuglog.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <cstring>
#include <memory>

QUORVEL_FUZZ_TARGET(chipreplies)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::vector<uint8_t> reply = in.rest();
    const uint32_t count = static_cast<uint32_t>(reply.size());
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[count ? count : 1]);
    if (count) std::memcpy(bytes.get(), reply.data(), count);

    const ChipPositions positions = ParseChipPositions(bytes.get(), count);
    FUZZ_CHECK(count > 20 || (!positions.contact && !positions.contactless));
    for (const auto& p : {positions.contact, positions.contactless})
        if (p) FUZZ_CHECK(p->sensor >= 0 && p->sensor <= 3 && p->offset <= kMaxPositionOffset);

    const ChipReader reader = static_cast<ChipReader>(mode % 4);
    const uint32_t status = (mode >> 2) % 3 == 0 ? 0 : (mode >> 2) % 3 == 1 ? 12 : mode;
    const std::string field = ReaderResultText(reader, bytes.get(), count, status);
    const size_t textLength = count ? strnlen(reinterpret_cast<const char*>(bytes.get()), count) : 0;
    if (status == 0 && textLength > 6) {
        // The reply from byte 4; a track loses at most its two closing line-end characters.
        FUZZ_CHECK(field.size() <= textLength - 4 && field.size() + 2 >= textLength - 4);
        FUZZ_CHECK(std::memcmp(field.data(), reply.data() + 4, field.size()) == 0);
        if (reader == ChipReader::Barcode) FUZZ_CHECK(field.size() == textLength - 4);
    } else if (status != 12) {
        FUZZ_CHECK(field.empty());
    }

    const std::string logged = DebugLogText(bytes.get(), count);
    FUZZ_CHECK(logged.size() <= textLength && logged.size() + 2 >= textLength);
    FUZZ_CHECK(logged.find('\0') == std::string::npos);
    FUZZ_CHECK(count == 0 || std::memcmp(bytes.get(), reply.data(), count) == 0); // nothing changed
}
