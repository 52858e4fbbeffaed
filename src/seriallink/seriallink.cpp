#include "seriallink.h"

#include "clock.h"
#include "uiseams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

bool openPort(unsigned port, ComHandle* handle, uint32_t baud, uint8_t dataBits, uint8_t parity,
              uint8_t stopBits)
{
    if (port == 0 || port > 255) return false;
    OpenResult result = OpenResult::Missing;
    auto opened = OpenPosixSerialPort(PortDevicePath(port), &result);
    if (!opened) {
        if (result == OpenResult::GetStateFailed) ShowMessage("Error by GetCommState", MsgIcon::Error);
        return false;
    }
    // Whatever arrived while the port was not ours (a poll record of the last session,
    // noise after a reply) answers nothing we are about to ask: dropped once the line is
    // set up, so no tool reads it as the start of its reply.
    if (!opened->configure(baud, dataBits, parity, stopBits) || !opened->discardInput()) {
        ShowMessage("Error by SetCommState", MsgIcon::Error);
        return false; // the line closes with the last reference
    }
    if (handle) *handle = std::move(opened);
    return true;
}

void markFailed(uint8_t* buffer, size_t capacity)
{
    static const uint8_t marker[3] = {'2', '4', 0};
    std::memcpy(buffer, marker, std::min<size_t>(capacity, 3));
}

// Waits for output to leave on the clock and the window's events, not on the port: a line
// has room to write long before its queue is empty or its bytes have left, so a wait for
// room would come back at once. Short, since at high rates a frame leaves within a few
// milliseconds.
void waitForOutputToLeave()
{
    constexpr int kOutputSliceMs = 1;
    WaitForPortOrEvent(nullptr, PortWait::Writable, kOutputSliceMs, kOutputSliceMs);
}

} // namespace

bool ProbeComPort(unsigned port)
{
    if (port == 0 || port > 255) return false;
    OpenResult result = OpenResult::Missing;
    auto probe = OpenPosixSerialPort(PortDevicePath(port), &result);
    // A busy port exists too; only missing ports and non-serial devices fail.
    return probe != nullptr || result == OpenResult::Busy;
}

bool OpenComPort(unsigned port, ComHandle* handle, uint32_t baud, uint8_t dataBits, uint8_t parity,
                 uint8_t stopBits)
{
    return openPort(port, handle, baud, dataBits, parity, stopBits);
}

bool OpenComPortLong(unsigned port, ComHandle* handle, uint32_t baud, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits)
{
    return openPort(port, handle, baud, dataBits, parity, stopBits);
}

bool CloseComPort(ComHandle& handle)
{
    if (!handle) return false;
    handle.reset();
    return true;
}

bool PurgeComPort(const ComHandle& handle)
{
    return handle && handle->purge();
}

void SettleAndPurge(const ComHandle& handle)
{
    DelayMs(200);
    PurgeComPort(handle);
    DelayMs(200);
    PurgeComPort(handle);
}

bool GetCtsState(const ComHandle& handle)
{
    bool present = false;
    return handle && handle->cts(present) && present;
}

bool SetBreakState(const ComHandle& handle, bool on)
{
    return handle && handle->setBreak(on);
}

bool SendBreak(const ComHandle& handle, int ms)
{
    const bool on = SetBreakState(handle, true);
    DelayMs(ms);
    const bool off = SetBreakState(handle, false);
    return on && off;
}

bool PortVanished(const ComHandle& handle)
{
    return !handle || handle->vanished();
}

void ReportPortFailure(const ComHandle& handle, const std::string& text, MsgIcon icon)
{
    // Once a line has vanished, its first report says so; the rest would only repeat it.
    if (PortVanished(handle) && handle && !handle->claimVanishReport()) return;
    ShowMessage(text, icon);
}

bool WriteCommand(const ComHandle& handle, const void* bytes, const uint32_t* length)
{
    const uint32_t total = length ? *length : 0;
    if (!handle) return false;
    const auto* data = static_cast<const uint8_t*>(bytes);
    const int64_t start = appClock().nowMs();
    uint32_t written = 0;
    bool started = false;
    for (;;) {
        PumpOneEvent();
        SerialPort::QueueState state;
        if (!handle->queueState(state)) {
            if (handle->claimVanishReport()) ShowMessage("device not ready", MsgIcon::Exclamation);
            return false;
        }
        if (started || (state.outQueue == 0 && !state.outputHeld)) {
            started = true;
            while (written < total) {
                long n = handle->write(data + written, total - written);
                if (n < 0) return false;
                if (n == 0) break;
                written += static_cast<uint32_t>(n);
            }
            if (written == total) {
                g_BytesTransferred = written;
                return true;
            }
        }
        const int64_t waited = appClock().nowMs() - start;
        if (waited > ReplyTimeoutMs()) return false;
        if (started) // the line took part of the request: it can take more once it has room
            WaitForPortOrEvent(handle, PortWait::Writable, ReplyTimeoutMs() - waited + 1);
        else
            waitForOutputToLeave();
    }
}

