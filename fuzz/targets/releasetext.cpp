// The identify reply and what the tools take from it: the release text, the generation,
// the refusal and repeat prefixes and the echo test.
#include "framing.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <algorithm>
#include <cstring>
#include <memory>

QUORVEL_FUZZ_TARGET(releasetext)
{
    FuzzRun run;
    FuzzInput in(data, size);
    // The count a caller passes may be short of the bytes it holds.
    const size_t cut = in.byte();
    const std::vector<uint8_t> reply = in.rest();
    const uint32_t count = static_cast<uint32_t>(reply.size() - std::min(reply.size(), cut & 0x0f));
    // Exactly the reply's bytes on the heap, so reading past the count is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[count ? count : 1]);
    if (count) std::memcpy(bytes.get(), reply.data(), count);

    const std::string text = ReleaseTextFromReply(bytes.get(), count);
    FUZZ_CHECK(text.size() <= 255);
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    if (!text.empty()) FUZZ_CHECK(std::memcmp(text.data(), bytes.get() + 2, text.size()) == 0);
    const size_t end = 2 + text.size();
    FUZZ_CHECK(text.size() == 255 || end >= count || bytes[end] == 0);

    const bool v3 = IsV3Release(text);
    FUZZ_CHECK(v3 == (text.size() >= 2 && static_cast<signed char>(text[1]) > '3'));

    FUZZ_CHECK(!(ReplyPrefixError(bytes.get(), count) && ReplyPrefixRepeat(bytes.get(), count)));
    if (count >= 2) {
        const std::string code(reinterpret_cast<const char*>(bytes.get()), 2);
        FUZZ_CHECK(EchoReply(bytes.get(), count, code));
    }
    FUZZ_CHECK(!EchoReply(bytes.get(), count, std::string(count + 1, 'F')));
    (void)ReplyPrefixError(nullptr, count);
    (void)EchoReply(nullptr, 0, "FF");
}
