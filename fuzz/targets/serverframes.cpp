// The server emulation's request frames over any bytes: every request that ends in ETX
// gives exactly one event, a frame exactly when it has 6 to 259 bytes and no zero byte,
// with the bytes between its header and its last byte before ETX as data; what an
// unfinished request holds stays bounded.
#include "serverframes.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

namespace {

struct Request {
    std::vector<uint8_t> bytes; // before its ETX
    size_t frames = 0, bad = 0;
    std::string payload;
};

} // namespace

QUORVEL_FUZZ_TARGET(serverframes)
{
    FuzzRun run;
    FuzzInput in(data, size);
    // A long stream is likelier to reach the longest request: the input may be repeated.
    const uint8_t repeats = static_cast<uint8_t>(1 + in.byte() % 4);
    const std::vector<uint8_t> once = in.rest();
    std::vector<uint8_t> stream;
    for (uint8_t r = 0; r < repeats; ++r)
        stream.insert(stream.end(), once.begin(), once.end());

    ServerFrameReader reader;
    std::vector<Request> requests(1);
    for (uint8_t b : stream) {
        Request& current = requests.back();
        const ServerFrameReader::Event e = reader.take(b);
        FUZZ_CHECK(reader.held() < kServerFrameMax);
        if (e == ServerFrameReader::Event::Frame) {
            ++current.frames;
            current.payload = reader.payload();
        } else if (e == ServerFrameReader::Event::BadFrame) {
            ++current.bad;
        }
        if (b == kServerEtx) {
            FUZZ_CHECK(!reader.inFrame());
            requests.emplace_back();
        } else {
            current.bytes.push_back(b);
            FUZZ_CHECK(reader.inFrame());
        }
    }

    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        const bool finished = i + 1 < requests.size();
        const size_t length = r.bytes.size() + 1; // with its ETX
        bool hasZero = false;
        for (uint8_t b : r.bytes)
            hasZero = hasZero || b == 0;
        if (!finished) {
            // Still coming: refused only once it has grown too long.
            FUZZ_CHECK(r.frames == 0);
            FUZZ_CHECK(r.bad == (length > kServerFrameMax ? 1u : 0u));
            continue;
        }
        const bool good = length >= kServerFrameMin && length <= kServerFrameMax && !hasZero;
        FUZZ_CHECK(r.frames + r.bad == 1);
        FUZZ_CHECK(r.frames == (good ? 1u : 0u));
        if (good) {
            const std::string expected(r.bytes.begin() + kServerHeaderBytes, r.bytes.end() - 1);
            FUZZ_CHECK(r.payload == expected);
            FUZZ_CHECK(r.payload.size() <= kServerFrameMax - kServerFrameMin);
        }
    }
}
