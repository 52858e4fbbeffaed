#pragma once
#include "mailingline.h"
#include "simboard.h"

#include <memory>
#include <optional>
#include <string>

// A card-mailing machine (Ombrel, Ombrax) driven by single commands on a simulated board:
// its card station answers the reset "35" as the line's card side does, "21" reads the
// sheet barcode scanner (the answer set here, silence without one); every other request is
// only recorded.
class OmbrelMachine {
public:
    explicit OmbrelMachine(SimBoard& board);
    CardSideSim& cardSide() { return m_cardSide; }
    // The scanner's whole answer to "21" (nothing: it stays silent).
    void setBarcodeAnswer(std::optional<std::string> bytes);

private:
    struct State;
    std::shared_ptr<State> m_state;
    CardSideSim m_cardSide;
};
