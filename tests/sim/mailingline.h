#pragma once
#include "simboard.h"

#include <memory>
#include <string>

// The two sides of a card-mailing line on simulated boards.

// The card station (encoder): answers the reset "35" CR LF with a status line.
class CardSideSim {
public:
    explicit CardSideSim(SimBoard& board);
    // The status the station answers a reset with ("00" unless set), CR LF added.
    void setResetStatus(const std::string& status);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The paper side (affixer and the units after it), answering the reset of its firmware:
// Ombrax "35" CR LF with a unit status line; Lanvik (Win) 20 03 00 with ACK and then a
// line ended by ETX; Lanvik (DOS) "010" and a zero byte with its echo and a zero byte.
class PaperSideSim {
public:
    enum class Firmware { Ombrax, LanvikWin, LanvikDos };
    PaperSideSim(SimBoard& board, Firmware firmware);
    // The unit status line of an Ombrax paper side ("00A" unless set), CR LF added.
    void setResetStatus(const std::string& status);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
