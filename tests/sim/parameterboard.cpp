/*
 * Simulates a board's parameter registers in a map keyed by id. Page, counter, measurement and
 * extended-value handlers build their replies from that map and the other fields. Set commands are
 * recorded and parsed back into the map. One mutex guards all state, and each public accessor
 * takes it.
 */
#include "parameterboard.h"

#include <cstdio>
#include <iterator>

ParameterBoard::ParameterBoard(SimBoard& board)
{
    // E0 gets 1000 and EF gets 1255.
    for (int i = 0; i < 16; ++i)
        m_registers[static_cast<uint8_t>(0xE0 + i)] = static_cast<uint16_t>(1000 + 17 * i);
    m_registers[0xD1] = 0x4321; // dev 1, 6 / dev 9, 10 (low 0x21: bits 0, 5; high 0x43: bits 0, 1, 6)
    m_registers[0xD2] = 0x0C05; // dev 17, 19 / motor 1 = 12
    m_registers[0xD3] = 0x0709; // motor 2 = 9, motor 3 = 7
    m_registers[0xD4] = 0x1F03; // motor 4 = 3, motor 5 = 31
    // D5 gets 2155 and DF gets 2465; D0 stays absent.
    for (int i = 5; i < 16; ++i)
        m_registers[static_cast<uint8_t>(0xD0 + i)] = static_cast<uint16_t>(2000 + 31 * i);
    m_scan[0] = 87;
    m_scan[1] = 203;

    // These handlers capture this, not a shared state, so this object has to stay alive while the
    // board can still call them.
    board.on("FC", [this](const SimRequest& r) { return page(r, 'C'); });
    board.on("FB", [this](const SimRequest& r) { return page(r, 'B'); });
    board.on("FA", [this](const SimRequest& r) -> SimBoard::Reply {
        std::lock_guard lock(m_mutex);
        std::vector<uint8_t> reply{'F', 'A'};
        // The counter goes out low byte first. 4711 (0x1267) gives 0x67, 0x12, 0, 0; "FA1" sends
        // each byte as two characters 0x30|nibble: '6', '7', '1', '2', '0', '0', '0', '0'.
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(m_counter >> (8 * i));
            if (r.text == "FA1") {
                reply.push_back(static_cast<uint8_t>(0x30 | (byte >> 4)));
                reply.push_back(static_cast<uint8_t>(0x30 | (byte & 0x0F)));
            } else {
                reply.push_back(byte);
            }
        }
        reply.push_back(0);
        return reply;
    });
    board.on("F0", [this](const SimRequest& r) -> SimBoard::Reply {
        // Only "F0" plus one channel digit is answered. A channel that was never set reads as 0,
        // because the map inserts it.
        if (r.text.size() != 3) return std::nullopt;
        std::lock_guard lock(m_mutex);
        char text[32];
        // Reply is text with a newline: "F00" gives "F0087\n".
        std::snprintf(text, sizeof text, "%s%u\n", r.text.c_str(), m_scan[r.text[2] - '0']);
        return SimBoard::bytes(text);
    });
    board.on("F4", [this](const SimRequest& r) -> SimBoard::Reply {
        // The default 250 (0x00FA) goes out as '0', '0', '?', ':' plus the zero byte, since
        // nibbles above 9 become 0x3A to 0x3F.
        if (r.text != "F4") return std::nullopt;
        std::lock_guard lock(m_mutex);
        std::vector<uint8_t> reply{'F', '4'};
        for (int shift : {12, 8, 4, 0})
            reply.push_back(static_cast<uint8_t>(0x30 | ((m_extended >> shift) & 0x0F)));
        reply.push_back(0);
        return reply;
    });
    // E and D requests are stored and never answered.
    board.on("E", [this](const SimRequest& r) -> SimBoard::Reply {
        store(r);
        return std::nullopt;
    });
    board.on("D", [this](const SimRequest& r) -> SimBoard::Reply {
        store(r);
        return std::nullopt;
    });
}

void ParameterBoard::store(const SimRequest& r)
{
    std::lock_guard lock(m_mutex);
    // Every request is recorded, including those whose id or length is not parsed below.
    m_sets.push_back(r.text);
    unsigned id = 0;
    // The first two characters are read as a hex id: "E3..." gives 0xE3.
    if (r.text.size() < 2 || std::sscanf(r.text.substr(0, 2).c_str(), "%2x", &id) != 1) return;
    // "E370000" stores 70000 truncated to 16 bits, that is 4464.
    if (r.text.size() == 7) {
        // Decimal: five digits; the board keeps 16 bits.
        m_registers[static_cast<uint8_t>(id)] = static_cast<uint16_t>(std::stoul(r.text.substr(2)));
    } else if (r.text.size() == 4) {
        // Byte pair: the first byte comes back as the low byte.
        const auto first = static_cast<uint8_t>(r.text[2]);
        // Other lengths are only recorded. "D1" followed by bytes 0x21 and 0x43 stores 0x4321, or
        // 0x2143 if the id is in m_highFirst.
        const auto second = static_cast<uint8_t>(r.text[3]);
        m_registers[static_cast<uint8_t>(id)] = m_highFirst.count(static_cast<uint8_t>(id))
                                                    ? static_cast<uint16_t>(first * 256 + second)
                                                    : static_cast<uint16_t>(second * 256 + first);
    }
}