bool WaitOutputDrained(const ComHandle& handle)
{
    if (!handle) return false;
    // The reply time-out bounds a wait for the other end, not the time what was written
    // needs on the wire at the line's rate (at 110 baud a 66-byte block takes 6 s): that
    // comes first. A line that never empties still fails by then.
    const int64_t deadline = appClock().nowMs() + handle->outputLineTimeMs() + ReplyTimeoutMs();
    for (;;) {
        PumpOneEvent();
        bool pending = false;
        if (!handle->outputPending(pending)) return false;
        if (!pending) return true;
        if (appClock().nowMs() > deadline) return false;
        waitForOutputToLeave();
    }
}

bool WritePlain(const ComHandle& handle, const void* bytes, uint32_t length)
{
    g_BytesTransferred = 0;
    if (!handle) return false;
    const auto* data = static_cast<const uint8_t*>(bytes);
    const int64_t start = appClock().nowMs();
    uint32_t written = 0;
    while (written < length) {
        long n = handle->write(data + written, length - written);
        if (n < 0) return false;
        written += static_cast<uint32_t>(n);
        g_BytesTransferred = written;
        if (written == length) break;
        if (n == 0) {
            const int64_t waited = appClock().nowMs() - start;
            if (waited > ReplyTimeoutMs()) return false;
            WaitForPortOrEvent(handle, PortWait::Writable, ReplyTimeoutMs() - waited + 1);
        }
    }
    return true;
}

namespace {

// Whether the byte just stored at index `last` ends a read of this mode.
bool endsRead(uint8_t mode, const uint8_t* buffer, uint32_t received, uint32_t expected)
{
    const uint8_t byte = buffer[received - 1];
    switch (mode) {
    case READ_COUNT:
        return received == expected;
    case READ_PARAM_BLOCK:
        // Two header bytes, then 3-byte records; the first record is never tested, a
        // zero identifier in any later one closes the block.
        return received >= 6 && (received - 3) % 3 == 0 && byte == 0;
    default:
        return byte == mode;
    }
}

} // namespace

bool ReadReply(const ComHandle& handle, uint8_t mode, uint8_t* buffer, size_t capacity, uint32_t* count)
{
    const uint32_t expected = (mode == READ_COUNT && count) ? *count : 0;
    uint32_t received = 0;
    auto fail = [&]() {
        if (buffer && capacity > 0) markFailed(buffer, capacity);
        if (count) *count = received;
        return false;
    };
    if (!handle || !buffer || capacity == 0) return fail();
    if (count && mode != READ_COUNT) *count = 0;

    // READ_TO_NUL stores its own zero; every other mode stores one after the data.
    const size_t limit = (mode == READ_TO_NUL) ? capacity : capacity - 1;
    int64_t lastByte = appClock().nowMs();
    for (;;) {
        PumpOneEvent();
        SerialPort::QueueState state;
        if (!handle->queueState(state)) return fail();
        if (state.inQueue > 0) {
            uint32_t queued = state.inQueue;
            while (queued > 0) {
                if (received >= limit) return fail(); // the reply would not fit
                uint8_t byte = 0;
                long n = handle->read(&byte, 1);
                if (n < 0) return fail();
                if (n == 0) break;
                --queued;
                buffer[received++] = byte;
                g_BytesTransferred = 1;
                lastByte = appClock().nowMs();
                if (endsRead(mode, buffer, received, expected)) {
                    if (mode != READ_TO_NUL) buffer[received] = 0;
                    if (count) *count = received;
                    return true;
                }
            }
            continue;
        }
        if (mode == READ_COUNT && expected > 0 && received >= limit) return fail();
        const int64_t idle = appClock().nowMs() - lastByte;
        if (idle > ReplyTimeoutMs()) return fail();
        WaitForPortOrEvent(handle, PortWait::Readable, ReplyTimeoutMs() - idle + 1);
    }
}

int64_t ReplyTimeoutMs()
{
    // The settings file may hold any time-out; one beyond what the clock sums take is as
    // good as endless and must not overflow them.
    constexpr int64_t kLongest = std::numeric_limits<int64_t>::max() / 4;
    const double ms = g_ReplyTimeout * 1000.0;
    if (!(ms > 0)) return 0;
    return ms >= static_cast<double>(kLongest) ? kLongest : static_cast<int64_t>(ms);
}

int64_t GetClockMs(int64_t* out)
{
    const int64_t now = appClock().nowMs();
    if (out) *out = now;
    return now;
}

bool TimeElapsed(int64_t start, int64_t ms)
{
    return appClock().nowMs() >= start + ms;
}

void DelayMs(int64_t ms)
{
    const int64_t end = appClock().nowMs() + ms;
    for (int64_t now = appClock().nowMs(); now < end; now = appClock().nowMs())
        appClock().sleepMs(static_cast<int>(std::min<int64_t>(end - now, 50)));
}

bool SelectedPortPresent()
{
    const unsigned port = g_CurrentPort;
    return port >= kFirstUserPort && port <= kLastUserPort && g_PortPresent[port] == 1;
}

bool OpenSelectedPort()
{
    if (!SelectedPortPresent()) {
        ShowMessage("No COM-Port selected", MsgIcon::Exclamation);
        return false;
    }
    if (!OpenComPort(g_CurrentPort, &g_ComHandle, g_LineSettings.baud, g_LineSettings.dataBits,
                     g_LineSettings.parity, g_LineSettings.stopBits)) {
        ShowMessage("Cannot open COM", MsgIcon::Exclamation);
        return false;
    }
    return true;
}
