/*
 * Simulates both Lanvik partners on SimBoards. LanvikMechanic's handlers read the protocol and the
 * per-command error codes from a State the test shares through a shared_ptr and a mutex;
 * cardArrived pushes an unasked report through the board it keeps a reference to. LanvikEncoder
 * answers its three CR LF commands from a card flag and a status. After "13" it runs the eject
 * callback outside its lock, so the callback may call back into the encoder.
 */
#include "lanvikmachine.h"

#include <cstdio>
#include <map>
#include <mutex>

struct LanvikMechanic::State {
    std::mutex mutex;
    int protocol = 0;
    std::map<std::string, int> codes;
};

LanvikMechanic::LanvikMechanic(SimBoard& board) : m_state(std::make_shared<State>()), m_board(board)
{
    board.on("FC", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::Nul || r.text != "FC") return std::nullopt;
        std::lock_guard lock(state->mutex);
        // The protocol goes out big-endian in the two bytes after record 0xF0: 0x0102 gives 01 02.
        // Values above 0xFFFF lose their high bits.
        const auto p = static_cast<unsigned>(state->protocol);
        return std::vector<uint8_t>{'F', 'C', 0x01, 0x00, 0x05, 0xF0, uint8_t(p >> 8), uint8_t(p & 0xFF),
                                    0x00};
    });
    board.on("0", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::Nul) return std::nullopt;
        std::lock_guard lock(state->mutex);
        // Under any protocol other than 0, single commands, including "04", go unanswered.
        if (state->protocol != 0) return std::nullopt;
        // The feed request always answers result 00. A code set for "04" is never read.
        if (r.text == "04") return SimBoard::nulReply("0400");
        if (r.text.size() != 3) return std::nullopt;
        auto echo = [&](int code) {
            char reply[8];
            // The reply is the echo plus a two-digit code: "093" with code 5 gives "09305", and
            // codes of 100 and above keep only their last two digits.
            std::snprintf(reply, sizeof reply, "%s%02d", r.text.c_str(), code % 100);
            return SimBoard::nulReply(reply);
        };
        // count() is checked first, so commands without a set code answer 00 and no map entry is
        // created.
        const int code = state->codes.count(r.text) ? state->codes[r.text] : 0;
        // "050" and "051" get three replies back to back, and only the third carries the code:
        // code 3 gives "05000", "05000", "05003", each built by nulReply.
        if (r.text == "050" || r.text == "051") {
            std::vector<uint8_t> three = echo(0);
            const auto again = echo(0);
            three.insert(three.end(), again.begin(), again.end());
            const auto last = echo(code);
            three.insert(three.end(), last.begin(), last.end());
            return three;
        }
        return echo(code);
    });
    board.on("\x22\x03", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        // This frame is answered whatever the protocol is set to.
        if (r.kind != SimRequest::Kind::Nul || r.text != "\x22\x03") return std::nullopt;
        // ACK, then the result once the card is in.
        return std::vector<uint8_t>{0x06, '0', '0', 0x03};
    });
}

void LanvikMechanic::setProtocol(int protocol)
{
    std::lock_guard lock(m_state->mutex);
    m_state->protocol = protocol;
}

void LanvikMechanic::setErrorCode(const std::string& command, int code)
{
    std::lock_guard lock(m_state->mutex);
    m_state->codes[command] = code;
}

void LanvikMechanic::cardArrived()
{
    int protocol = 0;
    {
        std::lock_guard lock(m_state->mutex);
        protocol = m_state->protocol;
    }
    // The protocol is copied under the lock, so the mutex is not held while the board sends.
    if (protocol != 0)
        m_board.send(std::vector<uint8_t>{'0', '0', 0x03});
    else
        m_board.send(SimBoard::nulReply("0400"));
}

struct LanvikEncoder::State {
    std::mutex mutex;
    bool card = false;
    std::string status = "00";
    std::function<void()> ejected;
};

LanvikEncoder::LanvikEncoder(SimBoard& board) : m_state(std::make_shared<State>())
{
    // A leading '3' is the start of "38", not the echo test's byte.
    board.setControlBytes("");
    auto handle = [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        // One lambda serves all three codes and matches the whole text, so "380" or "101" get no
        // answer.
        if (r.kind != SimRequest::Kind::CrLf) return std::nullopt;
        std::function<void()> ejected;
        std::string reply;
        {
            std::lock_guard lock(state->mutex);
            if (r.text == "38") {
                // With status "00", the answer is "0001" with a card inside and "0000" without.
                reply = state->status + "0" + (state->card ? "1" : "0");
            } else if (r.text == "10") {
                state->card = true;
                reply = state->status;
            } else if (r.text == "13") {
                state->card = false;
                // The callback is copied under the lock and run after release, before this answer
                // is returned. It may therefore call setCardInside or onEject without deadlocking
                // on the non-recursive mutex.
                ejected = state->ejected;
                reply = state->status;
            } else {
                return std::nullopt;
            }
        }
        if (ejected) ejected();
        return SimBoard::bytes(reply + "\r\n");
    };
    board.on("38", handle);
    board.on("10", handle);
    board.on("13", handle);
}

void LanvikEncoder::setCardInside(bool inside)
{
    std::lock_guard lock(m_state->mutex);
    m_state->card = inside;
}

bool LanvikEncoder::cardInside() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->card;
}

void LanvikEncoder::setStatus(const std::string& status)
{
    std::lock_guard lock(m_state->mutex);
    m_state->status = status;
}

void LanvikEncoder::onEject(std::function<void()> f)
{
    std::lock_guard lock(m_state->mutex);
    m_state->ejected = std::move(f);
}
