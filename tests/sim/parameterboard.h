#pragma once
#include "simboard.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The parameter registers of a board on a SimBoard: answers the page requests "FC"/"FB"
// (plain) and "FC1"/"FB1" (nibble form, on a shared line), the counter "FA"/"FA1", the
// measurements "F00"/"F01", the extended value "F4", and stores the set commands ("E3" +
// five digits, "D1" + two bytes) so that a Set followed by a Get brings the value back.
// An earlier controller (setEarlier) has only the E registers and answers an addressed
// "FB" with them in nibble form.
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
    // An earlier controller's board: E0-EF only (E2 and E3 hold flags and speeds as their
    // sets leave them), an addressed "FB" answered with the E registers in nibble form.
    void setEarlier(bool earlier);
    // The value "F4" reports in four nibble characters.
    void setExtendedValue(uint16_t value);
    // Registers whose two-byte sets keep their first byte as the high byte (besides an
    // earlier board's E3: the traverse transport's raw words and two-digit forms).
    void setHighByteFirst(const std::set<uint8_t>& ids);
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
    bool m_earlier = false;
    uint16_t m_extended = 250;
    std::set<uint8_t> m_highFirst;
    uint32_t m_counter = 4711;
    std::vector<std::string> m_sets;
};
