// What the PC/SC service hands over: the reader list (names ended by zero bytes, the list
// by an empty name) and the bytes of an ATR. Nothing is read beyond the given length.
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "smartcard.h"

#include <cstring>
#include <memory>

QUORVEL_FUZZ_TARGET(readerlist)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const std::vector<uint8_t> list = in.rest();
    std::unique_ptr<char[]> bytes(new char[list.empty() ? 1 : list.size()]);
    if (!list.empty()) std::memcpy(bytes.get(), list.data(), list.size());

    const std::vector<std::string> names = SplitReaderList(bytes.get(), list.size());
    size_t at = 0;
    for (const auto& name : names) {
        // Each name is the next run of non-zero bytes, in order.
        FUZZ_CHECK(!name.empty() && name.find('\0') == std::string::npos);
        FUZZ_CHECK(at + name.size() <= list.size());
        FUZZ_CHECK(std::memcmp(bytes.get() + at, name.data(), name.size()) == 0);
        at += name.size() + 1;
    }
    // The walk ends at the list's end or at its empty name.
    FUZZ_CHECK(at >= list.size() || list[at] == 0);

    const std::string text = BytesToHexSpaced(list.data(), list.size());
    FUZZ_CHECK(text.size() == 3 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        static const char digits[] = "0123456789ABCDEF";
        FUZZ_CHECK(text[3 * i] == digits[list[i] >> 4] && text[3 * i + 1] == digits[list[i] & 15] &&
                   text[3 * i + 2] == ' ');
    }
}
