/*
 * Simulates the older-protocol card feeder by registering one handler per command on a SimBoard.
 * All handlers capture one State through a shared_ptr, so that state lives as long as any handler
 * the board holds. The test-side setters and counters lock the same mutex as the handlers, so
 * configuration and requests never interleave inside one access. Status answers are built from the
 * card count and error flags at the moment of the request. A successful feed takes one card from
 * that count.
 */
#include "feederdevice.h"

#include <cstdio>
#include <mutex>
#include <optional>

struct FeederDevice::State {
    mutable std::mutex mutex;
    int cards = 0;
    std::string errorFlags = "00";
    std::string errorReply;
    int feedResult = 0;
    std::optional<std::string> feedReply;
    int inits = 0;
    int enables = 0;

    // The caller must hold the mutex. The string is 34 '0' characters; index 19 becomes '1' while
    // the count is above zero, and indexes 28 and 29 come from the error flags. Flags shorter than
    // two characters leave the rest '0', so "3" gives '3','0'. Characters beyond two are ignored.
    std::string statusLocked() const
    {
        std::string s(34, '0');
        s[19] = cards > 0 ? '1' : '0';
        s[28] = errorFlags.size() > 0 ? errorFlags[0] : '0';
        s[29] = errorFlags.size() > 1 ? errorFlags[1] : '0';
        return s;
    }
};

FeederDevice::FeederDevice(SimBoard& board) : m_state(std::make_shared<State>())
{
    // 0x18 is registered as a control byte. Its handler counts only requests of kind Byte and
    // never answers.
    board.setControlBytes("\x18");
    board.on("\x18", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind == SimRequest::Kind::Byte) {
            std::lock_guard lock(state->mutex);
            ++state->enables;
        }
        return std::nullopt;
    });
    board.on("01", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        // Only an exact "01" of kind Nul counts as an initialisation, and nothing is answered.
        if (r.kind == SimRequest::Kind::Nul && r.text == "01") {
            std::lock_guard lock(state->mutex);
            ++state->inits;
        }
        return std::nullopt;
    });
    board.on("02", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::Nul || r.text != "02") return std::nullopt;
        std::lock_guard lock(state->mutex);
        // A non-empty error reply replaces the status entirely. Clearing it with an empty string
        // brings the status back.
        return SimBoard::nulReply(state->errorReply.empty() ? state->statusLocked() : state->errorReply);
    });
    board.on("04", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::Nul || r.text != "04") return std::nullopt;
        std::lock_guard lock(state->mutex);
        // A set feed reply is sent as given through bytes(), for every later feed, and leaves the
        // card count alone.
        if (state->feedReply) return SimBoard::bytes(*state->feedReply);
        int code = state->feedResult;
        // A success requested with an empty hopper is answered as code 1. Only a code that is
        // still 0 here takes a card.
        if (code == 0 && state->cards == 0) code = 1;
        if (code == 0) --state->cards;
        char reply[8];
        // The code is cut to two digits: 7 answers "0407", and 123 answers "0423".
        std::snprintf(reply, sizeof reply, "04%02d", code % 100);
        return SimBoard::nulReply(reply);
    });
}

void FeederDevice::setCards(int cards)
{
    std::lock_guard lock(m_state->mutex);
    m_state->cards = cards;
}

int FeederDevice::cards() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cards;
}

void FeederDevice::setErrorFlags(const std::string& twoChars)
{
    std::lock_guard lock(m_state->mutex);
    m_state->errorFlags = twoChars;
}

void FeederDevice::setErrorReply(const std::string& fourDigits)
{
    std::lock_guard lock(m_state->mutex);
    m_state->errorReply = fourDigits;
}

void FeederDevice::setFeedResult(int code)
{
    std::lock_guard lock(m_state->mutex);
    m_state->feedResult = code;
}

void FeederDevice::setFeedReply(const std::string& bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->feedReply = bytes;
}

std::string FeederDevice::status() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->statusLocked();
}

int FeederDevice::inits() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->inits;
}

int FeederDevice::enables() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->enables;
}
