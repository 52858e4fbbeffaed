/*
 * Scripted serial line driven by a FakeClock. Reply chunks wait in a schedule sorted by due time,
 * and deliverDue moves every due chunk into the readable buffer. queueState, read, purge,
 * discardInput and waitReadable call it first, so the clock alone decides what the program can
 * see. When pacedBaud is set, write pushes m_lineFreeNs forward by each byte's time on the wire.
 * queueState, outputLineTimeMs and deliverAnswer read it back, so the output drains at the baud
 * rate as a real line's would.
 */
#include "fakeport.h"

#include <algorithm>

void FakePort::deliver(const std::vector<uint8_t>& bytes, int64_t delayMs)
{
    Arrival a{m_clock.nowMs() + delayMs, bytes};
    // upper_bound puts the new chunk after every chunk due at the same time or earlier, so chunks
    // with equal times come out in the order they were delivered.
    auto pos = std::upper_bound(m_schedule.begin(), m_schedule.end(), a.at,
                                [](int64_t t, const Arrival& x) { return t < x.at; });
    m_schedule.insert(pos, std::move(a));
}

void FakePort::deliver(const std::string& bytes, int64_t delayMs)
{
    deliver(std::vector<uint8_t>(bytes.begin(), bytes.end()), delayMs);
}

void FakePort::deliverAnswer(const std::vector<uint8_t>& bytes)
{
    if (pacedBaud == 0) {
        deliver(bytes);
        return;
    }
    // The answer starts once the line is free (or now, if later) and then takes its own length on
    // the wire; e.g. 10 bytes at 9600 baud in the unconfigured ten-bit format take 10 × 1,041,666
    // ns, about 10.4 ms.
    const int64_t atNs = std::max(m_lineFreeNs, nowNs()) + static_cast<int64_t>(bytes.size()) * byteNs();
    // The delay is rounded up to whole milliseconds, so the bytes never become readable before
    // their last bit would have arrived.
    deliver(bytes, (atNs - nowNs() + 999'999) / 1'000'000);
}

std::vector<uint8_t> FakePort::written() const
{
    std::vector<uint8_t> all;
    for (const auto& w : writes)
        all.insert(all.end(), w.begin(), w.end());
    return all;
}

std::string FakePort::writtenText() const
{
    auto all = written();
    return std::string(all.begin(), all.end());
}

void FakePort::deliverDue()
{
    while (!m_schedule.empty() && m_schedule.front().at <= m_clock.nowMs()) {
        m_rx.insert(m_rx.end(), m_schedule.front().bytes.begin(), m_schedule.front().bytes.end());
        m_schedule.pop_front();
    }
}

bool FakePort::configure(uint32_t b, uint8_t d, uint8_t p, uint8_t s)
{
    baud = b;
    dataBits = d;
    parity = p;
    stopBits = s;
    return true;
}

bool FakePort::queueState(QueueState& state)
{
    ++queueStateCalls;
    if (failQueueState) return false;
    // queueStateCalls is counted before this check, so with failQueueStateAfter = 2 the first two
    // calls succeed and the third and every later one fail.
    if (failQueueStateAfter >= 0 && queueStateCalls > failQueueStateAfter) return false;
    deliverDue();
    state.inQueue = static_cast<uint32_t>(m_rx.size());
    state.outQueue = stuckOutQueue;
    if (pacedBaud > 0 && m_lineFreeNs > nowNs())
        state.outQueue += static_cast<uint32_t>((m_lineFreeNs - nowNs() + byteNs() - 1) / byteNs());
    state.outputHeld = outputHeld;
    return true;
}

long FakePort::read(uint8_t* data, size_t max)
{
    if (failQueueState) return -1;
    deliverDue();
    size_t n = std::min(max, m_rx.size());
    for (size_t i = 0; i < n; ++i) {
        data[i] = m_rx.front();
        m_rx.pop_front();
    }
    return static_cast<long>(n);
}

long FakePort::write(const uint8_t* data, size_t length)
{
    if (failWrite) return -1;
    if (zeroWrites > 0) {
        --zeroWrites;
        return 0;
    }
    size_t n = length;
    // With a chunk limit the write is partial: the caller gets the shorter count and has to send
    // the rest itself.
    if (maxWriteChunk > 0) n = std::min<size_t>(n, static_cast<size_t>(maxWriteChunk));
    std::vector<uint8_t> bytes(data, data + n);
    writes.push_back(bytes);
    if (pacedBaud > 0) {
        m_lineFreeNs = std::max(m_lineFreeNs, nowNs()) + static_cast<int64_t>(n) * byteNs();
        sentAt.push_back((m_lineFreeNs + 999'999) / 1'000'000);
    }
    if (onWrite) onWrite(bytes);
    return static_cast<long>(n);
}

bool FakePort::purge()
{
    ++purges;
    if (failPurge) return false;
    deliverDue();
    m_rx.clear();
    return true;
}

bool FakePort::discardInput()
{
    deliverDue();
    m_rx.clear();
    return true;
}

bool FakePort::cts(bool& present)
{
    if (modemFails) return false;
    present = ctsPresent;
    return true;
}

bool FakePort::setBreak(bool on)
{
    breaks.push_back(on);
    if (onBreak) onBreak(on);
    return true;
}

void FakePort::waitReadable(int ms)
{
    deliverDue();
    if (!m_rx.empty()) return;
    int64_t step = ms;
    if (!m_schedule.empty())
        step = std::min<int64_t>(step, std::max<int64_t>(0, m_schedule.front().at - m_clock.nowMs()));
    // The clock jumps to the next scheduled chunk or by ms, whichever comes sooner, but by at
    // least 1 ms, so a caller looping on this always moves time on.
    m_clock.advance(std::max<int64_t>(step, 1));
    deliverDue();
}

// A line that takes bytes has room at once, whatever its queue holds; one that takes
// nothing keeps the caller waiting.
void FakePort::waitWritable(int ms)
{
    if (zeroWrites > 0) m_clock.advance(std::max(ms, 1));
}

int64_t FakePort::outputLineTimeMs()
{
    if (pacedBaud == 0) return 0;
    // A stuck queue never drains on its own, so its bytes are charged at the byte time on top of
    // whatever is still leaving the line.
    const int64_t leftNs = std::max<int64_t>(m_lineFreeNs - nowNs(), 0) + int64_t{stuckOutQueue} * byteNs();
    return (leftNs + 999'999) / 1'000'000;
}

int64_t FakePort::byteNs() const
{
    // Start bit, data bits, parity bit and one, one and a half or two stop bits, in tenths.
    static constexpr int64_t kStopTenths[] = {10, 15, 20};
    // E.g. 8 data bits, parity set and stopBits 0 give 10 × (1 + 8 + 1) + 10 = 110 tenths, which
    // is 11 bits, or 1,145,833 ns a byte at 9600 baud; stopBits above 2 use the two-stop-bit
    // entry.
    const int64_t tenths = dataBits == 0 ? 100
                                         : 10 * (1 + dataBits + (parity != 0 ? 1 : 0)) +
                                               kStopTenths[std::min<uint8_t>(stopBits, 2)];
    return tenths * 100'000'000LL / pacedBaud;
}
