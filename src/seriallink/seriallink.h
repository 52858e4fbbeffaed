#pragma once
#include "globals.h"
#include "serialport.h"
#include "uiseams.h"

#include <cstddef>
#include <cstdint>

// End condition of ReadReply.
enum ReadMode : uint8_t {
    READ_TO_NUL = 0,
    READ_TO_ETX = 3,
    READ_TO_ACK = 6,
    READ_TO_LF = 10,
    READ_TO_CR = 13,
    READ_PARAM_BLOCK = 254,
    READ_COUNT = 255,
};

// Whether COM port n exists and is a serial line. Probes into a handle of its own and
// leaves nothing open.
bool ProbeComPort(unsigned port);

// Opens COM port n into *handle with the given line settings. Fails silently when the
// port is missing or busy; "Error by GetCommState" / "Error by SetCommState" when the
// line cannot be read or set. *handle is untouched on failure.
// The port guard of the main frame's commands and of the tools that open the selected port
// themselves: the selected port must be one of 1 to 99 and present ("No COM-Port
// selected"), and it must open with the main line's settings into g_ComHandle ("Cannot
// open COM"). A failed open leaves g_ComHandle as it was.
bool OpenSelectedPort();
// The first half of the guard without its message: a port is selected and present.
bool SelectedPortPresent();

bool OpenComPort(unsigned port, ComHandle* handle, uint32_t baud, uint8_t dataBits, uint8_t parity,
                 uint8_t stopBits);
// The same for the flash tools, whose replies may take long.
bool OpenComPortLong(unsigned port, ComHandle* handle, uint32_t baud, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits);
// Closes the line and empties the handle; false when there was nothing to close.
bool CloseComPort(ComHandle& handle);
// Discards both queues.
bool PurgeComPort(const ComHandle& handle);
// The settle before a board that may still be talking is identified: 200 ms, purge,
// 200 ms, purge. The waits take no window messages.
void SettleAndPurge(const ComHandle& handle);
// CTS input; true on lines without modem lines (pseudo-terminals).
bool GetCtsState(const ComHandle& handle);
bool SetBreakState(const ComHandle& handle, bool on);
// Holds the line in break for ms milliseconds, then releases it; the wait takes no window
// messages. False when the line refused either change (it is released all the same).
bool SendBreak(const ComHandle& handle, int ms);
// Whether the line has vanished; its first report is shown, later ones are not.
bool PortVanished(const ComHandle& handle);
void ReportPortFailure(const ComHandle& handle, const std::string& text, MsgIcon icon);

// Writes all *length bytes once the output queue is empty (waiting for it on the clock,
// taking window events); false on a write failure or when the queue does not empty within
// the reply time-out ("device not ready" when the line's state cannot be read).
bool WriteCommand(const ComHandle& handle, const void* bytes, const uint32_t* length);
// Waits until the bytes written have left the line (tcdrain's work, taking one window
// event per pass), so that what follows a request (a pause, an answer window, a purge)
// counts from its end on the wire. False when the line's state cannot be read or the
// bytes have not left within their own time on the wire at the line's rate plus the
// reply time-out.
bool WaitOutputDrained(const ComHandle& handle);
// The plain write of set commands and prefixes: all bytes or false; the count lands in
// g_BytesTransferred.
bool WritePlain(const ComHandle& handle, const void* bytes, uint32_t length);

// Reads a reply into buffer (capacity bytes, the zero byte stored after the data
// included) until the end condition of mode. *count holds the expected length on entry
// for READ_COUNT and the received length on return. On any failure (time-out after
// g_ReplyTimeout seconds without a byte, a vanished line, a reply that would not fit)
// it returns false, *count is the number of bytes stored and the buffer begins with the
// time-out marker "24" and a zero byte.
bool ReadReply(const ComHandle& handle, uint8_t mode, uint8_t* buffer, size_t capacity, uint32_t* count);
template <size_t N>
bool ReadReply(const ComHandle& handle, uint8_t mode, uint8_t (&buffer)[N], uint32_t* count)
{
    return ReadReply(handle, mode, buffer, N, count);
}

// g_ReplyTimeout in milliseconds, safe for clock sums whatever the setting holds.
int64_t ReplyTimeoutMs();
// Milliseconds since the process started, on a monotonic clock.
int64_t GetClockMs(int64_t* out = nullptr);
// Whether ms milliseconds have passed since start.
bool TimeElapsed(int64_t start, int64_t ms);
// Waits ms milliseconds without taking window messages.
void DelayMs(int64_t ms);
