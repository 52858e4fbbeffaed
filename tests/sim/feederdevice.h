#pragma once
#include "simboard.h"

#include <memory>
#include <string>

// A card feeder of the older protocol on a simulated board: 0x18 switches its serial
// interface on, "01" initialises it, "02" answers the 34-character status (or a 4-digit
// error reply), "04" feeds a card and answers the command code and a result code.
class FeederDevice {
public:
    explicit FeederDevice(SimBoard& board);
    // Cards in the hopper; each feed with result 0 takes one.
    void setCards(int cards);
    int cards() const;
    // Characters 28 and 29 of the status ("00": no error).
    void setErrorFlags(const std::string& twoChars);
    // Instead of the status: a 4-digit error reply ("0412").
    void setErrorReply(const std::string& fourDigits);
    // The result code of the next feeds (0 unless set; 0 with no card left answers 1).
    void setFeedResult(int code);
    // The whole answer to "04" instead of the usual five bytes.
    void setFeedReply(const std::string& bytes);
    // The status as it is answered: 34 characters, then the zero byte.
    std::string status() const;
    int inits() const;
    int enables() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
