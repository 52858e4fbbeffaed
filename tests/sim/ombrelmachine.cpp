/*
 * Turns a SimBoard into a single-command card-mailing machine: the card side handles its own
 * requests, and a "21" handler answers with the barcode that setBarcodeAnswer stored under the
 * shared mutex.
 */
#include "ombrelmachine.h"

#include <mutex>

struct OmbrelMachine::State {
    std::mutex mutex;
    std::optional<std::string> barcode;
};

OmbrelMachine::OmbrelMachine(SimBoard& board) : m_state(std::make_shared<State>()), m_cardSide(board)
{
    // A leading '3' is the start of "35", not the echo test's byte.
    board.setControlBytes("");
    // Only an exact CR LF "21" gets the stored bytes; with no barcode stored the machine stays
    // silent.
    board.on("21", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::CrLf || r.text != "21") return std::nullopt;
        std::lock_guard lock(state->mutex);
        if (!state->barcode) return std::nullopt;
        return SimBoard::bytes(*state->barcode);
    });
}

void OmbrelMachine::setBarcodeAnswer(std::optional<std::string> bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->barcode = std::move(bytes);
}
