#pragma once
#include "clock.h"
#include "serialport.h"

#include <functional>
#include <memory>
#include <utility>

// A line that passes every call on to another line and tells a listener each change of
// its break state with the time on the program's clock. A pseudo-terminal does not carry
// breaks, so a test puts this in front of one to let a simulated device see them.
class BreakTap : public SerialPort {
public:
    BreakTap(std::shared_ptr<SerialPort> inner, std::function<void(bool on, int64_t atMs)> listener)
        : m_inner(std::move(inner)), m_listener(std::move(listener))
    {
    }

    bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) override
    {
        return m_inner->configure(baud, dataBits, parity, stopBits);
    }
    bool queueState(QueueState& state) override { return m_inner->queueState(state); }
    long read(uint8_t* data, size_t max) override { return m_inner->read(data, max); }
    long write(const uint8_t* data, size_t length) override { return m_inner->write(data, length); }
    bool purge() override { return m_inner->purge(); }
    bool discardInput() override { return m_inner->discardInput(); }
    bool cts(bool& present) override { return m_inner->cts(present); }
    bool setBreak(bool on) override
    {
        const bool done = m_inner->setBreak(on);
        if (done && m_listener) m_listener(on, appClock().nowMs());
        return done;
    }
    void waitReadable(int ms) override { m_inner->waitReadable(ms); }
    void waitWritable(int ms) override { m_inner->waitWritable(ms); }
    int descriptor() const override { return m_inner->descriptor(); }
    bool outputPending(bool& pending) override { return m_inner->outputPending(pending); }
    int64_t outputLineTimeMs() override { return m_inner->outputLineTimeMs(); }
    bool vanished() const override { return m_inner->vanished(); }

private:
    std::shared_ptr<SerialPort> m_inner;
    std::function<void(bool, int64_t)> m_listener;
};
