#pragma once
#include "simboard.h"

#include <functional>
#include <memory>
#include <string>

// The two serial partners of a card-labeling machine (Lanvik) on simulated boards.

// The mechanic: answers "FC" with a parameter block carrying its protocol (record 0xF0).
// With protocol 0 every three-character command is answered by its echo, a two-digit
// error code and a zero byte ("050"/"051" three times, the code in the third), and the
// feed request "04" by its result. With another protocol single commands go unanswered and
// the feed frame 22 03 00 gets ACK. A card that reaches it (fed or rejected by the encoder)
// is reported: "0400" and a zero byte, or "00" and ETX.
class LanvikMechanic {
public:
    explicit LanvikMechanic(SimBoard& board);
    void setProtocol(int protocol);
    // The error code answered to a command ("093") from now on.
    void setErrorCode(const std::string& command, int code);
    // Sends the report of a card that arrived.
    void cardArrived();

private:
    struct State;
    std::shared_ptr<State> m_state;
    SimBoard& m_board;
};

// The encoder, a card station on CR LF requests: "38" answers the card status (the
// status, then "0" and "1" with a card inside or "0" without), "10" feeds a card into it,
// "13" ejects it towards the mechanic.
class LanvikEncoder {
public:
    explicit LanvikEncoder(SimBoard& board);
    void setCardInside(bool inside);
    bool cardInside() const;
    // The status of every answer ("00" unless set).
    void setStatus(const std::string& status);
    // Called when a card leaves towards the mechanic.
    void onEject(std::function<void()> f);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
