#pragma once
#include "simboard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The board-service side of a simulated board: takes a new serial number in either form
// ("F1" and five decimal digits, or "F1" and its high and low byte, each with a zero
// byte) and clears the card counter ("FD"). Neither is answered; the board's "F9" and
// "FA" replies show the result.
class ServiceBoard {
public:
    enum class Form { None, Decimal, Bytes };

    explicit ServiceBoard(SimBoard& board);
    // Another counter that "FD" clears as well (a ParameterBoard answers "FA" with its own).
    void alsoClears(std::function<void()> clear);

    // The last serial number taken and its form (nullopt / None before the first).
    std::optional<uint16_t> serialNumber() const;
    Form lastForm() const;
    // How often the counter was cleared; requests of neither layout.
    int counterClears() const;
    int malformed() const;
    // Waits (up to timeoutMs) until n service requests have been handled: a request is
    // recorded by the board before its handler runs.
    bool waitUntilHandled(int n, int timeoutMs = 3000) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
