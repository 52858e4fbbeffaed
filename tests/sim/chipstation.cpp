/*
 * Runs the station protocol for one module. Every request goes through respond, whether it comes
 * from the SimBoard handler or from connectTo's byte splitter, and is handled under the one mutex:
 * an override answers first, then a queued script, and otherwise answer. answer dispatches on the
 * request's two-character code and drives feed, contact, lift, leave and depart. These change the
 * per-station card slots, the contact flags, the feeder stock and the departure log. Contacting or
 * lifting a chip calls onCardContact while the mutex is held.
 */
#include "chipstation.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

std::string SimulatedReaderName(int station)
{
    return "Simulated Reader " + std::to_string(station);
}

// The handler captures this, so the simulator must outlive the board's use of it.
ChipStationSim::ChipStationSim(SimBoard* board, const std::string& release) : m_release(release)
{
    // Registered last, it sees every request first.
    if (board) board->on("", [this](const SimRequest& r) { return respond(r); });
}

void ChipStationSim::setReleaseText(const std::string& release)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_release = release;
}

void ChipStationSim::connectTo(FakePort& port)
{
    // Shared by the callback's copies, so a request split over several writes is put together
    // across calls.
    auto pending = std::make_shared<std::string>();
    port.onWrite = [this, &port, pending](const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) {
            pending->push_back(static_cast<char>(b));
            SimRequest r;
            // A zero byte ends a request framed by a zero byte, and CR LF ends a CrLf one; any
            // other byte waits for more. For example, "13.0\r\n" becomes the CrLf text "13.0".
            if (b == 0) {
                r.kind = SimRequest::Kind::Nul;
                r.text = pending->substr(0, pending->size() - 1);
            } else if (pending->size() >= 2 && pending->compare(pending->size() - 2, 2, "\r\n") == 0) {
                r.kind = SimRequest::Kind::CrLf;
                r.text = pending->substr(0, pending->size() - 2);
            } else {
                continue;
            }
            pending->clear();
            // Each complete request is answered inside the write callback, before the rest of the
            // written bytes are split.
            if (auto reply = respond(r)) port.deliver(*reply, 1);
        }
    };
}

void ChipStationSim::setCard(const CardData& card)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_card = card;
}

void ChipStationSim::setFeederStock(int cards)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stock = cards;
}

void ChipStationSim::setContactWindow(unsigned low, unsigned high)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windowLow = low;
    m_windowHigh = high;
}

void ChipStationSim::setContactPosition(int sensor, unsigned offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sensor[0] = sensor;
    m_offset[0] = offset;
}

void ChipStationSim::setContactlessPosition(int sensor, unsigned offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sensor[1] = sensor;
    m_offset[1] = offset;
}

void ChipStationSim::setParameterRecordCount(int records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records = records;
}

void ChipStationSim::setOverride(std::function<std::optional<SimBoard::Reply>(const SimRequest&)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_override = std::move(hook);
}

void ChipStationSim::setStations(int stations)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // For example, 0 becomes 1 and 12 becomes 9. Any station that answer accepts (below m_slots)
    // therefore indexes the ten-entry arrays in range.
    m_slots = std::clamp(stations, 1, 9);
}

void ChipStationSim::setOnlineFeederReady(bool ready)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_feederReady = ready;
}

void ChipStationSim::script(const std::string& code, std::vector<std::string> answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& queue = m_scripts[code];
    // Answers are added to the end of the code's queue, so repeated calls add to it instead of
    // replacing it.
    queue.insert(queue.end(), answers.begin(), answers.end());
}

std::vector<std::string> ChipStationSim::departures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_departures;
}

int ChipStationSim::feederStock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stock;
}

bool ChipStationSim::cardInStation(int station) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The station is not range-checked, so it must be 0 to 9.
    return m_stations[static_cast<size_t>(station)].has_value();
}

bool ChipStationSim::contacted(int station) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_contacted[static_cast<size_t>(station)];
}

unsigned ChipStationSim::contactOffset() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_offset[0];
}

unsigned ChipStationSim::contactlessOffset() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_offset[1];
}

int ChipStationSim::contactSensor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sensor[0];
}

int ChipStationSim::contactlessSensor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sensor[1];
}

std::vector<unsigned> ChipStationSim::offsetsReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_offsets;
}

