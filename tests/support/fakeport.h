#pragma once
#include "fakeclock.h"
#include "serialport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// A scripted serial line on a FakeClock: records each write call's bytes, delivers reply
// bytes at scheduled times, injects failures and modem states.
class FakePort : public SerialPort {
public:
    explicit FakePort(FakeClock& clock) : m_clock(clock) {}

    // Bytes that become readable delayMs after now (after the previous scheduled chunk
    // when queued with after()).
    void deliver(const std::vector<uint8_t>& bytes, int64_t delayMs = 0);
    void deliver(const std::string& bytes, int64_t delayMs = 0);
    // Bytes the other end sends back once what has been written has left the line; on a
    // paced line they take their own time on it too (at once on an unpaced line).
    void deliverAnswer(const std::vector<uint8_t>& bytes);
    // Called with each write call's bytes; may schedule replies.
    std::function<void(const std::vector<uint8_t>&)> onWrite;
    // Called with each change of the break state; a line to a simulated device passes it
    // on there, as a real line would carry it.
    std::function<void(bool on)> onBreak;

    // Failure switches.
    bool failQueueState = false;  // the line's state cannot be read (vanished port)
    int failQueueStateAfter = -1; // ... from the n-th call on
    bool failWrite = false;       // every write fails
    long maxWriteChunk = 0;       // > 0: each write call takes at most this many bytes
    int zeroWrites = 0;           // the next n write calls take nothing
    uint32_t stuckOutQueue = 0;   // output queue never empties
    uint32_t pacedBaud = 0;       // > 0: written bytes leave at this rate on the clock, in the
                                  // configured format (ten bits a byte until configured)
    bool outputHeld = false;
    bool ctsPresent = true;
    bool modemFails = false;
    bool failPurge = false;

    // What happened.
    std::vector<std::vector<uint8_t>> writes; // one entry per write call that took bytes
    std::vector<uint8_t> written() const;     // all written bytes in order
    std::string writtenText() const;
    int purges = 0;
    int queueStateCalls = 0;
    std::vector<bool> breaks;
    std::vector<int64_t> sentAt; // paced: for each write call, when its last byte has left the line
    size_t pendingInput() const { return m_rx.size(); }

    bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) override;
    bool queueState(QueueState& state) override;
    long read(uint8_t* data, size_t max) override;
    long write(const uint8_t* data, size_t length) override;
    bool purge() override;
    bool discardInput() override;
    bool cts(bool& present) override;
    bool setBreak(bool on) override;
    void waitReadable(int ms) override;
    void waitWritable(int ms) override;
    int64_t outputLineTimeMs() override;
    bool vanished() const override
    {
        return failQueueState || (failQueueStateAfter >= 0 && queueStateCalls > failQueueStateAfter);
    }

    uint32_t baud = 0;
    uint8_t dataBits = 0, parity = 0, stopBits = 0;

private:
    void deliverDue();
    int64_t nowNs() const { return m_clock.nowMs() * 1'000'000; }
    int64_t byteNs() const;
    struct Arrival {
        int64_t at;
        std::vector<uint8_t> bytes;
    };
    FakeClock& m_clock;
    std::deque<Arrival> m_schedule;
    std::deque<uint8_t> m_rx;
    int64_t m_lineFreeNs = 0; // paced: when the last byte written has left the line
};
