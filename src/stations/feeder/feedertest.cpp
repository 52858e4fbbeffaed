#include "feedertest.h"

#include "clock.h"
#include "globals.h"
#include "uiseams.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// The decimal number of the digits from bytes[from] on (as many as stand there).
int decimalFrom(const uint8_t* bytes, size_t length, size_t from, size_t maxDigits)
{
    int value = 0;
    for (size_t i = from; i < length && i < from + maxDigits && isDigit(bytes[i]); ++i)
        value = value * 10 + (bytes[i] - '0');
    return value;
}

std::string codesText(int command, int error)
{
    char text[64];
    std::snprintf(text, sizeof text, "Command Code %d, Error Code %d", command, error);
    return text;
}

void discardInput()
{
    if (g_ComHandle) g_ComHandle->discardInput();
}

} // namespace

FeederStatus ParseFeederStatus(const uint8_t* reply, size_t length)
{
    FeederStatus s;
    if (!reply) return s;
    if (length == kFeederStatusLength) {
        s.kind = FeederStatus::Kind::Status;
        s.cardReady = reply[19] == '1';
        s.feederEmpty = reply[19] == '0';
        s.noError = reply[28] == '0' && reply[29] == '0';
        s.nextDeviceError = reply[29] == '1';
    } else if (length == 4 && std::all_of(reply, reply + 4, isDigit)) {
        s.kind = FeederStatus::Kind::ErrorReply;
        s.commandCode = decimalFrom(reply, 4, 0, 2);
        s.errorCode = decimalFrom(reply, 4, 2, 2);
    }
    return s;
}

FeedResult ParseFeedResult(const uint8_t* bytes, size_t length)
{
    FeedResult r;
    if (!bytes) return r;
    length = std::min(length, kFeedResultLength);
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] == 0) length = i;
    // Without a digit where the result code stands the bytes are no result: a reply cut
    // short is never taken for "done".
    if (length < 3 || !isDigit(bytes[2])) return r;
    r.valid = true;
    r.commandCode = decimalFrom(bytes, length, 0, 2);
    r.resultCode = decimalFrom(bytes, length, 2, length);
    return r;
}

bool FeederTest::send(const uint8_t* bytes, uint32_t length)
{
    if (WriteCommand(g_ComHandle, bytes, &length)) return true;
    ReportPortFailure(g_ComHandle, "Cannot write to COM", MsgIcon::Exclamation);
    return false;
}

void FeederTest::enableRs232()
{
    send(ReqEnableRs232, sizeof ReqEnableRs232);
}

void FeederTest::init()
{
    g_Busy = 1;
    send(ReqFeederInit, sizeof ReqFeederInit);
    g_Busy = 0;
}

FeederTest::StatusRead FeederTest::readStatus()
{
    m_statusLength = 0;
    m_status[0] = 0;
    // Bytes left on the line from an earlier reply are no part of this one (nor of the
    // feed result). Only what came in is dropped: an Init just written may still be on
    // its way out.
    discardInput();
    static const std::vector<uint8_t> status = FrameRequest(ReqSensorStates.text, ReqSensorStates.framing);
    if (!send(status.data(), static_cast<uint32_t>(status.size()))) return StatusRead::Failed;
    uint32_t count = 0;
    // The reply with its zero byte fits 35 bytes; more, or silence, is no reply.
    if (ReadReply(g_ComHandle, READ_TO_NUL, m_status, kFeederStatusCapacity, &count)) {
        m_statusLength = count > 0 ? count - 1 : 0;
        return StatusRead::Reply;
    }
    m_status[0] = 0;
    if (PortVanished(g_ComHandle)) {
        ReportPortFailure(g_ComHandle, "receiving error", MsgIcon::Error);
        return StatusRead::Failed;
    }
    ShowMessage("no reply", MsgIcon::Error);
    return StatusRead::NoReply;
}