std::vector<uint8_t> ChipStationSim::parameterBlock() const
{
    // Two header bytes, 3-byte records (id, high, low), closing id 0. E0 and E8 carry
    // the positions; the others are filler registers of the station.
    std::vector<uint8_t> block{'F', 'C'};
    for (int i = 0; i < m_records; ++i) {
        const uint8_t id = static_cast<uint8_t>(0xE0 + i);
        uint16_t value = static_cast<uint16_t>(100 + i);
        // With sensor 3 and offset 120 the value is 3<<14 | 120 = 0xC078, sent as 0xC0 then 0x78;
        // only the offset's low 14 bits fit. E8 is the ninth record, so with fewer than nine
        // records the contactless position is missing.
        if (id == 0xE0) value = static_cast<uint16_t>(m_sensor[0] << 14 | (m_offset[0] & 0x3FFF));
        if (id == 0xE8) value = static_cast<uint16_t>(m_sensor[1] << 14 | (m_offset[1] & 0x3FFF));
        block.push_back(id);
        block.push_back(static_cast<uint8_t>(value >> 8));
        block.push_back(static_cast<uint8_t>(value & 0xFF));
    }
    block.push_back(0);
    return block;
}

std::vector<uint8_t> ChipStationSim::status(const char* code, int station, const std::string& data) const
{
    // The card flag comes from the station given. For example, status("00", 2) with a card in
    // station 2 gives "00 1\r\n".
    const bool card = m_stations[static_cast<size_t>(station)].has_value();
    return SimBoard::bytes(std::string(code) + " " + (card ? "1" : "0") + data + "\r\n");
}

void ChipStationSim::feed(int station, std::string* code)
{
    if (m_stations[static_cast<size_t>(station)]) {
        // The card still in the station is moved to the position again.
        lift(station);
        *code = "00";
        return;
    }
    // With no stock the station stays empty and gets status "29".
    if (m_stock <= 0) {
        *code = "29";
        return;
    }
    --m_stock;
    // This stores a copy of the current m_card, so setCard affects only the cards fed after it.
    m_stations[static_cast<size_t>(station)] = m_card;
    *code = "00";
}

void ChipStationSim::depart(int station, char action)
{
    if (!m_stations[static_cast<size_t>(station)]) return;
    // Action '1' rejects, '2' passes and any other character ejects; depart(2, '1') logs "reject
    // 2". An empty station logs nothing.
    const char* way = action == '1' ? "reject " : action == '2' ? "pass " : "eject ";
    m_departures.push_back(way + std::to_string(station));
    leave(station);
}

void ChipStationSim::contact(int station, bool front, bool contactless)
{
    (void)front;
    const size_t s = static_cast<size_t>(station);
    // An empty or already-contacted station is left as it is, so onCardContact reports each
    // contact once.
    if (!m_stations[s] || m_contacted[s]) return;
    const unsigned offset = m_offset[contactless ? 1 : 0];
    // The window is inclusive, and the default 0..16383 accepts every 14-bit offset.
    if (offset < m_windowLow || offset > m_windowHigh) return;
    m_contacted[s] = true;
    if (onCardContact) onCardContact(station, true, m_stations[s]->atr);
}

void ChipStationSim::lift(int station)
{
    const size_t s = static_cast<size_t>(station);
    // Only a contacted station reports its removal, so lifting twice notifies once.
    if (!m_contacted[s]) return;
    m_contacted[s] = false;
    if (onCardContact) onCardContact(station, false, {});
}

void ChipStationSim::leave(int station)
{
    lift(station);
    m_stations[static_cast<size_t>(station)].reset();
}

