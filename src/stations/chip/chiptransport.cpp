/*
 * Wraps the chip station's serial line. Requests are written with CR LF appended, or raw. Replies
 * come through ReadReply into the shared g_ReplyBuffer and g_ReplyLength, and interpret turns the
 * last reply into g_StatusCode and g_StatusText. A read records whether its failure came from a
 * vanished port, so interpret must follow the read it refers to. A request is traced only after
 * its write succeeded.
 */
#include "chiptransport.h"

#include "devicestatus.h"
#include "globals.h"

#include <cstdio>
#include <vector>

ChipTransport::ChipTransport(const ComHandle& handle, std::string logName)
    : m_handle(handle), m_logName(std::move(logName))
{
}

void ChipTransport::trace(bool received, const void* text, size_t length)
{
    WriteDebugLog(m_logName, received, text, length);
}

bool ChipTransport::send(std::string_view text, size_t logged)
{
    // The copy adds CR LF without touching the caller's text; the trace covers the text only.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    if (!WritePlain(m_handle, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        ReportPortFailure(m_handle, "Cannot write to COM", MsgIcon::Exclamation);
        g_StatusCode = 1;
        return false;
    }
    trace(false, text.data(), std::min(logged, text.size()));
    return true;
}

bool ChipTransport::sendWhenReady(std::string_view text, size_t logged)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // A failure returns without a message or status change, unlike send.
    if (!WriteCommand(m_handle, bytes.data(), &length)) return false;
    trace(false, text.data(), std::min(logged, text.size()));
    return true;
}

bool ChipTransport::sendRaw(std::string_view bytes, size_t logged, bool traced)
{
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    if (!WriteCommand(m_handle, bytes.data(), &length)) return false;
    if (traced) trace(false, bytes.data(), std::min(logged, bytes.size()));
    return true;
}

bool ChipTransport::read(uint8_t mode, bool traced)
{
    g_ReplyLength = 0;
    const bool ok = ReadReply(m_handle, mode, g_ReplyBuffer, &g_ReplyLength);
    // A successful read clears the flag, so the loss is reported only for the read that met it.
    m_lastReadVanished = !ok && PortVanished(m_handle);
    // A failed read shows as its marker, never as the bytes that came before it.
    if (traced) trace(true, g_ReplyBuffer, ok ? g_ReplyLength : 2);
    return ok;
}

uint32_t ChipTransport::interpret()
{
    if (m_lastReadVanished) {
        ReportPortFailure(m_handle, "Cannot read from COM", MsgIcon::Exclamation);
        g_StatusCode = DEVSTAT_TIMEOUT;
        return g_StatusCode;
    }
    ShowDeviceStatus(g_ReplyBuffer, &g_StatusCode, g_StatusText);
    return g_StatusCode;
}

uint32_t ChipTransport::readStatus()
{
    read(READ_TO_LF);
    return interpret();
}

uint32_t ChipTransport::exchange(std::string_view text, size_t logged)
{
    if (!send(text, logged)) return g_StatusCode;
    return readStatus();
}

std::string FormatRequest(const char* format, unsigned value)
{
    // Measures first, then formats into a string of exact size. A format error or an empty result
    // gives an empty string.
    const int n = std::snprintf(nullptr, 0, format, value);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<size_t>(n));
    return text;
}
