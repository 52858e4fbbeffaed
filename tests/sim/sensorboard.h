#pragma once
#include "simboard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The polled side of a simulated board: answers the sensor-state poll "02" with a record
// of 32 or 36 state characters, the analogue poll "05" with an 18-byte record, and the
// configuration requests "FC"/"FB" with a block holding register E2 (in nibble form
// when the request came addressed). Each poll takes the next step of a script; once the
// script is used up every poll gets its record whole.
class SensorBoardSim {
public:
    enum class Delivery {
        Whole,     // the record in one write
        Chunked,   // the record in `chunks` pieces, pauseMs apart
        Double,    // two records in one write
        ErrorCode, // `bytes` instead of a record
        Silent,    // no answer
    };
    struct Step {
        Delivery how = Delivery::Whole;
        std::string states; // this record's states (empty: the current ones)
        std::string bytes;  // for ErrorCode
        int chunks = 3;
        int pauseMs = 40;
    };

    explicit SensorBoardSim(SimBoard& board);

    // 32 or 36 characters, by position order of the wire (columns 3 and 4 first).
    void setStates(const std::string& states);
    // The four analogue values (0 to 999) and the byte between the fields.
    void setAnalog(const std::array<int, 4>& values, char separator = ',');
    // Register E2 as the board reports it; no E2 record at all when not set.
    void setConfigE2(uint8_t high, uint8_t low);
    // Steps for the next polls of either kind, in order.
    void script(std::vector<Step> steps);
    int sensorPolls() const;
    int analogPolls() const;

    static std::vector<uint8_t> SensorRecord(const std::string& states);
    static std::vector<uint8_t> AnalogRecord(const std::array<int, 4>& values, char separator);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
