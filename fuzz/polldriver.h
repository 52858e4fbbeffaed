#pragma once
// Drives a polling check tick by tick from fuzz input: before each tick the line gets a
// chunk of bytes, stays quiet, vanishes, or stops taking writes. Checks what must hold
// whatever arrives: the collected bytes stay inside the reply buffer, the timer is armed
// exactly once per tick until the line is lost, every record handed on is whole and was
// sent as one piece by the board.
#include "fakeport.h"
#include "fuzztarget.h"
#include "pollframe.h"

#include <algorithm>
#include <functional>
#include <vector>

class FakePollTimer : public PollTimer {
public:
    void kill() override { armed = false; }
    void arm(int) override
    {
        FUZZ_CHECK(!armed); // a second timer would let ticks overlap
        armed = true;
    }
    bool armed = false;
};

// `stream` holds what the board sent before the polling began: bytes of it that were not
// purged may begin the first record.
inline void DrivePoll(FuzzInput& in, FakePort& port, FakeClock& clock, PollFrame& frame, FakePollTimer& timer,
                      const std::function<PollFrame::Tick()>& tick, std::vector<uint8_t> stream = {})
{
    int records = 0;
    auto taken = frame.onRecord;
    frame.onRecord = [&](const uint8_t* record) {
        const auto& format = frame.format();
        FUZZ_CHECK(std::equal(format.code.begin(), format.code.end(), record));
        FUZZ_CHECK(!format.valid || format.valid(record, format.length));
        FUZZ_CHECK(std::search(stream.begin(), stream.end(), record, record + format.length) != stream.end());
        ++records;
        if (taken) taken(record);
    };
    bool lost = false;
    for (int n = 0; n < 400 && !in.empty(); ++n) {
        const uint8_t op = in.byte();
        switch (op & 3) {
        case 0: {
            const auto chunk = in.bytes(in.byte());
            stream.insert(stream.end(), chunk.begin(), chunk.end());
            port.deliver(chunk);
            break;
        }
        case 1:
            break;
        case 2:
            if (op & 4) port.failQueueState = true; // the line vanishes
            break;
        case 3:
            port.failWrite = (op & 4) != 0;
            break;
        }
        clock.advance(frame.periodMs());
        const PollFrame::Tick result = tick();
        FUZZ_CHECK(g_PollBytes < kReplyBufferSize);
        FUZZ_CHECK(g_PollMisses <= PollFrame::kMissLimit + 1);
        if (lost) FUZZ_CHECK(result == PollFrame::Tick::Stopped);
        if (result == PollFrame::Tick::PortLost) lost = true;
        FUZZ_CHECK(timer.armed == !lost);
    }
    (void)records;
}
