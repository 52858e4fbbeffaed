// "8xchip multi card processing": a module of up to nine chip stations behind one feeder,
// each with its own PC/SC reader. A card stays in its station for as many passes as
// there are stations; the stations are filled one per pass, the card that has stayed
// longest is decided (which brings the next card into its station), and when the feeder
// runs empty the stations are emptied one by one.
#include "cardruns.h"
#include "clock.h"
#include "devicestatus.h"
#include "globals.h"
#include "runline.h"
#include "smartcard.h"
#include "uiseams.h"

#include <array>
#include <cstdio>

namespace {

const char* const kRejectLog = "Error.log";
const char* const kStationLog = "Stationen.log";
constexpr int64_t kAtrShowDelayMs = 200;

// One line per card whose ATR could not be read; silent when the file cannot be opened.
void WriteRejectLog(unsigned station)
{
    std::FILE* file = std::fopen(kRejectLog, "ab");
    if (!file) return;
    std::fprintf(file, "Card Reject Station %u\r\n", station);
    std::fclose(file);
}

bool retryStatus(uint32_t status)
{
    return status == DEVSTAT_CANNOT_SEPARATE || status == DEVSTAT_NO_CARDS;
}

class EightStationRunner {
public:
    explicit EightStationRunner(ChipTest& test) : m_test(test), m_line(test.transport()) {}
    void run();

private:
    // The station's first free slot, or -1.
    int firstStation(bool (*pick)(unsigned age, unsigned count)) const;
    void feedStation(unsigned k);
    // Reads the ATR at station k; the station's reader is found with its first card
    // that gives one.
    void readAtr(unsigned k);
    // The card just brought into station k, read at once while the station has no reader
    // yet: then it is the only unread card in a free reader, and the search cannot take
    // another station's card for it.
    void readNewCard(unsigned k);
    void decide(unsigned k);
    void count();
    void page();
    std::string feeder() const { return std::to_string(m_in.feederNo); }

