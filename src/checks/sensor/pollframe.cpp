/*
 * Drives a timer-paced request and reply poll over g_ComHandle. Each tick reads what has arrived
 * into the global reply buffer, checks the echo of the request code, hands out a complete valid
 * record and asks for the next one. The byte and miss counts are globals shared by every
 * PollFrame, and start() resets both. The owner's PollTimer is killed at each tick and re-armed
 * afterwards unless the poll stopped. An error reply, an overflow or too many misses purges the
 * port and sends a new request.
 */
#include "pollframe.h"

#include "framing.h"
#include "seriallink.h"
#include "uiseams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

uint16_t g_PollBytes = 0;
uint16_t g_PollMisses = 0;

namespace {

std::string formatPort(const char* format)
{
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(g_CurrentPort));
    return text;
}

} // namespace

PollFrame::PollFrame(PollTimer& timer, PollRecordFormat format, int periodMs)
    : m_timer(timer), m_format(std::move(format)), m_periodMs(periodMs)
{
}

bool PollFrame::sendRequest()
{
    const auto request = InlineRequest(m_format.code);
    const uint32_t length = static_cast<uint32_t>(request.size());
    if (WriteCommand(g_ComHandle, request.data(), &length)) return true;
    ReportPortFailure(g_ComHandle, formatPort("Cannot send Data to COM-Port COM%d"), MsgIcon::Error);
    return false;
}

void PollFrame::start()
{
    g_PollBytes = 0;
    g_PollMisses = 0;
    m_stopped = false;
    m_timer.arm(m_periodMs);
}

void PollFrame::stop()
{
    m_stopped = true;
    m_timer.kill();
}

PollFrame::Tick PollFrame::OnTimer()
{
    // The timer is killed first and re-armed only at the end, so a slow step never overlaps the
    // next tick.
    m_timer.kill();
    if (m_stopped) return Tick::Stopped;
    const Tick result = step();
    // A step that stopped the poll, such as a lost port, leaves the timer off.
    if (!m_stopped) m_timer.arm(m_periodMs);
    return result;
}

std::string PollFrame::bufferText(uint32_t count) const
{
    // The text stops at the first zero byte, so a record's closing zero ends what is shown.
    const auto* end = static_cast<const uint8_t*>(std::memchr(g_ReplyBuffer, 0, count));
    const uint32_t n = end ? static_cast<uint32_t>(end - g_ReplyBuffer) : count;
    return std::string(reinterpret_cast<const char*>(g_ReplyBuffer), n);
}

void PollFrame::restart()
{
    // Waits 200 ms, drops whatever is queued on the port, then sends a new request.
    DelayMs(200);
    PurgeComPort(g_ComHandle);
    sendRequest();
}

PollFrame::Tick PollFrame::step()
{
    SerialPort::QueueState state;
    if (!g_ComHandle || !g_ComHandle->queueState(state)) {
        // A vanished line would otherwise bring a box every second for as long as the
        // window stays open.
        m_stopped = true;
        ReportPortFailure(g_ComHandle, formatPort("Connection to COM-Port COM%d lost, polling stopped"),
                          MsgIcon::Error);
        return Tick::PortLost;
    }
    // Take only what has arrived, and never more than the buffer has room for (the read
    // stores a zero behind the bytes).
    const uint32_t room = static_cast<uint32_t>(kReplyBufferSize - 1 - g_PollBytes);
    if (state.inQueue > 0 && room > 0) {
        uint32_t count = std::min(state.inQueue, room);
        if (ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer + g_PollBytes, room + 1, &count))
            g_PollBytes = static_cast<uint16_t>(g_PollBytes + count);
        // A failed read is not data: what it stored stays beyond g_PollBytes.
    }
    // The echo and any error code need the first two bytes, so a shorter buffer counts as a miss.
    if (g_PollBytes < 2) return miss();

    if (!EchoReply(g_ReplyBuffer, g_PollBytes, m_format.code)) {
        // The error number comes from the low nibbles of the first two bytes, so the digits "1"
        // and "7" give 17.
        const int code = (g_ReplyBuffer[0] & 0x0F) * 10 + (g_ReplyBuffer[1] & 0x0F);
        char text[64];
        std::snprintf(text, sizeof text, "Attention ! Device replies with ErrorCode %d", code);
        ShowMessage(text + bufferText(g_PollBytes), MsgIcon::Error);
        restart();
        g_PollBytes = 0;
        g_PollMisses = 1;
        return Tick::ErrorReply;
    }

    const uint32_t length = m_format.length;
    // A record needs the full length and, when a validator is set, its approval; a zero length
    // never yields one.
    if (length > 0 && g_PollBytes >= length && (!m_format.valid || m_format.valid(g_ReplyBuffer, length))) {
        if (onRecord) onRecord(g_ReplyBuffer);
        // The bytes behind the record are the beginning of the next one.
        const uint32_t rest = g_PollBytes - length;
        std::memmove(g_ReplyBuffer, g_ReplyBuffer + length, rest);
        g_PollBytes = static_cast<uint16_t>(rest);
        // A miss sends nothing, so requests go out only after a record, an overflow, an error
        // reply or a restart.
        sendRequest();
        g_PollMisses = 1;
        return Tick::Record;
    }

    if (g_PollBytes >= kReplyBufferSize - 1) {
        // Full and still no record: nothing in it can become one.
        PurgeComPort(g_ComHandle);
        g_PollBytes = 0;
        sendRequest();
        ++g_PollMisses;
        return Tick::Overflow;
    }
    return miss();
}

PollFrame::Tick PollFrame::miss()
{
    ++g_PollMisses;
    // Up to kMissLimit ticks in a row may pass without a record. The next one shows the byte count
    // and the buffer text, then restarts with both counters at zero.
    if (g_PollMisses <= kMissLimit) return Tick::Miss;
    char text[64];
    std::snprintf(text, sizeof text, "Counter: %d, Content ", static_cast<int>(g_PollBytes));
    ShowMessage(text + bufferText(g_PollBytes), MsgIcon::Error);
    restart();
    g_PollBytes = 0;
    g_PollMisses = 0;
    return Tick::Restart;
}
