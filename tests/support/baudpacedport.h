#pragma once
#include "serialport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>
#include <utility>

// The program's end of a line at a real baud rate, ten bits a byte, in real time. A
// pseudo-terminal hands bytes over at once (its output queue always reads empty); here
// what the program writes takes its time on the wire (the output queue empties at the
// baud rate, as a UART's does), and what the device sends back reaches the program only
// once it has come down the wire after the request. A simulated device answers at once,
// so a run's time is the line's and the program's own, not the simulator thread's.
class BaudPacedPort : public SerialPort {
public:
    using SteadyClock = std::chrono::steady_clock;

    BaudPacedPort(ComHandle line, uint32_t baud)
        : m_line(std::move(line)), m_byteTime(std::chrono::nanoseconds(10'000'000'000LL / std::max(baud, 1u)))
    {
    }
    bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) override
    {
        return m_line->configure(baud, dataBits, parity, stopBits);
    }
    bool queueState(QueueState& state) override
    {
        if (!pull()) return false;
        const auto now = SteadyClock::now();
        state.inQueue = static_cast<uint32_t>(arrived(now));
        state.outQueue =
            m_txFree > now
                ? static_cast<uint32_t>((m_txFree - now + m_byteTime - SteadyClock::duration(1)) / m_byteTime)
                : 0;
        state.outputHeld = false;
        return true;
    }
    long read(uint8_t* data, size_t max) override
    {
        if (!pull()) return -1;
        const size_t n = std::min(max, arrived(SteadyClock::now()));
        for (size_t i = 0; i < n; ++i) {
            data[i] = m_incoming.front().second;
            m_incoming.pop_front();
        }
        return static_cast<long>(n);
    }
    long write(const uint8_t* data, size_t length) override
    {
        const long n = m_line->write(data, length);
        if (n > 0) {
            const auto now = SteadyClock::now();
            m_txFree = std::max(m_txFree, now) + m_byteTime * n;
        }
        return n;
    }
    bool purge() override
    {
        m_incoming.clear();
        m_txFree = SteadyClock::now();
        return m_line->purge();
    }
    bool discardInput() override
    {
        m_incoming.clear();
        return m_line->discardInput();
    }
    bool cts(bool& present) override { return m_line->cts(present); }
    bool setBreak(bool on) override { return m_line->setBreak(on); }
    void waitReadable(int ms) override
    {
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (!pull()) return;
            const auto now = SteadyClock::now();
            if (arrived(now) > 0 || now >= deadline) return;
            if (!m_incoming.empty()) {
                std::this_thread::sleep_until(std::min(m_incoming.front().first, deadline));
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            m_line->waitReadable(static_cast<int>(std::max<int64_t>(left, 1)));
        }
    }
    void waitWritable(int ms) override { m_line->waitWritable(ms); }
    int64_t outputLineTimeMs() override
    {
        const auto left = m_txFree - SteadyClock::now();
        return left > SteadyClock::duration::zero()
                   ? std::chrono::ceil<std::chrono::milliseconds>(left).count()
                   : 0;
    }
    bool vanished() const override { return m_line->vanished(); }

private:
    // Takes what the device has sent; each byte arrives one byte time after the later of
    // the request's end, the byte before it and its being there.
    bool pull()
    {
        QueueState state;
        if (!m_line->queueState(state)) return false;
        uint8_t buffer[512];
        while (state.inQueue > 0) {
            const long n = m_line->read(buffer, std::min<size_t>(sizeof buffer, state.inQueue));
            if (n < 0) return false;
            if (n == 0) break;
            state.inQueue -= static_cast<uint32_t>(n);
            const auto seen = SteadyClock::now();
            for (long i = 0; i < n; ++i) {
                m_rxFree = std::max({m_rxFree, m_txFree, seen}) + m_byteTime;
                m_incoming.emplace_back(m_rxFree, buffer[i]);
            }
        }
        return true;
    }
    size_t arrived(SteadyClock::time_point now) const
    {
        size_t n = 0;
        while (n < m_incoming.size() && m_incoming[n].first <= now)
            ++n;
        return n;
    }

    ComHandle m_line;
    SteadyClock::duration m_byteTime;
    SteadyClock::time_point m_txFree{};
    SteadyClock::time_point m_rxFree{};
    std::deque<std::pair<SteadyClock::time_point, uint8_t>> m_incoming;
};