    ChipTest& m_test;
    ChipValues m_in;
    RunLine m_line;
    RunCardPrinter m_printer;
    RunCounters m_counters;
    bool m_pcsc = false;
    unsigned m_count = 0; // stations taking part, fixed for the run
    // Passes a station's card has stayed: 0 free, 1 just arrived; due when above m_count.
    std::array<unsigned, kStationCount> m_age{};
};

int EightStationRunner::firstStation(bool (*pick)(unsigned age, unsigned count)) const
{
    for (unsigned k = 0; k < m_count; ++k)
        if (pick(m_age[k], m_count)) return static_cast<int>(k);
    return -1;
}

void EightStationRunner::readAtr(unsigned k)
{
    StationReader& entry = g_SmartCard.stations[k];
    const bool hadReader = entry.readerIndex != kAnyReader;
    m_test.values.atr.clear();
    m_test.showValues();
    std::string text;
    const StationAtr result = ReadStationAtr(k, &text);
    WaitWithEvents(kAtrShowDelayMs);
    m_test.values.atr = result == StationAtr::Read ? text : "not readable";
    m_test.showValues();
    entry.cardRead = 1;
    // One line per station, when it meets its reader.
    if (!hadReader && entry.readerIndex != kAnyReader) WriteStationLog(k, entry.readerIndex);
    if (result == StationAtr::Read) return;
    if (result == StationAtr::NoReader) {
        ShowMessage("No PC/SC reader found", MsgIcon::None);
        g_StatusCode = 1;
    }
    WriteRejectLog(k);
    char text2[48];
    std::snprintf(text2, sizeof text2, "ReadingError on Station %u", k);
    ShowMessage(text2, MsgIcon::Error);
}

void EightStationRunner::readNewCard(unsigned k)
{
    WaitWithEvents(m_in.contactDelayMs);
    readAtr(k);
}

void EightStationRunner::feedStation(unsigned k)
{
    m_age[k] = 1;
    const std::string request = "10." + std::to_string(k) + "=" + feeder();
    if (m_line.requestWithRetry("Feeding a card", request, 6) != 0) {
        m_age[k] = 0;
    } else if (m_pcsc) {
        // Only a card that came in is read.
        readNewCard(k);
    } else {
        g_SmartCard.stations[k].readable = 1;
    }
    m_counters.updateTime(appClock().nowMs());
    m_test.values.timeElapsed = ElapsedTimeText(m_counters.seconds());
    m_test.showValues();
}

void EightStationRunner::count()
{
    m_counters.countCard(appClock().nowMs());
    m_counters.show(m_test.values);
    m_test.showValues();
}

void EightStationRunner::page()
{
    // Each page carries the number of the card it was printed for.
    m_printer.page(g_StatusCode, static_cast<int>(m_counters.cards()), kEmptyPageDotEightStation);
}

void EightStationRunner::decide(unsigned k)
{
    StationReader& entry = g_SmartCard.stations[k];
    m_age[k] = 1; // the decision brings the next card into the station
    entry.cardRead = 0;
    const std::string station = std::to_string(k);
    const bool readable = !m_pcsc || entry.readable;
    uint32_t status = 0;
    if (m_in.action == ActionPassthrough && readable)
        status = m_line.request("Passthrough card", "6F.3" + station + "20" + feeder(), 8);
    else if (m_in.action == ActionReject || !readable)
        status = m_line.request("Reject card", "6F.3" + station + "10" + feeder(), 8);
    else
        status = m_line.request("Process card", "6F.3" + station + "00" + feeder(), 8);
    if (retryStatus(status) && AskContinue()) {
        g_StatusCode = 0;
        status = m_line.requestWithRetry("Feeding a card", "10." + station + "=" + feeder(), 6);
    }
    if (status != 0) m_age[k] = 0;
    count();
    page();
    if (status == 0 && m_pcsc && entry.readerIndex == kAnyReader) readNewCard(k);
}

void EightStationRunner::run()
{
    m_test.takeValues();
    if (g_Busy) return;
    m_in = m_test.values;
    // The station count is read once: a change of the field during the run does not
    // move cards into stations the run does not watch.
    uint32_t stations = 0;
    if (!ParseUnsignedField(m_in.stationCount, &stations) || stations < 1 || stations > 9) {
        ShowMessage("Enter an integer between 1 and 9.", MsgIcon::Exclamation);
        return;
    }
    m_count = stations;
    g_StationCount = stations;
    std::remove(kStationLog);
    std::remove(kRejectLog);
    m_pcsc = m_in.readAtrViaPcsc;
    if (m_pcsc) {
        ResetStationReaders();
        if (!LoadSmartCardLibrary()) return;
    }
    if (!m_printer.setUp(m_in.action)) {
        if (m_pcsc) UnloadSmartCardLibrary();
        return;
    }
    m_counters.start(appClock().nowMs());
    m_counters.show(m_test.values);
    m_test.lamp(false);
    m_test.showValues();

    m_age.fill(0);
    g_StatusCode = 0;
    // A STOP pressed while nothing ran belongs to no run.
    g_StopRequest = 0;
    g_Busy = 1;
    PurgeComPort(g_ComHandle);

    while (g_StatusCode == 0 && !g_StopRequest) {
        PumpOneEvent();
        if (m_in.waitForCard) {
            m_line.waitForCard(false);
            // A card wait that failed has said why; a feed now would only meet the same
            // silence and say it again. The run ends, as the single-station run does.
            if (g_StatusCode != 0) break;
        }
        for (unsigned k = 0; k < m_count; ++k)
            if (m_age[k] != 0) ++m_age[k];
        const int empty = firstStation([](unsigned age, unsigned) { return age == 0; });
        if (empty >= 0 && !g_StopRequest) feedStation(static_cast<unsigned>(empty));

        const int due = firstStation([](unsigned age, unsigned count) { return age > count; });
        if (due >= 0 && m_pcsc && g_SmartCard.stations[static_cast<size_t>(due)].cardRead == 0)
            readAtr(static_cast<unsigned>(due));
        if (due < 0) continue;
        if (g_StatusCode != 0 || g_StopRequest) break;
        decide(static_cast<unsigned>(due));
    }

    // The feeder gave no more cards: every occupied station is emptied in turn.
    while ((g_StatusCode == DEVSTAT_CANNOT_SEPARATE || g_StatusCode == DEVSTAT_NO_CARDS) && !g_StopRequest) {
        PumpOneEvent();
        const int k = firstStation([](unsigned age, unsigned) { return age != 0; });
        if (k < 0) {
            g_StatusCode = 1;
            break;
        }
        g_SmartCard.stations[static_cast<size_t>(k)].cardRead = 0;
        m_age[static_cast<size_t>(k)] = 0;
        const char* code = m_in.action == ActionPassthrough ? "16."
                           : m_in.action == ActionReject    ? "12."
                                                            : "13.";
        // 0 goes on with the next station (29 and 23 keep the emptying going as they
        // are); any other status ends it, after this card has been counted.
        if (m_line.request("Rejecting the card", code + std::to_string(k), 4) == 0)
            g_StatusCode = DEVSTAT_NO_CARDS;
        count();
        if (g_StatusCode == DEVSTAT_NO_CARDS) page();
    }

    m_printer = RunCardPrinter();
    if (m_pcsc) UnloadSmartCardLibrary();
    g_StopRequest = 0;
    g_Busy = 0;
    m_test.lamp(false);
    m_test.showValues();
}

} // namespace

void EightStationRun(ChipTest& test)
{
    EightStationRunner(test).run();
}
