/*
 * Simulates the FM204 scanner with a single handler for the 0x16 prefix, framed at a fixed three
 * bytes because the commands have no terminator. The handler and the test-side setters and
 * counters share one State through a shared_ptr and a mutex. A trigger answers the override if one
 * is set, otherwise the barcode plus CR, otherwise nothing.
 */
#include "fm204scanner.h"

#include <mutex>
#include <optional>

struct Fm204Scanner::State {
    mutable std::mutex mutex;
    std::string barcode;
    std::optional<std::string> answer;
    int triggers = 0;
    int untriggers = 0;
};

Fm204Scanner::Fm204Scanner(SimBoard& board) : m_state(std::make_shared<State>())
{
    // The commands carry neither a zero byte nor CR LF: three bytes each.
    board.frameByLength("\x16", [](const std::vector<uint8_t>&) -> size_t { return 3; });
    board.on("\x16", [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        std::lock_guard lock(state->mutex);
        // The untrigger is counted before the trigger check and is never answered. Any other
        // three-byte text is ignored without being counted.
        if (r.text == "\x16U\r") {
            ++state->untriggers;
            return std::nullopt;
        }
        if (r.text != "\x16T\r") return std::nullopt;
        ++state->triggers;
        // Once set, the override is answered for every later trigger until setBarcode clears it.
        if (state->answer) return SimBoard::bytes(*state->answer);
        if (state->barcode.empty()) return std::nullopt;
        return SimBoard::bytes(state->barcode + "\r");
    });
}

void Fm204Scanner::setBarcode(const std::string& barcode)
{
    std::lock_guard lock(m_state->mutex);
    m_state->barcode = barcode;
    // Setting a barcode drops any override, so the barcode and its CR are answered again.
    m_state->answer.reset();
}

void Fm204Scanner::setAnswer(const std::string& bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answer = bytes;
}

int Fm204Scanner::triggers() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->triggers;
}

int Fm204Scanner::untriggers() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->untriggers;
}
