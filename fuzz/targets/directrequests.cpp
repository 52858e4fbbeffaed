// The Test menu's direct requests over arbitrary replies: the message line shows a
// complete reply's text or nothing of it, and a failure is said exactly once.
#include "directrequests.h"
#include "fakeport.h"
#include "framing.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <memory>

QUORVEL_FUZZ_TARGET(directrequests)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t pick = in.byte();
    const DirectRequest request = static_cast<DirectRequest>(pick % 4);
    g_BusMode = (pick & 0x10) != 0;
    g_BusAddress = in.byte() % 10;
    auto port = std::make_shared<FakePort>(run.clock.clock);
    port->failWrite = (pick & 0x20) != 0;
    // The board's reply, in chunks with pauses, once the request (not its prefix) is written.
    std::vector<uint8_t> reply;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> chunks;
    int64_t at = 0;
    while (!in.empty()) {
        at += 8 * int64_t{in.byte()};
        chunks.push_back({at, in.bytes(in.byte())});
        reply.insert(reply.end(), chunks.back().second.begin(), chunks.back().second.end());
    }
    port->onWrite = [&](const std::vector<uint8_t>& written) {
        if (written.empty() || written.back() != 0) return;
        for (const auto& [delay, bytes] : chunks)
            port->deliver(bytes, delay);
    };
    SetStatusText("an earlier text");

    const DirectResult result = RunDirectRequest(port, request);
    const std::string shown = statusLine().text();
    if (result == DirectResult::Ok) {
        FUZZ_CHECK(run.prompt.shown.empty());
        if (request == DirectRequest::SerialNumber || request == DirectRequest::Release) {
            // The text of this reply, up to its zero byte, and nothing beyond it.
            FUZZ_CHECK(g_ReplyLength >= 1 && g_ReplyLength <= reply.size());
            FUZZ_CHECK(shown == ReleaseTextFromReply(reply.data(), g_ReplyLength));
        }
        if (request == DirectRequest::GlobalCounter) {
            FUZZ_CHECK(reply.size() >= 7 && reply[0] == 'F' && reply[1] == 'A');
            const uint32_t counter = reply[2] | reply[3] << 8 | reply[4] << 16 | uint32_t{reply[5]} << 24;
            FUZZ_CHECK(shown == std::to_string(counter));
        }
    } else {
        FUZZ_CHECK(run.prompt.shown.size() == 1);
        FUZZ_CHECK(shown == "" || shown == DirectRequestRunningText(request));
    }
}
