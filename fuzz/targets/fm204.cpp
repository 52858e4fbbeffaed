// The scanner test over arbitrary answers in chunks: what it shows is a barcode the
// scanner sent whole (up to its CR) or "cannot read barcode", never the time-out mark or
// part of an answer.
#include "fakeport.h"
#include "fm204test.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <memory>

QUORVEL_FUZZ_TARGET(fm204)
{
    FuzzRun run;
    FuzzInput in(data, size);
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> chunks;
    std::vector<uint8_t> answer;
    int64_t at = 0;
    while (!in.empty()) {
        at += 20 * int64_t{in.byte()};
        chunks.push_back({at, in.bytes(in.byte())});
        answer.insert(answer.end(), chunks.back().second.begin(), chunks.back().second.end());
    }
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    port->onWrite = [&](const std::vector<uint8_t>& w) {
        if (w.size() != 3 || w[1] != 'T') return;
        for (const auto& [when, bytes] : chunks)
            port->deliver(bytes, when);
    };
    Fm204Test test;
    test.start();
    const std::string& shown = test.text();
    if (shown != "cannot read barcode") {
        // A whole line the scanner sent, without its CR.
        FUZZ_CHECK(shown.size() < kScanAnswerCapacity);
        FUZZ_CHECK(answer.size() > shown.size() && answer[shown.size()] == '\r');
        FUZZ_CHECK(shown == std::string(answer.begin(), answer.begin() + static_cast<long>(shown.size())));
        FUZZ_CHECK(shown.find('\r') == std::string::npos);
    }
    FUZZ_CHECK(run.prompt.shown.empty());
    g_ComHandle.reset();
}
