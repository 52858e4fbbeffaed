#pragma once
#include "simboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The controller of the card-labeling machine's card channel, or of the card-mailing
// machine, on a SimBoard. It answers its one block "FC", the label sensor's values "FB"
// (six bytes: echo, '0', foil and label, foil only, zero byte), the card counter "FE" (ten
// bytes) and the serial number "F9" (five digits, eight bytes), and keeps what its own sets
// write. Every set is framed by its fixed length, so the raw bytes of a word (0x00, 0x0A)
// are data.
//   card channel: words "E0" + high + low; speeds "DC" + two digits, kept as the two
//   characters; choices "F8" + one digit; measurements "E90" (foil), "E91" (label).
//   card-mailing machine: "E0" + five digits; "E2".."E5" + two bytes, the first kept as the
//   high byte; measurements "F00" (foil), "F01" (label).
class CardChannelBoard {
public:
    enum class Machine { CardChannel, CardMailing };
    CardChannelBoard(SimBoard& board, Machine machine);

    void setRegister(uint8_t id, uint16_t value);
    void removeRegister(uint8_t id);
    std::optional<uint16_t> registerValue(uint8_t id) const;
    // What the next measurement finds; "FB" reports the values measured last.
    void setMeasurement(uint8_t foil, uint8_t label);
    void setScanValues(uint8_t foil, uint8_t label);
    void setCardCounter(uint32_t counter);
    void setSerialNumber(uint32_t serial);
    // The sets received, as their bytes without the zero byte.
    std::vector<std::string> setCommands() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
