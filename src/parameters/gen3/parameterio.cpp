/*
 * Runs the editors' read and write exchanges on the shared COM handle. Each Read function frames a
 * request and writes it, then reads the reply into g_ReplyBuffer and g_ReplyLength, checks the
 * echo and decodes it with the codecs, reporting WriteFailed, NoReply or Ok. In bus mode, requests
 * carry an address prefix chosen by the Addressing kind. Parameter blocks and counters may then
 * come back in nibble form, which is folded into the plain form before use. Sets go through
 * SendRegisterCommand, which writes the prefix and command and waits for the output to drain.
 */
#include "parameterio.h"

#include "framing.h"
#include "parametercodecs.h"
#include "uiseams.h"

#include <cstdio>

std::string ReadPrefix(Addressing addressing)
{
    if (!g_BusMode) return std::string();
    switch (addressing) {
    case Addressing::AcOrAd:
        return BusAddressPrefix();
    case Addressing::AdOnly:
        return BusAddressPrefix(false, g_BusAddress);
    // SetsOnly leaves reads unaddressed while SetPrefix addresses it, so such a board gets its
    // Sets addressed on the bus but is read without a prefix.
    case Addressing::SetsOnly:
    case Addressing::None:
        break;
    }
    return std::string();
}

std::string SetPrefix(Addressing addressing)
{
    if (!g_BusMode) return std::string();
    switch (addressing) {
    case Addressing::AcOrAd:
        return BusAddressPrefix();
    case Addressing::AdOnly:
    case Addressing::SetsOnly:
        return BusAddressPrefix(false, g_BusAddress);
    case Addressing::None:
        break;
    }
    return std::string();
}

std::vector<uint8_t> EditorRequest(const char* code, const char* sharedSuffix, Addressing addressing)
{
    const std::string prefix = ReadPrefix(addressing);
    std::string text = prefix + code;
    // The suffix goes out only behind a prefix: "FA" with suffix "1" becomes prefix + "FA1" in bus
    // mode and plain "FA" otherwise.
    if (!prefix.empty()) text += sharedSuffix;
    return FrameRequest(text, FRAMING_NUL);
}

namespace {

bool writeRequest(const std::vector<uint8_t>& request)
{
    const uint32_t length = static_cast<uint32_t>(request.size());
    return WriteCommand(g_ComHandle, request.data(), &length);
}

} // namespace

bool ReadNibbleBlock(const ComHandle& handle, uint8_t* buffer, size_t capacity, uint32_t* plainLength)
{
    if (plainLength) *plainLength = 0;
    // The fold of even an empty block writes up to byte 4.
    if (!buffer || capacity < 5) return false;
    uint32_t count = 3;
    // The first read takes the two header bytes and the first id; an id of 0 means an empty block
    // and n stays 3.
    if (!ReadReply(handle, READ_COUNT, buffer, capacity, &count)) return false;
    uint32_t n = 3;
    if (buffer[2] != 0) {
        for (;;) {
            // ReadReply keeps one byte behind the data for its zero.
            if (n + 5 + 1 > capacity) return false;
            count = 5;
            if (!ReadReply(handle, READ_COUNT, buffer + n, capacity - n, &count)) return false;
            n += 5;
            // Each 5-byte read is one group's four nibble characters plus the next id, and a zero
            // there is the closing id; k groups thus give n = 3 + 5k.
            if (buffer[n - 1] == 0) break;
        }
    }
    const uint32_t plain = FoldNibbleRecords(buffer, n);
    if (plainLength) *plainLength = plain;
    return true;
}

ReadOutcome ReadParameterPage(Page page)
{
    const BlockRequest request =
        page == Page::Integer ? BlockRequest{page, "FC", "FC1"} : BlockRequest{page, "FB", "FB1"};
    return ReadParameterBlock(request, Addressing::AcOrAd);
}

ReadOutcome ReadParameterBlock(const BlockRequest& request, Addressing addressing)
{
    const std::string prefix = ReadPrefix(addressing);
    // Cleared before the write, so a failed write leaves no stale length.
    g_ReplyLength = 0;
    if (!writeRequest(FrameRequest(prefix + (prefix.empty() ? request.plain : request.shared), FRAMING_NUL)))
        return ReadOutcome::WriteFailed;
    bool ok = false;
    if (!prefix.empty()) {
        ok = ReadNibbleBlock(g_ComHandle, g_ReplyBuffer, sizeof g_ReplyBuffer, &g_ReplyLength);
    } else {
        ok = ReadReply(g_ComHandle, READ_PARAM_BLOCK, g_ReplyBuffer, &g_ReplyLength);
    }
    return ok ? ReadOutcome::Ok : ReadOutcome::NoReply;
}