FeederTest::FeedOutcome FeederTest::feed()
{
    discardInput();
    if (!send(ReqFeederFeed, sizeof ReqFeederFeed)) return FeedOutcome::Failed;
    // Up to five bytes, a zero byte ending them early, within the reply time-out; what
    // came by then is all there is.
    uint8_t bytes[kFeedResultLength + 1] = {};
    size_t got = 0;
    const int64_t start = appClock().nowMs();
    while (got < kFeedResultLength && (got == 0 || bytes[got - 1] != 0)) {
        PumpOneEvent();
        SerialPort::QueueState state;
        if (!g_ComHandle || !g_ComHandle->queueState(state)) break;
        if (state.inQueue > 0) {
            const long n = g_ComHandle->read(bytes + got, 1);
            if (n < 0) break;
            got += static_cast<size_t>(n);
            continue;
        }
        const int64_t waited = appClock().nowMs() - start;
        if (waited > ReplyTimeoutMs()) break;
        WaitForPortOrEvent(g_ComHandle, PortWait::Readable, ReplyTimeoutMs() - waited + 1);
    }
    g_BytesTransferred = static_cast<uint32_t>(got);
    const FeedResult result = ParseFeedResult(bytes, got);
    if (!result.valid) {
        if (PortVanished(g_ComHandle)) {
            ReportPortFailure(g_ComHandle, "receiving error", MsgIcon::Error);
            return FeedOutcome::Failed;
        }
        ShowMessage("no reply", MsgIcon::Error);
        return FeedOutcome::NoReply;
    }
    switch (result.resultCode) {
    case FEED_DONE:
        return FeedOutcome::Done;
    case FEED_NO_CARDS:
        ShowMessage("No cards in Feeder", MsgIcon::Exclamation);
        break;
    case FEED_CANNOT_SEPARATE:
        ShowMessage("Cannot Separate Card", MsgIcon::Exclamation);
        break;
    case FEED_NEXT_BUSY:
        ShowMessage("Next device is busy", MsgIcon::Exclamation);
        break;
    default:
        ShowMessage(codesText(result.commandCode, result.resultCode), MsgIcon::Error);
        if (AskConfirmation("Init ?") == 1) send(ReqFeederInit, sizeof ReqFeederInit);
        break;
    }
    return FeedOutcome::Condition;
}

void FeederTest::singleCard()
{
    g_Busy = 1;
    if (readStatus() == StatusRead::Reply) {
        const FeederStatus s = ParseFeederStatus(m_status, m_statusLength);
        switch (s.kind) {
        case FeederStatus::Kind::ErrorReply:
            ShowMessage(codesText(s.commandCode, s.errorCode), MsgIcon::Error);
            break;
        case FeederStatus::Kind::Invalid:
            ShowMessage("no reply", MsgIcon::Error);
            break;
        case FeederStatus::Kind::Status:
            // A single card looks at character 19 only.
            if (s.cardReady)
                feed();
            else
                ShowMessage("No cards in Feeder", MsgIcon::Error);
            break;
        }
    }
    g_Busy = 0;
}

int FeederTest::multiCard()
{
    int count = 0;
    if (showCount) showCount(count);
    g_Busy = 1;
    for (;;) {
        if (stopRequested && stopRequested()) break;
        if (readStatus() != StatusRead::Reply) break;
        const FeederStatus s = ParseFeederStatus(m_status, m_statusLength);
        if (s.kind == FeederStatus::Kind::ErrorReply) {
            ShowMessage(codesText(s.commandCode, s.errorCode), MsgIcon::Error);
            break;
        }
        if (s.kind == FeederStatus::Kind::Invalid) {
            ShowMessage("no reply", MsgIcon::Error);
            break;
        }
        if (s.noError) {
            if (!s.cardReady) {
                // An empty feeder ends the run rather than asking again and again.
                ShowMessage("No cards in Feeder", MsgIcon::Error);
                break;
            }
            if (feed() != FeedOutcome::Done) break;
            ++count;
            if (showCount) showCount(count);
            continue;
        }
        if (s.feederEmpty) {
            ShowMessage("No Cards in Feeder", MsgIcon::Error);
            break;
        }
        if (s.nextDeviceError) {
            ShowMessage("Error Next Device", MsgIcon::Error);
            break;
        }
        // Another error the feeder reports while it works: asked again.
    }
    g_Busy = 0;
    return count;
}
