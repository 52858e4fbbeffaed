// The feeder test over arbitrary feeder answers: each status request and each feed
// request is answered with the next piece of the input, in chunks. A run always ends, the
// busy flag is down afterwards, the count only moves on a feed the feeder confirmed, and
// the readers agree with what the run did.
#include "fakeport.h"
#include "feedertest.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <deque>
#include <memory>

QUORVEL_FUZZ_TARGET(feeder)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t pick = in.byte();
    run.prompt.answers = {MsgResult::Ok, (pick & 2) ? MsgResult::Yes : MsgResult::No};

    // Each answer: a delay, a length and its bytes.
    std::deque<std::pair<int64_t, std::vector<uint8_t>>> answers;
    while (!in.empty() && answers.size() < 64) {
        const int64_t delay = 10 * int64_t{in.byte()};
        answers.push_back({delay, in.bytes(in.byte() % 48)});
    }
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    int feedsAsked = 0, fedConfirmed = 0;
    port->onWrite = [&](const std::vector<uint8_t>& w) {
        if (w.size() != 3 || w[2] != 0 || answers.empty()) return;
        if (w[0] == '0' && w[1] == '4') {
            ++feedsAsked;
            const auto& bytes = answers.front().second;
            const FeedResult r = ParseFeedResult(bytes.data(), bytes.size());
            if (r.valid && r.resultCode == 0) ++fedConfirmed;
        }
        port->deliver(answers.front().second, answers.front().first);
        answers.pop_front();
    };

    // A parser never claims more than its bytes say.
    for (const auto& [delay, bytes] : answers) {
        (void)delay;
        const FeederStatus s = ParseFeederStatus(bytes.data(), bytes.size());
        if (s.kind == FeederStatus::Kind::Status) FUZZ_CHECK(bytes.size() == kFeederStatusLength);
        if (s.kind == FeederStatus::Kind::ErrorReply) FUZZ_CHECK(s.commandCode < 100 && s.errorCode < 100);
        const FeedResult r = ParseFeedResult(bytes.data(), bytes.size());
        if (r.valid) FUZZ_CHECK(bytes.size() >= 3 && bytes[2] >= '0' && bytes[2] <= '9');
    }

    int count = 0;
    if (pick & 1) {
        int shownCount = -1;
        FeederTest test;
        test.showCount = [&](int c) { shownCount = c; };
        count = test.multiCard();
        FUZZ_CHECK(shownCount == count);
    } else {
        FeederTest().singleCard();
        FUZZ_CHECK(feedsAsked <= 1);
    }
    FUZZ_CHECK(count <= fedConfirmed);
    FUZZ_CHECK(count <= feedsAsked);
    FUZZ_CHECK(g_Busy == 0);
    g_ComHandle.reset();
}
