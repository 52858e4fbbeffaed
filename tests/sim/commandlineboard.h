#pragma once
#include "simboard.h"

#include <string>

// A board for the RS232 command line whose replies come in two chunks pauseMs apart
// (longer than the command line's 10 ms tick, so a line is put together across ticks):
// "FF" with its zero byte gets "FF", the identity and a zero byte; a request ended by
// CR LF gets its text back with CR LF. Other requests get no answer.
class CommandLineBoard {
public:
    explicit CommandLineBoard(SimBoard& board,
                              std::string identity = "04.10 - 12.03.2019 Inputmodul Simulated",
                              int pauseMs = 40);

private:
    SimBoard::Reply inTwoChunks(std::vector<uint8_t> reply);

    SimBoard& m_board;
    int m_pauseMs;
};
