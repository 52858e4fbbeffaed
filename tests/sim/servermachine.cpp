/*
 * Plays a machine on the far side of a SimBoard line. It installs the board's byte handler, so
 * every byte the program writes comes here instead of being parsed as requests. Those bytes are
 * split into answers kept under m_mutex. Tests send frames with send or ask, then read the answers
 * list or wait on it.
 */
#include "servermachine.h"

#include <chrono>
#include <thread>

namespace {
constexpr uint8_t kStx = 0x02, kEtx = 0x03, kNak = 0x15;
}

ServerMachine::ServerMachine(SimBoard& board) : m_board(board)
{
    board.setByteHandler([this](const std::vector<uint8_t>& arrived) -> SimBoard::Reply {
        std::lock_guard lock(m_mutex);
        for (uint8_t b : arrived) {
            // NAK counts as an answer only between answers; inside a partial answer it is kept as
            // data.
            if (m_pending.empty() && b == kNak) {
                m_answers.push_back("NAK");
                continue;
            }
            m_pending.push_back(b);
            if (b != '\n') continue;
            // Exactly 11 bytes: STX, eight bytes, CR, LF. E.g. STX "00001234" CR LF is stored as
            // "00001234", while anything else ending in LF is kept whole behind "?".
            const bool answer = m_pending.size() == 11 && m_pending[0] == kStx && m_pending[9] == '\r';
            m_answers.push_back(answer ? std::string(m_pending.begin() + 1, m_pending.begin() + 9)
                                       : "?" + std::string(m_pending.begin(), m_pending.end()));
            m_pending.clear();
        }
        return std::nullopt;
    });
}

std::string ServerMachine::frame(const std::string& data)
{
    return "0001" + data + "P" + std::string(1, static_cast<char>(kEtx));
}

void ServerMachine::send(const std::string& bytes)
{
    m_board.send(bytes);
}

std::string ServerMachine::ask(const std::string& data, int timeoutMs)
{
    const size_t before = answers().size();
    send(frame(data));
    // Takes the first answer that arrives after this send, by index.
    if (!waitForAnswers(before + 1, timeoutMs)) return {};
    return answers()[before];
}

std::vector<std::string> ServerMachine::answers() const
{
    std::lock_guard lock(m_mutex);
    return m_answers;
}

bool ServerMachine::waitForAnswers(size_t n, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (answers().size() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return answers().size() >= n;
}