ReadOutcome ReadSerialNumber(uint32_t* serial, Addressing addressing)
{
    if (!writeRequest(EditorRequest("F9", "", addressing))) return ReadOutcome::WriteFailed;
    g_ReplyLength = 0;
    if (!ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength) || g_ReplyLength < 3)
        return ReadOutcome::NoReply;
    // The count skips the two echo bytes at the front and the zero byte at the end.
    const auto number = LeadingDecimal(g_ReplyBuffer + 2, g_ReplyLength - 3);
    // A reply without digits still reports Ok, with serial 0.
    if (serial) *serial = number ? static_cast<uint32_t>(*number) : 0;
    return ReadOutcome::Ok;
}

ReadOutcome ReadGlobalCounter(uint32_t* counter, Addressing addressing, CounterForm form)
{
    // PlainOnSharedLine reads the seven plain bytes even when the request is addressed.
    bool nibbles = !ReadPrefix(addressing).empty() && form != CounterForm::PlainOnSharedLine;
    if (!writeRequest(EditorRequest("FA", nibbles ? "1" : "", addressing))) return ReadOutcome::WriteFailed;
    if (nibbles && form == CounterForm::NibblesOrPlainOnSharedLine) {
        // Seven bytes first: a board that answers in the plain form stops there.
        uint32_t count = 7;
        if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &count)) {
            g_ReplyLength = count;
            return ReadOutcome::NoReply;
        }
        uint32_t more = 4;
        if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer + 7, sizeof g_ReplyBuffer - 7, &more)) {
            // A count of 0 means nothing followed the seven bytes: the board answered in the plain
            // form, which is used as it is.
            if (more != 0) {
                // Part of a nibble reply is no counter, and the buffer says so.
                g_ReplyLength = 7 + more;
                g_ReplyBuffer[0] = '2';
                g_ReplyBuffer[1] = '4';
                g_ReplyBuffer[2] = 0;
                return ReadOutcome::NoReply;
            }
            nibbles = false;
        }
    } else {
        uint32_t count = nibbles ? 11 : 7;
        if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &count)) {
            g_ReplyLength = count;
            return ReadOutcome::NoReply;
        }
    }
    if (nibbles) FoldCounterReply(g_ReplyBuffer);
    g_ReplyLength = 7;
    // An error reply is read through to its line feed and reported as counter 0 with Ok.
    if (ReplyPrefixError(g_ReplyBuffer, g_ReplyLength)) {
        uint32_t rest = 0;
        ReadReply(g_ComHandle, READ_TO_LF, g_ReplyBuffer, &rest);
        if (counter) *counter = 0;
        return ReadOutcome::Ok;
    }
    // Only a reply that echoes the request is a counter; noise is not.
    if (!EchoReply(g_ReplyBuffer, g_ReplyLength, "FA")) return ReadOutcome::NoReply;
    if (counter) *counter = CounterFromReply(g_ReplyBuffer);
    return ReadOutcome::Ok;
}

ReadOutcome ReadEditorRelease(std::string* releaseText, Addressing addressing)
{
    if (!writeRequest(EditorRequest("FF", "", addressing))) return ReadOutcome::WriteFailed;
    g_ReplyLength = 0;
    if (!ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength) || g_ReplyLength == 0)
        return ReadOutcome::NoReply;
    if (releaseText) *releaseText = ReleaseTextFromReply(g_ReplyBuffer, g_ReplyLength);
    return ReadOutcome::Ok;
}

ReadOutcome ReadExtendedValue(const std::string& request, uint16_t* value, Addressing addressing)
{
    if (!writeRequest(EditorRequest(request.c_str(), "", addressing))) return ReadOutcome::WriteFailed;
    g_ReplyLength = 0;
    if (!ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength)) return ReadOutcome::NoReply;
    // The echo, four nibble characters and the zero byte; anything else is no value.
    if (g_ReplyLength < 7 || !EchoReply(g_ReplyBuffer, g_ReplyLength, request)) return ReadOutcome::NoReply;
    if (value) *value = NibbleWord(g_ReplyBuffer + 2);
    return ReadOutcome::Ok;
}

