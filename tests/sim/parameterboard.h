#pragma once
#include "simboard.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The parameter registers of a generation-3 board on a SimBoard: answers the page
// requests "FC"/"FB" (plain) and "FC1"/"FB1" (nibble form, on a shared line), the counter
// "FA"/"FA1", the measurements "F00"/"F01", and stores the set commands ("E3" + five
// digits, "D1" + two bytes) so that a Set followed by a Get brings the value back.
class ParameterBoard {
public:
    // Installs its handlers on board (they win over the board's own).
    explicit ParameterBoard(SimBoard& board);

    // Registers by id, 0xE0-0xEF on the "FC" page, 0xD0-0xDF on the "FB" page. The
    // constructor fills E0-EF and D1-DF with distinct values; D0 is absent.
    void setRegister(uint8_t id, uint16_t value);
    void removeRegister(uint8_t id);
    std::optional<uint16_t> registerValue(uint8_t id) const;
    // A page the board does not answer.
    void setPageSilent(char pageCode, bool silent); // 'C' or 'B'
    void setCounter(uint32_t counter);
    void setScanReading(int channel, uint32_t reading);
    // The set commands received, as their wire text without the zero byte.
    std::vector<std::string> setCommands() const;

    // The page replies, for tests that feed them elsewhere.
    std::vector<uint8_t> plainPage(char pageCode) const;
    std::vector<uint8_t> nibblePage(char pageCode) const;

private:
    SimBoard::Reply page(const SimRequest& r, char pageCode);
    void store(const SimRequest& r);

    mutable std::mutex m_mutex;
    std::map<uint8_t, uint16_t> m_registers;
    std::map<char, bool> m_silent;
    std::map<int, uint32_t> m_scan;
    uint32_t m_counter = 4711;
    std::vector<std::string> m_sets;
};
