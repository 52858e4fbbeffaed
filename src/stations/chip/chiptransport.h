#pragma once
#include "dateddebuglog.h"
#include "seriallink.h"

#include <cstdint>
#include <string>
#include <string_view>

// The chip station's line: CR LF requests on g_ComHandle, status replies read into
// g_ReplyBuffer (count in g_ReplyLength) and interpreted into g_StatusCode and
// g_StatusText, every request and reply traced in the dated "Encoder.dbg". The dialog,
// the contact-position search and the card runs all talk through it.
class ChipTransport {
public:
    explicit ChipTransport(const ComHandle& handle = g_ComHandle, std::string logName = kEncoderLog);

    // Writes text and CR LF in one plain write and traces the first `logged` characters
    // of text as sent. A failed write is reported ("Cannot write to COM", once for a
    // vanished line), sets g_StatusCode to 1 and traces nothing.
    bool send(std::string_view text, size_t logged);
    // The same through WriteCommand (waits for an empty output queue); reports nothing.
    bool sendWhenReady(std::string_view text, size_t logged);
    // Sends bytes as they are (the zero-byte requests of the start-up); reports nothing.
    bool sendRaw(std::string_view bytes, size_t logged, bool trace);

    // Reads one reply in `mode`. A failed read leaves the time-out marker "24" in the
    // buffer, which is also what the trace shows. Parameter blocks are not traced.
    bool read(uint8_t mode, bool traced = true);
    // ShowDeviceStatus of the last reply. After a read that failed because the line
    // vanished, the loss is reported once ("Cannot read from COM") and the status is 24
    // without a box per request.
    uint32_t interpret();
    // read(READ_TO_LF), then interpret(); the status.
    uint32_t readStatus();
    // send, then readStatus; a failed write gives status 1 and reads nothing.
    uint32_t exchange(std::string_view text, size_t logged);

    // Traces text as sent or received without touching the line.
    void trace(bool received, const void* text, size_t length);

    const ComHandle& handle() const { return m_handle; }

private:
    const ComHandle& m_handle;
    std::string m_logName;
    bool m_lastReadVanished = false;
};

// A request text for a format and its values, without fixed buffers.
std::string FormatRequest(const char* format, unsigned value);
