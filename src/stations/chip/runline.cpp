/*
 * Carries the chip station's request and reply exchanges for the card runs over the serial
 * transport. request names the step, sends, and hands off to waitReply, which reads lines and
 * interprets them, reading again while the station says busy. requestWithRetry wraps request in
 * the "Continue ?" prompt, and sendUnanswered drains any stray reply within a short window.
 * cardStatus and waitForCard poll "38" or "02" and test flag characters at fixed offsets, once
 * usableReply has measured the reply. All of them share g_StatusCode, g_StopRequest and the global
 * reply buffer, and every wait pumps window events.
 */
#include "runline.h"

#include "clock.h"
#include "devicestatus.h"
#include "globals.h"
#include "seriallink.h"
#include "uiseams.h"

#include <algorithm>

namespace {

// The status whose text the interpreter leaves unsaid; waitReply shows g_StatusText for it.
constexpr uint32_t kStatusOkayNoted = 3;
// Where the flags stand in the station's replies.
constexpr uint32_t kCardFlagAt = 3;     // "38": '0' no card
// Characters 26 and 27 of the "02" reply, so kSensorStatesLength (28) is the shortest reply that
// holds both.
constexpr uint32_t kFeederStateAt = 26; // "02": two '0's when the online feeder is ready
constexpr uint32_t kSensorStatesLength = 28;

bool retryStatus(uint32_t status)
{
    // The two statuses after which the technician may let the same request go again.
    return status == DEVSTAT_CANNOT_SEPARATE || status == DEVSTAT_NO_CARDS;
}

} // namespace

bool AskContinue()
{
    return ShowMessage("Continue ?", MsgIcon::Exclamation, MsgButtons::YesNo) == MsgResult::Yes;
}

void WaitWithEvents(int64_t ms)
{
    const int64_t start = appClock().nowMs();
    for (;;) {
        PumpOneEvent();
        // The time left is recomputed from start on every pass, so pumping events never stretches
        // the total: with ms 100 and 40 elapsed, the wait is at most 60.
        const int64_t left = ms - (appClock().nowMs() - start);
        // Tested after the pump, so a STOP taken from a pumped event ends the wait at once.
        if (left <= 0 || g_StopRequest) return;
        WaitForPortOrEvent(nullptr, PortWait::Readable, left);
    }
}

uint32_t RunLine::request(const char* step, const std::string& text, size_t logged)
{
    SetStatusText(step);
    if (!m_transport.send(text, logged)) return g_StatusCode;
    return waitReply();
}

uint32_t RunLine::requestWithRetry(const char* step, const std::string& text, size_t logged)
{
    for (;;) {
        const uint32_t status = request(step, text, logged);
        if (!retryStatus(status) || !AskContinue()) return status;
        // Cleared so the retried request starts from status 0, since the card runs test
        // g_StatusCode.
        g_StatusCode = 0;
    }
}

uint32_t RunLine::waitReply()
{
    for (;;) {
        if (!m_transport.read(READ_TO_LF)) {
            // The line's state is taken before interpret; a vanished line then gets status 1
            // whatever interpret set.
            const bool vanished = PortVanished(m_transport.handle());
            // The time-out is shown as "24 - Timeout"; a vanished line is said once.
            m_transport.interpret();
            if (vanished) g_StatusCode = 1;
            return g_StatusCode;
        }
        const uint32_t status = m_transport.interpret();
        // Busy announces a further reply, so the loop reads again; with STOP pending the busy
        // status is returned and ends the wait.
        if (status == DEVSTAT_BUSY && !g_StopRequest) continue;
        // The statuses the interpreter passes over quietly still end the run: say them.
        if (status == kStatusOkayNoted) ShowMessage(g_StatusText, MsgIcon::Exclamation);
        if (status == DEVSTAT_NOT_READABLE) ShowMessage("12 - card not readable", MsgIcon::Exclamation);
        return status;
    }
}

void RunLine::sendUnanswered(const std::string& text, size_t logged)
{
    if (!m_transport.send(text, logged)) return;
    const ComHandle& handle = m_transport.handle();
    const int64_t start = appClock().nowMs();
    while (appClock().nowMs() - start < kUnansweredWindowMs) {
        PumpOneEvent();
        SerialPort::QueueState state;
        // A missing handle or a failed queue query ends the wait without reading.
        if (!handle || !handle->queueState(state)) return;
        if (state.inQueue > 0) {
            // Read and traced, not interpreted: nothing asked for it.
            m_transport.read(READ_TO_LF);
            return;
        }
        // Waits only for what is left of the window.
        WaitForPortOrEvent(handle, PortWait::Readable, kUnansweredWindowMs - (appClock().nowMs() - start));
    }
}

bool RunLine::usableReply(bool read, uint32_t needed, bool sayFailure)
{
    if (!read) {
        // interpret is called here only to say the failure; the status is forced to 1 after it.
        if (sayFailure) m_transport.interpret(); // says the time-out, or the vanished line once
        g_StatusCode = 1;
        return false;
    }
    // The characters before the reply's end (CR, LF or the zero byte) must reach the flag.
    uint32_t length = 0;
    // Stops at CR, LF, the zero byte or the buffer's length, whichever comes first.
    while (length < g_ReplyLength && g_ReplyBuffer[length] != '\r' && g_ReplyBuffer[length] != '\n' &&
           g_ReplyBuffer[length] != 0)
        ++length;
    // needed counts characters: a flag at index k needs k+1, so the "38" flag at 3 needs 4.
    if (length < needed) {
        const std::string shown(reinterpret_cast<const char*>(g_ReplyBuffer), length);
        if (sayFailure) ShowMessage("Incomplete reply: \"" + shown + "\"", MsgIcon::Exclamation);
        g_StatusCode = 1;
        return false;
    }
    return true;
}

RunLine::CardState RunLine::cardStatus(bool sayFailure)
{
    SetStatusText("Get Card Status");
    if (!m_transport.send("38", 2)) return CardState::Failed;
    if (!usableReply(m_transport.read(READ_TO_LF), kCardFlagAt + 1, sayFailure)) return CardState::Failed;
    // Any character other than '0' counts as a card.
    return g_ReplyBuffer[kCardFlagAt] == '0' ? CardState::Absent : CardState::Present;
}

void RunLine::waitForCard(bool onlineFeeder)
{
    for (;;) {
        PumpOneEvent();
        bool ready = false;
        if (!onlineFeeder) {
            const CardState state = cardStatus();
            // A failed status request has already set status 1 and said it, so the wait ends.
            if (state == CardState::Failed) return;
            ready = state == CardState::Present;
        } else {
            SetStatusText("Get Card Status");
            if (!m_transport.send("02", 2)) return;
            // The "02" reply is read up to the zero byte, not to LF.
            if (!usableReply(m_transport.read(READ_TO_NUL), kSensorStatesLength)) return;
            ready = g_ReplyBuffer[kFeederStateAt] == '0' && g_ReplyBuffer[kFeederStateAt + 1] == '0';
        }
        // STOP is noticed only after a poll; each poll pumps one event first.
        if (ready || g_StopRequest) return;
    }
}
