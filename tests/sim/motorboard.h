#pragma once
#include "simboard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The motor-check side of a simulated board: echoes each driver-line request ("03..."),
// answers the analogue read "F00", takes the additional-port test mode ("221"/"220") and
// answers the one-byte echo test '3'. Installs its handlers on the SimBoard it is given;
// its settings may change while the board runs.
class MotorBoard {
public:
    enum class AnalogReply { Complete, Short, Silent, WrongCode };
    enum class EchoReply { Right, WrongByte, Silent };

    explicit MotorBoard(SimBoard& board);

    void setLineEcho(bool on); // false: driver-line requests get no echo
    void setAnalogValue(uint8_t value);
    void setAnalogReply(AnalogReply reply);
    void setEchoReply(EchoReply reply, uint8_t wrongByte = 0xB3);

    bool addComTestActive() const;                 // the last "22x" request switched it on
    std::vector<std::string> lineRequests() const; // the driver-line texts, in order

private:
    struct State;
    std::shared_ptr<State> m_state;
};
