/*
 * Simulates the reset answers of a mailing line's two sides; each class registers its handlers on
 * its own SimBoard when it is constructed. The card side and the Ombrax paper side answer "35"
 * with a status kept in a State behind a shared_ptr and a mutex, which setResetStatus changes. The
 * Lanvik firmwares answer fixed bytes and never read that state. The firmware is fixed in the
 * constructor, so only that firmware's reset handler is registered.
 */
#include "mailingline.h"

#include <mutex>

struct CardSideSim::State {
    std::mutex mutex;
    std::string status = "00";
};

CardSideSim::CardSideSim(SimBoard& board) : m_state(std::make_shared<State>())
{
    board.on("35", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        // Only "35" framed by CR LF is answered, and the stored status gets CR LF appended.
        if (r.kind != SimRequest::Kind::CrLf || r.text != "35") return std::nullopt;
        std::lock_guard lock(state->mutex);
        return SimBoard::bytes(state->status + "\r\n");
    });
}

void CardSideSim::setResetStatus(const std::string& status)
{
    std::lock_guard lock(m_state->mutex);
    m_state->status = status;
}

struct PaperSideSim::State {
    std::mutex mutex;
    std::string status = "00A";
};

PaperSideSim::PaperSideSim(SimBoard& board, Firmware firmware) : m_state(std::make_shared<State>())
{
    switch (firmware) {
    case Firmware::Ombrax:
        board.on("35", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
            if (r.kind != SimRequest::Kind::CrLf || r.text != "35") return std::nullopt;
            std::lock_guard lock(state->mutex);
            return SimBoard::bytes(state->status + "\r\n");
        });
        break;
    case Firmware::LanvikWin:
        // 20 03 and the zero byte: acknowledged, then a short line up to ETX.
        board.on(std::string("\x20\x03", 2), [](const SimRequest& r) -> SimBoard::Reply {
            // Only the length is checked, so any two-character zero-ended request routed here gets
            // the ACK line.
            if (r.kind != SimRequest::Kind::Nul || r.text.size() != 2) return std::nullopt;
            return std::vector<uint8_t>{0x06, '0', '0', 0x03};
        });
        break;
    case Firmware::LanvikDos:
        board.on("010", [](const SimRequest& r) -> SimBoard::Reply {
            if (r.kind != SimRequest::Kind::Nul || r.text != "010") return std::nullopt;
            // The answer is the bare echo without an error code.
            return SimBoard::nulReply("010");
        });
        break;
    }
}

void PaperSideSim::setResetStatus(const std::string& status)
{
    std::lock_guard lock(m_state->mutex);
    m_state->status = status;
}