SimBoard::Reply ChipStationSim::respond(const SimRequest& r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // If the override returns nothing, the request falls through to the scripts and then to
    // answer.
    if (m_override)
        if (auto reply = m_override(r)) return *reply;
    const auto scripted =
        r.kind == SimRequest::Kind::CrLf ? m_scripts.find(r.text.substr(0, 2)) : m_scripts.end();
    if (scripted == m_scripts.end() || scripted->second.empty()) return answer(r);
    const std::string statuses = scripted->second.front();
    scripted->second.pop_front();
    if (statuses.empty()) return SimBoard::Reply(); // silence
    std::vector<std::string> codes;
    // The answer is split at '+': "49+00" gives {"49", "00"}, and "49+" gives {"49", ""}.
    for (size_t from = 0;;) {
        const size_t plus = statuses.find('+', from);
        codes.push_back(statuses.substr(from, plus == std::string::npos ? std::string::npos : plus - from));
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    int station = 0;
    if (r.text.size() >= 4 && r.text[2] == '.' && r.text[3] >= '0' && r.text[3] <= '9')
        station = r.text[3] - '0';
    // answer runs here only for what it does to the state, and its reply is dropped. For "49+00"
    // the reply is "49 f\r\n00 f\r\n", where f is the card flag after the station has acted.
    if (codes.back() == "00" || codes.back() == "03") answer(r);
    std::vector<uint8_t> reply;
    for (const auto& code : codes) {
        const auto one = status(code.c_str(), station < 10 ? station : 0);
        reply.insert(reply.end(), one.begin(), one.end());
    }
    return reply;
}

SimBoard::Reply ChipStationSim::answer(const SimRequest& r)
{
    const std::string& t = r.text;
    // "FF" is answered only with zero-byte framing, while "FC" is answered for either framing.
    if (r.kind == SimRequest::Kind::Nul && t == "FF") return SimBoard::nulReply("FF" + m_release);
    if (t == "FC") return parameterBlock();
    if (r.kind != SimRequest::Kind::CrLf || t.size() < 2) return std::nullopt;

    const std::string code = t.substr(0, 2);
    // "13.2", "10.3=1": the station number after a point.
    int station = 0;
    if (t.size() >= 4 && t[2] == '.' && t[3] >= '0' && t[3] <= '9') station = t[3] - '0';
    // The decision "6F.3" + station + action + chip side + feeder.
    const bool decision = code == "6F" && t.size() == 8 && t[3] == '3' && t[4] >= '0' && t[4] <= '9';
    if (decision) station = t[4] - '0';
    // A station beyond the module gets "30", with station 0's card flag.
    if (station >= m_slots) return status("30", 0);
    if (decision) {
        depart(station, t[5]);
        std::string result;
        feed(station, &result);
        // With a single station, chip side '0' means no contact; with several stations the fed
        // card is always contacted.
        if (result == "00" && (m_slots > 1 || t[6] != '0')) contact(station, t[6] == '2', false);
        return status(result.c_str(), station);
    }
    if (code == "02" && t.size() == 2) {
        // The string has 28 characters: position 2 is a blank and position 3 is station 0's card
        // flag. Positions 26 and 27 become '1' while the online feeder is not ready.
        std::string states(28, '0');
        states[2] = ' ';
        states[3] = m_stations[0] ? '1' : '0';
        if (!m_feederReady) states[26] = states[27] = '1';
        return SimBoard::nulReply(states);
    }
    if ((code == "18" || code == "17") && t.size() == 3) return status("00", 0);

    if (code == "35") {
        // Lifts every station's contact; the cards stay in their stations.
        for (int s = 0; s < 10; ++s)
            lift(s);
        return status("00", 0);
    }
    if (code == "10" || code == "4D" || code == "4E" || code == "4F") {
        std::string result;
        feed(station, &result);
        // "10" contacts only on a module with several stations. "4D" contacts the front side, and
        // "4F" uses the contactless offset.
        if (result == "00" && (code != "10" || m_slots > 1)) contact(station, code == "4D", code == "4F");
        return status(result.c_str(), station);
    }
    if (code == "4A" || code == "4C") {
        // An empty station gets "12".
        if (!m_stations[static_cast<size_t>(station)]) return status("12", station);
        contact(station, code == "4A", false);
        return status("00", station);
    }
    if (code == "4B") {
        lift(station);
        return status("00", station);
    }
    if (code == "13" || code == "12" || code == "16" || code == "1C") {
        // "13" ejects, "12" rejects and "16" passes; "1C" empties the station without logging a
        // departure.
        if (code != "1C") depart(station, code == "12" ? '1' : code == "16" ? '2' : '0');
        leave(station);
        return status("00", station);
    }
    if (code == "38") return status("00", station);
    if (code == "15" && t.size() == 3) {
        // Only station 0 is read: "150" gives the barcode, "151" track 1, "152" track 2, and any
        // other digit track 3. Empty data gets "12".
        const auto& card = m_stations[0];
        if (!card) return status("12", 0);
        const std::string* data = t[2] == '0'   ? &card->barcode
                                  : t[2] == '1' ? &card->track1
                                  : t[2] == '2' ? &card->track2
                                                : &card->track3;
        if (data->empty()) return status("12", 0);
        return status("00", 0, *data);
    }
    if ((code == "52" || code == "53") && t.size() == 3 && t[2] >= '0' && t[2] <= '3') {
        // Only digits 0 to 3 are accepted; any other request falls through to "30".
        m_sensor[code == "53" ? 1 : 0] = t[2] - '0';
        return status("00", 0);
    }
    if ((code == "63" || code == "64") && t.size() > 2) {
        // Parsing starts after the code, so "63250" sets the contact offset to 250. A value above
        // 16383 gets "33" and is neither stored nor logged.
        const unsigned offset = static_cast<unsigned>(std::strtoul(t.c_str() + 2, nullptr, 10));
        if (offset > 16383) return status("33", 0);
        m_offset[code == "64" ? 1 : 0] = offset;
        m_offsets.push_back(offset);
        return status("00", 0);
    }
    return status("30", 0);
}
