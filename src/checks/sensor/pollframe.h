#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The poll frame of the sensor and analogue-input checks: a request that the board
// answers with one fixed-length record, asked again each time a record is complete,
// collected from whatever has arrived at each timer tick (a record usually takes
// several ticks). The bytes collected so far lie at the start of g_ReplyBuffer.
extern uint16_t g_PollBytes;  // bytes of the current reply collected so far
extern uint16_t g_PollMisses; // ticks without a complete record

// The window timer of a poll: single-shot, killed when a tick starts and set again when
// it ends, so no tick arrives while one waits on the line.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void kill() = 0;
    virtual void arm(int ms) = 0;
};

struct PollRecordFormat {
    std::string code;    // the request and the echo that begins its record ("02", "05")
    uint32_t length = 0; // bytes of a record, its closing zero included
    // Whether a record of that length has every byte where it belongs.
    std::function<bool(const uint8_t* record, uint32_t length)> valid;
};

class PollFrame {
public:
    enum class Tick {
        Record,     // a complete record was taken and the next request sent
        ErrorReply, // the board answered with an error code; asked again
        Miss,       // nothing complete yet
        Restart,    // 20 misses in a row: reported, buffer emptied, asked again
        Overflow,   // the buffer filled without a record: emptied, asked again
        PortLost,   // the line is gone: reported once, polling stopped
        Stopped,    // the window is closing; nothing was done
    };
    static constexpr int kMissLimit = 20;

    PollFrame(PollTimer& timer, PollRecordFormat format, int periodMs);

    void setFormat(PollRecordFormat format) { m_format = std::move(format); }
    const PollRecordFormat& format() const { return m_format; }
    void setPeriodMs(int ms) { m_periodMs = ms; }
    int periodMs() const { return m_periodMs; }

    // Called with each complete, well-formed record (format().length bytes).
    std::function<void(const uint8_t* record)> onRecord;

    // Writes the request; "Cannot send Data to COM-Port COM%d" when it cannot be written.
    bool sendRequest();
    // Empties the counters and arms the timer for the first tick.
    void start();
    // One timer tick: kills the timer, takes what has arrived, re-arms.
    Tick OnTimer();
    // The window closes: the timer is killed and stays so.
    void stop();
    bool stopped() const { return m_stopped; }

private:
    Tick step();
    Tick miss();
    void restart();
    std::string bufferText(uint32_t count) const;

    PollTimer& m_timer;
    PollRecordFormat m_format;
    int m_periodMs;
    bool m_stopped = false;
};
