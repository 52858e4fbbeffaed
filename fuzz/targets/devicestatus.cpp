// The card devices' status replies: any bytes up to the reply's zero byte, any size of
// text buffer. The reply stays as it was, the text fits its buffer, at most one box.
#include "devicestatus.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <cstring>
#include <memory>

QUORVEL_FUZZ_TARGET(devicestatus)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const size_t capacity = in.byte() % 80;
    std::vector<uint8_t> reply = in.rest();
    reply.push_back(0); // the reply as ReadReply leaves it, ended by a zero byte
    // Exactly sized heap buffers, so a read or write beyond either is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[reply.size()]);
    std::memcpy(bytes.get(), reply.data(), reply.size());
    std::unique_ptr<char[]> text(new char[capacity ? capacity : 1]);
    std::memset(text.get(), 'Q', capacity);

    uint32_t code = 0xDEADBEEF;
    ShowDeviceStatus(bytes.get(), &code, capacity ? text.get() : nullptr, capacity);

    FUZZ_CHECK(std::memcmp(bytes.get(), reply.data(), reply.size()) == 0);
    FUZZ_CHECK(run.prompt.shown.size() <= 1);
    for (const auto& shown : run.prompt.shown)
        FUZZ_CHECK(!shown.text.empty());

    const ReplyCode parsed = ReadReplyCode(bytes.get());
    if (!parsed.valid) {
        FUZZ_CHECK(code == DEVSTAT_NO_STATUS);
        FUZZ_CHECK(run.prompt.shown.size() == 1);
    } else if (parsed.code == 49 || parsed.code == 52) {
        FUZZ_CHECK(code == DEVSTAT_BUSY);
    } else {
        FUZZ_CHECK(code == parsed.code && code <= 99);
    }
    // Status 12 leaves the caller's text alone; any other text ends inside its buffer.
    if (parsed.valid && parsed.code == 12)
        FUZZ_CHECK(capacity == 0 || std::memchr(text.get(), 0, capacity) == nullptr);
    else if (capacity > 0)
        FUZZ_CHECK(std::memchr(text.get(), 0, capacity) != nullptr);
}
