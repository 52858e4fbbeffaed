/*
 * Identifies the device on each present serial port by sending identify requests and waiting
 * briefly for a first reply byte. AskAttachedDevice tries the controller request and then the card
 * device request on an open line. SearchDevices opens each present port in turn, asks it, closes
 * it and hands answering ports to a callback. While the search runs, SearchScope holds the reply
 * time-out at 1 s and g_Busy at 1; replies are read through the shared g_ReplyBuffer and
 * g_ReplyLength.
 */
#include "devicedetection.h"

#include "framing.h"
#include "globals.h"
#include "seriallink.h"
#include "uiseams.h"

#include <cstdio>

namespace {

enum class FirstByte { Arrived, Silent, LineFailed };

// Polls the input queue, pumping one event per pass, until a byte arrives, the line's state cannot
// be read, or kFirstByteWaitMs has passed. Each wait asks for the time left with a 1 ms slice: 30
// ms in, it asks for 170 ms, which the plain wait cuts to 1 ms.
FirstByte waitForFirstByte(const ComHandle& handle)
{
    const int64_t start = GetClockMs();
    for (;;) {
        PumpOneEvent();
        SerialPort::QueueState state;
        if (!handle->queueState(state)) return FirstByte::LineFailed;
        if (state.inQueue > 0) return FirstByte::Arrived;
        if (TimeElapsed(start, kFirstByteWaitMs)) return FirstByte::Silent;
        WaitForPortOrEvent(handle, PortWait::Readable, start + kFirstByteWaitMs - GetClockMs(), 1);
    }
}

bool writeRequest(const ComHandle& handle, const std::vector<uint8_t>& bytes)
{
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    return WriteCommand(handle, bytes.data(), &length);
}

// The reply's text after its two leading characters; a read that failed brought none.
std::string readReplyText(const ComHandle& handle, uint8_t mode)
{
    // Reset first so a failed read leaves no length from an earlier reply.
    g_ReplyLength = 0;
    if (!ReadReply(handle, mode, g_ReplyBuffer, &g_ReplyLength)) return std::string();
    return ReleaseTextFromReply(g_ReplyBuffer, g_ReplyLength);
}

// Restores the reply time-out and clears g_Busy however the search ends.
class SearchScope {
public:
    SearchScope() : m_timeout(g_ReplyTimeout)
    {
        g_ReplyTimeout = 1.0;
        g_Busy = 1;
    }
    ~SearchScope()
    {
        g_ReplyTimeout = m_timeout;
        g_Busy = 0;
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    double m_timeout;
};

} // namespace

PortAnswer AskAttachedDevice(const ComHandle& handle)
{
    PortAnswer result;
    // Settles the freshly opened line and drops stale input before the CTS check and the request,
    // so a byte seen later answers this request.
    DelayMs(100);
    PurgeComPort(handle);
    if (!GetCtsState(handle)) {
        result.answer = DeviceAnswer::NothingAttached;
        return result;
    }

    if (!writeRequest(handle, InlineRequest(ReqIdentify.text))) {
        result.answer = DeviceAnswer::WriteFailed;
        return result;
    }
    switch (waitForFirstByte(handle)) {
    case FirstByte::LineFailed:
        result.answer = DeviceAnswer::LineFailed;
        return result;
    case FirstByte::Arrived:
        result.answer = DeviceAnswer::Controller;
        result.text = readReplyText(handle, READ_TO_NUL);
        return result;
    case FirstByte::Silent:
        break;
    }

    // No controller board: perhaps a card device, which takes CR LF requests. An empty
    // line first ends whatever it may have half received.
    if (!writeRequest(handle, FrameRequest("", FRAMING_CRLF))) {
        result.answer = DeviceAnswer::WriteFailed;
        return result;
    }
    // Drops whatever the empty line drew before the identify request, so the next byte seen
    // belongs to that request's answer.
    DelayMs(100);
    PurgeComPort(handle);
    if (!writeRequest(handle, FrameRequest(ReqStationIdentify.text, ReqStationIdentify.framing))) {
        result.answer = DeviceAnswer::WriteFailed;
        return result;
    }
    switch (waitForFirstByte(handle)) {
    case FirstByte::LineFailed:
        result.answer = DeviceAnswer::LineFailed;
        return result;
    case FirstByte::Arrived:
        result.answer = DeviceAnswer::CardDevice;
        result.text = readReplyText(handle, ReqStationIdentify.readMode);
        return result;
    case FirstByte::Silent:
        break;
    }
    result.answer = DeviceAnswer::Silent;
    return result;
}

std::string DetectedDeviceLine(const DetectedDevice& device)
{
    char head[24];
    // 24 bytes leave room for any 32-bit port number; port 3 gives "COM3 \t" followed by the text.
    std::snprintf(head, sizeof head, "COM%u \t", device.port);
    return head + device.text;
}

bool SearchDevices(const std::function<void(const DetectedDevice&)>& found)
{
    SearchScope scope;
    for (unsigned port = kFirstSearchPort; port <= kLastSearchPort; ++port) {
        if (g_PortPresent[port] != 1) continue;
        // A line of its own: the main line's handle belongs to the main window.
        ComHandle line;
        if (!OpenComPort(port, &line, g_LineSettings.baud, g_LineSettings.dataBits, g_LineSettings.parity,
                         g_LineSettings.stopBits)) {
            ShowMessage("Cannot open COM", MsgIcon::Exclamation);
            continue;
        }
        const PortAnswer answer = AskAttachedDevice(line);
        // The line is closed before the answer is acted on, so no message box or callback runs
        // with the port still open.
        CloseComPort(line);
        switch (answer.answer) {
        case DeviceAnswer::Controller:
        case DeviceAnswer::CardDevice:
            if (found) found(DetectedDevice{port, answer.text});
            break;
        case DeviceAnswer::WriteFailed:
            ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
            break;
        case DeviceAnswer::LineFailed:
            ShowMessage("Cannot get COM-Properties", MsgIcon::Exclamation);
            // Ends the search early, so the later ports are not asked; the scope still restores
            // the time-out and g_Busy.
            return false;
        case DeviceAnswer::Silent:
        case DeviceAnswer::NothingAttached:
            break;
        }
    }
    return true;
}