ReadOutcome ScanAdcReading(int channel, uint32_t* value)
{
    char request[8];
    // channel % 10 keeps a single digit, so channel 13 sends "F03": three characters and the zero
    // byte.
    std::snprintf(request, sizeof request, "F0%d", channel % 10);
    // Exactly four bytes with the zero byte; the measurement request is never addressed.
    if (!WritePlain(g_ComHandle, request, 4)) {
        ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
        return ReadOutcome::WriteFailed;
    }
    g_ReplyLength = 0;
    if (!ReadReply(g_ComHandle, READ_TO_LF, g_ReplyBuffer, &g_ReplyLength)) return ReadOutcome::NoReply;
    // Beyond the three echoed characters at least one more byte is needed, since the number is
    // parsed from byte 3.
    if (g_ReplyLength <= 4 || !EchoReply(g_ReplyBuffer, g_ReplyLength, std::string_view(request, 3)))
        return ReadOutcome::NoReply;
    const auto number = LeadingDecimal(g_ReplyBuffer + 3, g_ReplyLength - 3);
    if (!number) return ReadOutcome::NoReply;
    if (value) *value = static_cast<uint32_t>(*number);
    return ReadOutcome::Ok;
}

ReadOutcome ReadDecimalReply(const char* code, uint32_t replyLength, int64_t* value)
{
    if (!writeRequest(FrameRequest(code, FRAMING_NUL))) return ReadOutcome::WriteFailed;
    g_ReplyLength = 0;
    bool ok = false;
    // A replyLength of 0 reads to the zero byte; otherwise exactly replyLength bytes are required,
    // and fewer count as NoReply.
    if (replyLength == 0) {
        ok = ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength);
    } else {
        g_ReplyLength = replyLength;
        ok =
            ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength) && g_ReplyLength == replyLength;
    }
    if (!ok || g_ReplyLength < 3 || !EchoReply(g_ReplyBuffer, g_ReplyLength, code))
        return ReadOutcome::NoReply;
    const auto number = LeadingDecimal(g_ReplyBuffer + 2, g_ReplyLength - 2);
    // A reply without digits reports Ok with value 0.
    if (value) *value = number ? *number : 0;
    return ReadOutcome::Ok;
}

namespace {

constexpr uint32_t kScanValuesLength = 6;

ReadOutcome readScanReply(uint8_t* foil, uint8_t* label)
{
    g_ReplyLength = kScanValuesLength;
    if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength) ||
        g_ReplyLength != kScanValuesLength || !EchoReply(g_ReplyBuffer, g_ReplyLength, "FB"))
        return ReadOutcome::NoReply;
    // The six-byte reply carries the label at byte 3 and the foil at byte 4.
    if (foil) *foil = g_ReplyBuffer[4];
    if (label) *label = g_ReplyBuffer[3];
    return ReadOutcome::Ok;
}

} // namespace

ReadOutcome ReadScanValues(uint8_t* foil, uint8_t* label)
{
    if (!writeRequest(FrameRequest("FB", FRAMING_NUL))) return ReadOutcome::WriteFailed;
    return readScanReply(foil, label);
}

ReadOutcome MeasureScanValues(const std::string& request, uint8_t* foil, uint8_t* label)
{
    // Only the first three characters of the request are framed and sent, never with an address
    // prefix.
    const std::vector<uint8_t> bytes = FrameRequest(request.substr(0, 3), FRAMING_NUL);
    if (!WritePlain(g_ComHandle, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
        return ReadOutcome::WriteFailed;
    }
    // The board measures meanwhile; its answer to "FB" would be the old values before.
    DelayMs(500);
    return ReadScanValues(foil, label);
}

bool SendRegisterCommand(const std::vector<uint8_t>& command)
{
    // The AcOrAd set prefix, which is empty outside bus mode.
    return SendRegisterCommand(command, SetPrefix(Addressing::AcOrAd));
}

bool SendRegisterCommand(const std::vector<uint8_t>& command, const std::string& prefix)
{
    // The prefix goes out as its own write before the command; an empty prefix counts as written.
    bool ok = prefix.empty() || WritePlain(g_ComHandle, prefix.data(), static_cast<uint32_t>(prefix.size()));
    if (ok) ok = WritePlain(g_ComHandle, command.data(), static_cast<uint32_t>(command.size()));
    // The next request's purge would throw away whatever is still queued.
    if (ok) ok = WaitOutputDrained(g_ComHandle);
    if (!ok) ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
    return ok;
}