std::vector<uint8_t> ParameterBoard::plainPage(char pageCode) const
{
    std::lock_guard lock(m_mutex);
    // Any code other than 'C' selects the D page.
    const uint8_t base = pageCode == 'C' ? 0xE0 : 0xD0;
    std::vector<uint8_t> reply{'F', static_cast<uint8_t>(pageCode)};
    // The map is ordered, so ids go out ascending, three bytes each: D2 = 0x0C05 gives D2, 0C, 05.
    for (const auto& [id, value] : m_registers) {
        if ((id & 0xF0) != base) continue;
        reply.push_back(id);
        reply.push_back(static_cast<uint8_t>(value >> 8));
        reply.push_back(static_cast<uint8_t>(value));
    }
    reply.push_back(0);
    return reply;
}

std::vector<uint8_t> ParameterBoard::nibblePage(char pageCode) const
{
    std::lock_guard lock(m_mutex);
    const uint8_t base = pageCode == 'C' ? 0xE0 : 0xD0;
    std::vector<uint8_t> reply{'F', static_cast<uint8_t>(pageCode)};
    for (const auto& [id, value] : m_registers) {
        if ((id & 0xF0) != base) continue;
        reply.push_back(id);
        // Four characters, high nibble first: 0x0C05 gives '0', '<', '0', '5'.
        for (int shift : {12, 8, 4, 0})
            reply.push_back(static_cast<uint8_t>(0x30 | ((value >> shift) & 0x0F)));
    }
    reply.push_back(0);
    return reply;
}

SimBoard::Reply ParameterBoard::page(const SimRequest& r, char pageCode)
{
    // The flags are copied and the lock is released before plainPage or nibblePage run, because
    // those functions take the same non-recursive mutex.
    bool earlier = false;
    {
        std::lock_guard lock(m_mutex);
        // A page code never set reads as not silent.
        if (m_silent[pageCode]) return std::nullopt;
        earlier = m_earlier;
    }
    // An earlier board answers its one block in nibble groups when it is addressed.
    if (earlier && pageCode == 'B' && !r.prefix.empty() && r.text == "FB") {
        auto reply = nibblePage('C');
        reply[1] = 'B'; // the echo of the request
        return reply;
    }
    // "FC1"/"FB1" get the nibble form; any other three-character or longer text gets silence.
    if (r.text.size() == 3 && r.text[2] == '1') return nibblePage(pageCode);
    if (r.text.size() == 2) return plainPage(pageCode);
    return std::nullopt;
}

void ParameterBoard::setRegister(uint8_t id, uint16_t value)
{
    std::lock_guard lock(m_mutex);
    m_registers[id] = value;
}

void ParameterBoard::removeRegister(uint8_t id)
{
    std::lock_guard lock(m_mutex);
    m_registers.erase(id);
}

std::optional<uint16_t> ParameterBoard::registerValue(uint8_t id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_registers.find(id);
    if (it == m_registers.end()) return std::nullopt;
    return it->second;
}

void ParameterBoard::setPageSilent(char pageCode, bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent[pageCode] = silent;
}

void ParameterBoard::setEarlier(bool earlier)
{
    std::lock_guard lock(m_mutex);
    m_earlier = earlier;
    // Switching back only clears the flag: the removed D registers, E2/E3 and the high-first entry
    // stay as they are.
    if (!earlier) return;
    for (auto it = m_registers.begin(); it != m_registers.end();)
        it = (it->first & 0xF0) == 0xD0 ? m_registers.erase(it) : std::next(it);
    m_registers[0xE2] = 0xA285; // flags 1, 3 / flags 10, 14 (bit 7 of each byte set)
    m_registers[0xE3] = 0x89EC; // speeds 12, 9 and 7
    // The speed pair's first byte comes back as the high byte.
    m_highFirst.insert(0xE3);
}

void ParameterBoard::setExtendedValue(uint16_t value)
{
    std::lock_guard lock(m_mutex);
    m_extended = value;
}

void ParameterBoard::setHighByteFirst(const std::set<uint8_t>& ids)
{
    std::lock_guard lock(m_mutex);
    // Ids are only added, never removed.
    m_highFirst.insert(ids.begin(), ids.end());
}

void ParameterBoard::setCounter(uint32_t counter)
{
    std::lock_guard lock(m_mutex);
    m_counter = counter;
}

void ParameterBoard::setScanReading(int channel, uint32_t reading)
{
    std::lock_guard lock(m_mutex);
    m_scan[channel] = reading;
}

std::vector<std::string> ParameterBoard::setCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_sets;
}
