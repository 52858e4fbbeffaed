/*
 * Simulates the motor-check replies by installing four request handlers on a SimBoard. Each
 * handler captures a shared State rather than this object. The setters write atomics in that
 * State, so a test can change a reply while the board is running. Driver-line texts are appended
 * under the State's mutex, and lineRequests copies them out under the same mutex.
 */
#include "motorboard.h"

#include <atomic>
#include <mutex>

// Every field read by a handler and written by a setter is either atomic or guarded by the mutex,
// so both sides can touch it without a data race.
struct MotorBoard::State {
    std::atomic<bool> lineEcho{true};
    std::atomic<uint8_t> analogValue{0};
    std::atomic<AnalogReply> analogReply{AnalogReply::Complete};
    std::atomic<EchoReply> echoReply{EchoReply::Right};
    std::atomic<uint8_t> wrongByte{0xB3};
    std::atomic<bool> addComTest{false};
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

MotorBoard::MotorBoard(SimBoard& board) : m_state(std::make_shared<State>())
{
    // The handlers hold the state, not this object: the board may outlive it.
    auto s = m_state;
    board.setControlBytes("3");
    board.on("03", [s](const SimRequest& r) -> SimBoard::Reply {
        {
            // The lock covers only the append, so building the reply never holds the mutex.
            std::lock_guard lock(s->mutex);
            s->lines.push_back(r.text);
        }
        // The text was already recorded above, so lineRequests still lists requests that get no
        // echo.
        if (!s->lineEcho) return std::nullopt;
        return SimBoard::nulReply(r.text);
    });
    board.on("F0", [s](const SimRequest&) -> SimBoard::Reply {
        switch (s->analogReply.load()) {
        case AnalogReply::Complete:
            // The code, the value byte and a zero terminator: a value of 200 gives 'F', '0', 200,
            // 0.
            return std::vector<uint8_t>{'F', '0', s->analogValue.load(), 0};
        case AnalogReply::Short:
            return std::vector<uint8_t>{'F', '0'};
        case AnalogReply::WrongCode:
            // Keeps the value but answers with the driver-line code instead of the request's.
            return std::vector<uint8_t>{'0', '3', s->analogValue.load(), 0};
        case AnalogReply::Silent:
            break;
        }
        return std::nullopt;
    });
    board.on("22", [s](const SimRequest& r) -> SimBoard::Reply {
        // Any other "22" text leaves the flag as it is, and this handler never replies.
        if (r.text == "221") s->addComTest = true;
        if (r.text == "220") s->addComTest = false;
        return std::nullopt;
    });
    board.on("3", [s](const SimRequest& r) -> SimBoard::Reply {
        // Requests that start with '3' but are not a single byte reach this handler too, and get
        // no answer.
        if (r.kind != SimRequest::Kind::Byte) return std::nullopt; // "35", the reset
        switch (s->echoReply.load()) {
        case EchoReply::Right:
            return std::vector<uint8_t>{'3'};
        case EchoReply::WrongByte:
            return std::vector<uint8_t>{s->wrongByte.load()};
        case EchoReply::Silent:
            break;
        }
        return std::nullopt;
    });
}

void MotorBoard::setLineEcho(bool on)
{
    m_state->lineEcho = on;
}
void MotorBoard::setAnalogValue(uint8_t value)
{
    m_state->analogValue = value;
}
void MotorBoard::setAnalogReply(AnalogReply reply)
{
    m_state->analogReply = reply;
}
void MotorBoard::setEchoReply(EchoReply reply, uint8_t wrongByte)
{
    m_state->echoReply = reply;
    m_state->wrongByte = wrongByte;
}

bool MotorBoard::addComTestActive() const
{
    return m_state->addComTest;
}

std::vector<std::string> MotorBoard::lineRequests() const
{
    std::lock_guard lock(m_state->mutex);
    // Returns a copy taken under the lock, so the caller never sees a list that a handler is
    // appending to.
    return m_state->lines;
}
