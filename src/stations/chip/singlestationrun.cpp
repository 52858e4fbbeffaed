// "Multi card processing": cards through one station until the feeder is empty, the
// station reports an error or STOP. Normal mode feeds, decides and sends each card on;
// fast mode lets the decision for one card bring the next one in.
#include "cardruns.h"
#include "clock.h"
#include "devicestatus.h"
#include "globals.h"
#include "runline.h"
#include "smartcard.h"
#include "uiseams.h"

namespace {

class SingleStationRunner {
public:
    explicit SingleStationRunner(ChipTest& test) : m_test(test), m_line(test.transport()) {}
    void run();

private:
    enum class Decision { Process, Reject };
    void feed();
    Decision readAtr();
    // One card in normal mode: ATR, send-on request, count.
    void handleNormal();
    // One card in fast mode; true when the technician wants the decision again after
    // 23 or 29 (the loop then feeds again while no card has been counted).
    bool handleFast();
    void stopHandling();
    void count();
    std::string digits(int action) const;

    ChipTest& m_test;
    ChipValues m_in; // the dialog's values as the run started
    RunLine m_line;
    RunCardPrinter m_printer;
    RunCounters m_counters;
    bool m_pcsc = false;
    bool m_noReader = false;
};

void SingleStationRunner::feed()
{
    const std::string feeder = std::to_string(m_in.feederNo);
    switch (m_in.chipSide) {
    case ChipOnFrontSide:
        m_line.requestWithRetry("Feed a card + contact chip on top", "4D=" + feeder, 4);
        break;
    case ChipOnRearSide:
        m_line.requestWithRetry("Feed a card + contact chip on bottom", "4E=" + feeder, 4);
        break;
    default:
        m_line.requestWithRetry("Feeding a card", "10=" + feeder, 4);
        break;
    }
}

SingleStationRunner::Decision SingleStationRunner::readAtr()
{
    WaitWithEvents(m_in.contactDelayMs);
    std::string text;
    const StationAtr result = ReadStationAtr(0, &text);
    m_test.values.atr = result == StationAtr::Read ? text : "not readable";
    m_test.showValues();
    if (result == StationAtr::NoReader) {
        ShowMessage("No PC/SC reader found", MsgIcon::None);
        // The card still goes out as rejected; the run ends after it.
        m_noReader = true;
        g_StatusCode = 1;
    }
    return result == StationAtr::Read ? Decision::Process : Decision::Reject;
}

void SingleStationRunner::count()
{
    m_counters.countCard(appClock().nowMs());
    m_counters.show(m_test.values);
    m_test.showValues();
}

void SingleStationRunner::handleNormal()
{
    const Decision decision = m_pcsc ? readAtr() : Decision::Process;
    if (m_in.action == ActionPassthrough && decision == Decision::Process) {
        m_line.request("passthrough card", "16", 2);
    } else if (m_in.action == ActionReject || decision == Decision::Reject) {
        m_line.request("Reject card", "12", 2);
    } else {
        if (m_in.duplex) m_line.sendUnanswered("171", 3);
        m_line.request("Process card", "13", 2);
    }
    if (m_noReader) g_StatusCode = 1;
    count();
}

std::string SingleStationRunner::digits(int action) const
{
    return std::to_string(action) + std::to_string(m_in.chipSide) + std::to_string(m_in.feederNo);
}

bool SingleStationRunner::handleFast()
{
    const Decision decision = m_pcsc ? readAtr() : Decision::Process;
    uint32_t status = 0;
    if (m_in.action == ActionPassthrough && decision == Decision::Process) {
        status = m_line.request("Passthrough card", "6F.30" + digits(2), 8);
    } else if (m_in.action == ActionReject || decision == Decision::Reject) {
        status = m_line.request("Reject card", "6F.30" + digits(1), 8);
    } else {
        if (m_in.duplex) m_line.sendUnanswered("171", 3);
        status = m_line.request("Process card", "6F.30" + digits(0), 8);
    }
    if (m_noReader) {
        g_StatusCode = 1;
        status = 1;
    }
    if ((status == DEVSTAT_CANNOT_SEPARATE || status == DEVSTAT_NO_CARDS) && AskContinue()) {
        g_StatusCode = 0;
        return true;
    }
    if (status == 0 && m_pcsc) {
        // The next card is at the station now; its decision comes from the read at the
        // start of the next pass.
        WaitWithEvents(m_in.contactDelayMs);
        std::string text;
        const StationAtr result = ReadStationAtr(0, &text);
        m_test.values.atr = result == StationAtr::Read ? text : "not readable";
        m_test.showValues();
    }
    count();
    return false;
}

void SingleStationRunner::stopHandling()
{
    // A pass that ended with a status has said it; a card status that fails on the same
    // line after it would only say it again.
    const bool said = g_StatusCode != 0;
    if (m_line.cardStatus(!said) != RunLine::CardState::Present) return;
    SetStatusText("Reject card");
    if (!m_test.transport().send("12", 2)) return;
    // The STOP in hand must not end this reject's own busy chain (49/52, then its final
    // reply); a STOP pressed while it is awaited still does.
    g_StopRequest = 0;
    m_line.waitReply();
    g_StopRequest = 1;
}

void SingleStationRunner::run()
{
    m_test.takeValues();
    if (g_Busy) return;
    m_in = m_test.values;
    m_pcsc = m_in.readAtrViaPcsc;
    if (m_pcsc) {
        ResetStationReaders();
        if (!LoadSmartCardLibrary()) return;
    }
    if (m_in.waitForCard) m_in.fastMode = m_test.values.fastMode = false;
    if (!m_printer.setUp(m_in.action)) {
        if (m_pcsc) UnloadSmartCardLibrary();
        return;
    }
    const bool fast = m_in.fastMode;
    m_counters.start(appClock().nowMs());
    m_test.values.cards = "0";
    m_test.values.cphAverage = "0";
    m_test.values.cphActual = "    0";
    m_test.values.timeElapsed = ElapsedTimeText(0);
    m_test.lamp(true);
    m_test.showValues();

    g_StatusCode = 0;
    // A STOP pressed while nothing ran belongs to no run.
    g_StopRequest = 0;
    int printCounter = 1;
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    if (m_in.flipCard) m_line.sendUnanswered("181", 3);

    while (g_StatusCode == 0 && !g_StopRequest) {
        PumpOneEvent();
        if (m_in.waitForCard || m_in.waitForOnlineFeeder) m_line.waitForCard(!m_in.waitForCard);
        bool again = true;
        while (again && g_StatusCode == 0) {
            again = false;
            // In fast mode the decision for a card brings the next one in.
            const bool feeds = !(fast && m_counters.cards() > 0);
            if (feeds) {
                if (g_StopRequest) break; // no card was fed: nothing to send on
                feed();
            }
            if (g_StatusCode != 0) break;
            if (fast && !g_StopRequest)
                again = handleFast();
            else
                handleNormal();
        }
        if (g_StopRequest) stopHandling();
        m_printer.page(g_StatusCode, printCounter, kEmptyPageDotSingleStation);
        ++printCounter;
    }

    m_printer = RunCardPrinter();
    if (m_pcsc) UnloadSmartCardLibrary();
    g_StopRequest = 0;
    g_Busy = 0;
    m_test.lamp(false);
    m_test.showValues();
}

} // namespace

void SingleStationRun(ChipTest& test)
{
    SingleStationRunner(test).run();
}
