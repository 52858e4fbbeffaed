#pragma once
#include "fakeport.h"
#include "simboard.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A chip, magnetic-stripe and barcode station on a SimBoard: it answers the identify
// request "FF" and the parameter block "FC" (zero byte or CR LF) with a binary block
// holding its two positions, and the CR LF station requests with a status reply
// ("SS", a blank, the card flag, data, CR LF). It keeps a feeder stock, a card per
// station, the contact state and the positions set through "52"/"53" and "63"/"64".
// When a card's chip is contacted at an offset inside the contact window, the card goes
// into the station's PC/SC reader (onCardContact); lifting or moving it out takes it
// away again.
//
// The card runs' requests: the card status "38" (card flag), the sensor states "02" (28
// characters and a zero byte, the online feeder's two flags last), the decision
// "6F.3" + station + action + chip side + feeder (the card leaves as ejected, rejected or
// passed through and the next one comes into the station, "29" when the feeder is empty),
// "10.k=f" and "13.k"/"12.k"/"16.k" for station k, and "181"/"171" (answered "00").
// A module has one to nine stations (setStations); with more than one, every card that
// comes into a station has its chip contacted there.
class ChipStationSim {
public:
    struct CardData {
        std::vector<uint8_t> atr{0x3B, 0x02, 0x14, 0x50};
        std::string barcode = "1234567890";
        std::string track1 = "%B4711^SIMULATED CARD^2512?";
        std::string track2 = ";4711=2512?";
        std::string track3; // empty: the station cannot read it (status 12)
    };

    // On a SimBoard (a pseudo-terminal), or without one for a FakePort (connectTo).
    explicit ChipStationSim(SimBoard* board,
                            const std::string& release = "04.10 - 12.03.2019 Chipcontact modul Simulated");
    // Answers the requests written to a FakePort, on the port's fake clock.
    void connectTo(FakePort& port);
    // The answer to one request (nothing: silence).
    SimBoard::Reply respond(const SimRequest& r);
    void setReleaseText(const std::string& release);

    // Cards fed from now on.
    void setCard(const CardData& card);
    void setFeederStock(int cards);
    // Offsets (of the position the feed contacts) at which the contact reaches the chip.
    void setContactWindow(unsigned low, unsigned high);
    // Positions as the station's parameters hold them.
    void setContactPosition(int sensor, unsigned offset);
    void setContactlessPosition(int sensor, unsigned offset);
    // Extra records in the parameter block (to make it shorter or longer in tests).
    void setParameterRecordCount(int records);
    // A reply of its own for a request, or nothing to answer as the station would.
    void setOverride(std::function<std::optional<SimBoard::Reply>(const SimRequest&)> hook);
    // Stations of the module, 1 to 9; a request for a station beyond them gets "30".
    void setStations(int stations);
    // The online feeder's state in the sensor states ("02").
    void setOnlineFeederReady(bool ready);
    // Scripted answers to the next requests of a code (the request's first two
    // characters), one per request: statuses joined by '+' ("49+00": busy, then done) go
    // out in one reply; an empty answer is silence. The station does what the request asks
    // only when the last status is "00" or "03".
    void script(const std::string& code, std::vector<std::string> answers);

    // A card's chip reached (true, with its ATR and the delay until the reader sees it) or
    // left (false) the reader of a station.
    std::function<void(int station, bool contacted, const std::vector<uint8_t>& atr)> onCardContact;

    // State, for tests.
    int feederStock() const;
    bool cardInStation(int station) const;
    bool contacted(int station) const;
    unsigned contactOffset() const;
    unsigned contactlessOffset() const;
    int contactSensor() const;
    int contactlessSensor() const;
    // Every offset ("63"/"64") the station received, in order.
    std::vector<unsigned> offsetsReceived() const;
    // Every card that left a station, in order: "eject 0", "reject 2", "pass 1".
    std::vector<std::string> departures() const;

    // The parameter block as the station sends it.
    std::vector<uint8_t> parameterBlock() const;

private:
    std::vector<uint8_t> status(const char* code, int station, const std::string& data = std::string()) const;
    void feed(int station, std::string* code);
    void contact(int station, bool front, bool contactless);
    void lift(int station);
    void leave(int station);
    void depart(int station, char action);
    SimBoard::Reply answer(const SimRequest& r);

    mutable std::mutex m_mutex;
    std::string m_release;
    CardData m_card;
    int m_stock = 100;
    unsigned m_windowLow = 0;
    unsigned m_windowHigh = 16383;
    int m_sensor[2] = {3, 3};
    unsigned m_offset[2] = {120, 80};
    int m_records = 10;
    std::array<std::optional<CardData>, 10> m_stations;
    std::array<bool, 10> m_contacted{};
    std::vector<unsigned> m_offsets;
    std::function<std::optional<SimBoard::Reply>(const SimRequest&)> m_override;
    int m_slots = 1;
    bool m_feederReady = true;
    std::map<std::string, std::deque<std::string>> m_scripts;
    std::vector<std::string> m_departures;
};

// Makes the same instance's readers answer for the stations: station k's card goes into
// reader k of the fake PC/SC library ("Simulated Reader k"), which the helper adds.
std::string SimulatedReaderName(int station);
