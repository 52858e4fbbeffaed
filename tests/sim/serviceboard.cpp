/*
 * Adds the service requests to a SimBoard. A length rule lets an "F1" request carry zero bytes
 * inside it. The "F1" handler parses a serial number in decimal or byte form and passes it to the
 * board, and the "FD" handler clears the board's counter and an optional extra one. Both handlers
 * update a State they share through a shared_ptr with the query methods, counting each handled
 * request and each malformed one. Neither handler writes a reply.
 */
#include "serviceboard.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

struct ServiceBoard::State {
    mutable std::mutex mutex;
    std::optional<uint16_t> serial;
    Form form = Form::None;
    int clears = 0;
    int malformed = 0;
    int handled = 0;
    std::function<void()> alsoClear;
};

ServiceBoard::ServiceBoard(SimBoard& board) : m_state(std::make_shared<State>())
{
    // The byte form may hold zero bytes: "F1", high, low, zero is told apart from the
    // decimal form by its fifth byte, which is a digit there.
    board.frameByLength("F1", [](const std::vector<uint8_t>& b) -> size_t {
        // Returning 0 tells the board the length is not known yet; e.g. "F1", 0x12, 0x34, 0 is cut
        // at 5 bytes, and "F1", five digits and NUL at 8.
        if (b.size() < 5) return 0;
        return b[4] == 0 ? 5 : 8;
    });
    auto s = m_state;
    board.on("F1", [s, &board](const SimRequest& r) -> SimBoard::Reply {
        const std::string& t = r.text;
        std::optional<uint16_t> value;
        Form form = Form::None;
        // Four characters is the byte form after the board drops its trailing zero; e.g. bytes
        // 0x12 0x34 give 4660.
        if (t.size() == 4) {
            value = static_cast<uint16_t>(static_cast<uint8_t>(t[2]) << 8 | static_cast<uint8_t>(t[3]));
            form = Form::Bytes;
        } else if (t.size() == 7 && t.find_first_not_of("0123456789", 2) == std::string::npos) {
            const unsigned long v = std::stoul(t.substr(2));
            if (v <= 65535) value = static_cast<uint16_t>(v);
            form = Form::Decimal;
        }
        {
            std::lock_guard lock(s->mutex);
            ++s->handled;
            // A malformed request leaves the stored serial and form as they were.
            if (!value) {
                ++s->malformed;
                return std::nullopt;
            }
            s->serial = value;
            s->form = form;
        }
        // Outside the lock; the board's "F9" reply then shows the number as decimal text.
        board.setSerialNumber(std::to_string(*value));
        return std::nullopt;
    });
    board.on("FD", [s, &board](const SimRequest& r) -> SimBoard::Reply {
        std::function<void()> alsoClear;
        {
            std::lock_guard lock(s->mutex);
            ++s->handled;
            // Only a bare "FD" counts; any further text makes it malformed and nothing is cleared.
            if (r.text != "FD") {
                ++s->malformed;
                return std::nullopt;
            }
            ++s->clears;
            // Copied under the lock and called after it is released, so the callback runs without
            // this mutex held.
            alsoClear = s->alsoClear;
        }
        board.setCounter(0);
        if (alsoClear) alsoClear();
        return std::nullopt;
    });
}

void ServiceBoard::alsoClears(std::function<void()> clear)
{
    std::lock_guard lock(m_state->mutex);
    m_state->alsoClear = std::move(clear);
}

std::optional<uint16_t> ServiceBoard::serialNumber() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->serial;
}

ServiceBoard::Form ServiceBoard::lastForm() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->form;
}

int ServiceBoard::counterClears() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->clears;
}

int ServiceBoard::malformed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->malformed;
}

bool ServiceBoard::waitUntilHandled(int n, int timeoutMs) const
{
    // Checks every 5 ms, about timeoutMs/5 + 1 times in all.
    for (int waited = 0; waited <= timeoutMs; waited += 5) {
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->handled >= n) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
