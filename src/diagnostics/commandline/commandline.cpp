/*
 * Sends commands on the main serial line and gathers the board's replies into a reply list and a
 * dated log. Both send paths meet in send, which holds g_Busy while it first drains the bytes
 * already queued and then writes the terminated command. OnTimer reads one chunk per tick. When a
 * queue query or a read fails, m_lineLost is set, the loss is reported once, and every later read
 * returns 0.
 */
#include "commandline.h"

#include "datedlog.h"
#include "globals.h"
#include "seriallink.h"
#include "uiseams.h"

#include <algorithm>

std::string ReplyLogName()
{
    // The name comes from the current local time at each call, so each log write goes to the file
    // named for the day it happens.
    return DatedFileName(LocalNow(), " Reply.LOG");
}

CommandLine::CommandLine(std::string logFolder) : m_logFolder(std::move(logFolder)) {}

CommandLine::SendResult CommandLine::sendText(const std::string& text, int termination)
{
    if (g_Busy) {
        ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
        return SendResult::Refused;
    }
    // The length is checked on the typed text, before escape conversion: 254 characters pass, 255
    // are refused.
    if (text.size() > kMaxCommandText) {
        ShowMessage("The command is too long: at most " + std::to_string(kMaxCommandText) +
                        " characters are sent",
                    MsgIcon::Exclamation);
        return SendResult::Refused;
    }
    return send(ConvertEscapes(text), termination);
}

CommandLine::SendResult CommandLine::sendFixed(const char* text, int termination)
{
    // A null text sends only the termination.
    const std::string t(text ? text : "");
    return send(std::vector<uint8_t>(t.begin(), t.end()), termination);
}

CommandLine::SendResult CommandLine::send(const std::vector<uint8_t>& text, int termination)
{
    if (g_Busy) {
        ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
        return SendResult::Refused;
    }
    g_Busy = 1;
    // Draining before the write puts everything said before the request ahead of its answer in the
    // list and the log.
    readArrived();
    ClearStatusText();
    const std::vector<uint8_t> bytes = TerminateCommand(text, termination);
    const bool written = WritePlain(g_ComHandle, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!written) ReportPortFailure(g_ComHandle, "Cannot write to COM", MsgIcon::Exclamation);
    // Cleared whether or not the write succeeded.
    g_Busy = 0;
    return written ? SendResult::Sent : SendResult::WriteFailed;
}

bool CommandLine::OnTimer()
{
    return readOnce(queued()) > 0;
}

void CommandLine::readArrived()
{
    // Only what is queued now: a board that never stops talking cannot hold the send,
    // and what comes meanwhile is the next ticks'.
    for (size_t left = queued(); left > 0;) {
        const size_t n = readOnce(left);
        if (n == 0) return;
        // For example, 1200 queued bytes are read as 511, 511 and 178; a read that returns 0,
        // including one after a loss, ends the loop early.
        left -= std::min(n, left);
    }
}

size_t CommandLine::queued()
{
    // Once the line is lost nothing is queried again, so the failure is reported only once.
    if (m_lineLost || !g_ComHandle) return 0;
    // A look without waiting, so that a line that hung up is noticed.
    g_ComHandle->waitReadable(0);
    SerialPort::QueueState state;
    if (!g_ComHandle->queueState(state)) {
        lost();
        return 0;
    }
    return state.inQueue;
}

size_t CommandLine::readOnce(size_t most)
{
    if (m_lineLost || !g_ComHandle || most == 0) return 0;
    uint8_t buffer[kReadChunk];
    const long n = g_ComHandle->read(buffer, std::min(most, kReadChunk));
    if (n < 0) {
        lost();
        return 0;
    }
    if (n == 0) return 0;
    const size_t count = static_cast<size_t>(n);
    // Bytes are logged before they reach the list, even when the log write fails.
    log(buffer, count);
    m_replies.addChunk(buffer, count);
    return count;
}

void CommandLine::lost()
{
    m_lineLost = true;
    ReportPortFailure(g_ComHandle, "Connection to COM-Port COM" + std::to_string(g_CurrentPort) + " lost",
                      MsgIcon::Error);
}

void CommandLine::log(const uint8_t* bytes, size_t count)
{
    if (m_log.append(PathInFolder(m_logFolder, ReplyLogName()), bytes, count)) {
        // A later successful write clears the message, so the window hides it again.
        m_logProblem.clear();
        return;
    }
    m_logProblem = "Cannot write to " + ReplyLogName() + ", the replies are not logged";
}
