// ReadReply over arbitrary arrivals: any end condition, any buffer capacity, bytes
// arriving in chunks with pauses around the reply time-out, and a line that may vanish.
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "seriallink.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kNamedModes[] = {READ_TO_NUL, READ_TO_ETX, READ_TO_ACK,     READ_TO_LF,
                                   READ_TO_CR,  READ_COUNT,  READ_PARAM_BLOCK};

// Whether the reply of `mode` is complete after `received` bytes of stream.
bool complete(uint8_t mode, const std::vector<uint8_t>& stream, size_t received, uint32_t expected)
{
    const uint8_t last = stream[received - 1];
    switch (mode) {
    case READ_COUNT:
        return received == expected;
    case READ_PARAM_BLOCK:
        return received >= 6 && (received - 3) % 3 == 0 && last == 0;
    default:
        return last == mode;
    }
}

struct Arrival {
    int64_t atMs;
    std::vector<uint8_t> bytes;
};

} // namespace

QUORVEL_FUZZ_TARGET(readreply)
{
    FuzzRun run;
    FuzzInput in(data, size);

    const uint8_t pick = in.byte();
    const uint8_t mode = (pick % 8 < 7) ? kNamedModes[pick % 8] : in.byte();
    const uint8_t capPick = in.byte();
    // Small buffers down to none, and buffers around the size of the shared reply buffer.
    const size_t capacity = (capPick & 0x80) ? 400 + in.byte() : capPick & 0x7f;
    const uint32_t expected = in.word() % 1200;
    const uint8_t vanish = in.byte();

    std::vector<Arrival> arrivals;
    std::vector<uint8_t> stream;
    int64_t at = 0;
    while (!in.empty() && arrivals.size() < 64) {
        at += 8 * int64_t{in.byte()};
        const auto chunk = in.bytes(in.byte());
        stream.insert(stream.end(), chunk.begin(), chunk.end());
        arrivals.push_back({at, chunk});
    }

    auto port = std::make_shared<FakePort>(run.clock.clock);
    if (vanish & 0x80) port->failQueueStateAfter = vanish & 0x7f;
    for (const auto& a : arrivals)
        port->deliver(a.bytes, a.atMs);

    // A heap buffer of exactly the capacity: a byte stored beyond it is caught by the
    // address sanitizer.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity ? capacity : 1]);
    std::memset(buffer.get(), 0xA5, capacity);
    const int64_t start = run.clock.clock.nowMs();
    uint32_t count = expected;
    const bool ok = ReadReply(port, mode, capacity ? buffer.get() : nullptr, capacity, &count);
    const int64_t took = run.clock.clock.nowMs() - start;
    const uint8_t* b = buffer.get();

    // Never waits longer than the time-out after the last byte that could come.
    const int64_t lastArrival = arrivals.empty() ? 0 : arrivals.back().atMs;
    FUZZ_CHECK(took <= lastArrival + 1000 + 50);
    FUZZ_CHECK(count <= capacity);
    FUZZ_CHECK(count <= stream.size());

    if (ok) {
        FUZZ_CHECK(count > 0);
        // The reply is the stream's beginning, cut at its first end.
        FUZZ_CHECK(std::equal(b, b + count, stream.begin()));
        FUZZ_CHECK(complete(mode, stream, count, expected));
        for (size_t n = 1; n < count; ++n)
            FUZZ_CHECK(!complete(mode, stream, n, expected));
        if (mode != READ_TO_NUL) {
            FUZZ_CHECK(count < capacity);
            FUZZ_CHECK(b[count] == 0);
        }
    } else {
        // A failed read never looks like data: the time-out marker first.
        static const uint8_t marker[3] = {'2', '4', 0};
        FUZZ_CHECK(std::equal(b, b + std::min<size_t>(capacity, 3), marker));
        for (size_t i = 3; i < count; ++i)
            FUZZ_CHECK(b[i] == stream[i]);
    }

    // Without a vanished line the outcome follows from the stream alone, except where a
    // pause sits right at the time-out.
    if (vanish & 0x80) return;
    int64_t lastByte = 0;
    for (const auto& a : arrivals) {
        if (a.bytes.empty()) continue;
        if (std::abs(a.atMs - lastByte - 1000) <= 20) return;
        lastByte = a.atMs;
    }
    const size_t limit = capacity == 0 ? 0 : (mode == READ_TO_NUL ? capacity : capacity - 1);
    bool shouldSucceed = false;
    size_t reached = 0;
    lastByte = 0;
    for (const auto& a : arrivals) {
        if (a.bytes.empty()) continue;
        if (a.atMs - lastByte > 1000) break; // timed out before this chunk
        lastByte = a.atMs;
        for (size_t i = 0; i < a.bytes.size() && !shouldSucceed && reached < limit; ++i) {
            ++reached;
            shouldSucceed = complete(mode, stream, reached, expected);
        }
        if (shouldSucceed || reached >= limit) break;
    }
    FUZZ_CHECK(ok == shouldSucceed);
    FUZZ_CHECK(count == reached);
}
