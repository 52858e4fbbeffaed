/*
 * Echoes CrLf requests and answers zero-byte "FF" with the identity. Each reply is split by
 * inTwoChunks: the first half goes out through board.send, the thread sleeps, and the second half
 * is returned for the board to send.
 */
#include "commandlineboard.h"

#include <chrono>
#include <thread>

CommandLineBoard::CommandLineBoard(SimBoard& board, std::string identity, int pauseMs)
    : m_board(board), m_pauseMs(pauseMs)
{
    // Handlers run on the board's thread, so the pause between the chunks is real.
    board.on("", [this](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::CrLf) return std::nullopt;
        return inTwoChunks(SimBoard::bytes(r.text + "\r\n"));
    });
    board.on("FF", [this, identity](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::Nul || r.text != "FF") return std::nullopt;
        return inTwoChunks(SimBoard::nulReply("FF" + identity));
    });
}

SimBoard::Reply CommandLineBoard::inTwoChunks(std::vector<uint8_t> reply)
{
    // A 12-byte reply sends bytes 0 to 5, then after the pause returns bytes 6 to 11. A one-byte
    // reply sends an empty first chunk.
    const size_t half = reply.size() / 2;
    m_board.send(std::vector<uint8_t>(reply.begin(), reply.begin() + static_cast<long>(half)));
    std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
    return std::vector<uint8_t>(reply.begin() + static_cast<long>(half), reply.end());
}
