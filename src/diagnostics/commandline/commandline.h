#pragma once
#include "commandtext.h"
#include "datedlog.h"
#include "replylist.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The RS232 command line without its window: sends typed requests on the main line
// (g_ComHandle, opened by the main frame) and collects what the board sends, one
// non-blocking read per timer tick, into the reply list and the day's reply log.
class CommandLine {
public:
    // Most bytes one tick takes; the rest waits for the next tick.
    static constexpr size_t kReadChunk = 511;

    // Logs go into folder (empty: the working directory).
    explicit CommandLine(std::string logFolder = std::string());

    enum class SendResult { Sent, Refused, WriteFailed };
    // A typed or stored command with escape conversion and the termination. What has
    // arrived until now is read into the list and the log first, so nothing the board
    // said is lost; what arrives while that is read waits for the next tick. Refused
    // ("Wait until function is finished") while g_Busy is set, and a text longer than
    // kMaxCommandText is refused before anything is sent. A failed write says "Cannot
    // write to COM".
    SendResult sendText(const std::string& text, int termination);
    // SEND FF and SEND 35: the fixed text without escape conversion.
    SendResult sendFixed(const char* text, int termination);

    // One timer tick: reads what has arrived (at most kReadChunk bytes) into the log and
    // the list, without waiting and without taking window events. True when bytes came.
    // A line that has vanished is said once and no longer read.
    bool OnTimer();

    // Clear: the list is emptied (the log stays).
    void clear() { m_replies.clear(); }

    const ReplyList& replies() const { return m_replies; }
    // Empty while the log is written; else why not (said in the window, once).
    const std::string& logProblem() const { return m_logProblem; }
    bool lineLost() const { return m_lineLost; }

private:
    SendResult send(const std::vector<uint8_t>& text, int termination);
    void readArrived();
    // Bytes waiting on the line (0 when it has vanished, which is said once).
    size_t queued();
    // One read of at most `most` (and kReadChunk) bytes into the log and the list.
    size_t readOnce(size_t most);
    void lost();
    void log(const uint8_t* bytes, size_t count);

    std::string m_logFolder;
    // Open while the command line runs: a streaming board has it written at every tick.
    KeptOpenLog m_log;
    ReplyList m_replies;
    std::string m_logProblem;
    bool m_lineLost = false;
};

// The name of today's reply log.
std::string ReplyLogName();
