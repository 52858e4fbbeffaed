/*
 * Builds request frames for the serial boards and writes them. Each RequestSpec names a request's
 * text, framing, prefix placement and reply read mode. BusAddressPrefix derives the shared-line
 * module prefix from the bus globals. FrameRequest and InlineRequest produce the wire bytes, while
 * WriteSeparatePrefix and SendPlainRequest write them. The reply helpers test a reply's first
 * bytes, and ReadReleaseText runs the identify exchange, leaving the raw reply in g_ReplyBuffer
 * and g_ReplyLength.
 */
#include "framing.h"

#include "uiseams.h"

#include <cstdio>

const RequestSpec ReqIdentify{"ReqIdentify", "FF", FRAMING_NUL, PrefixForm::Inline, READ_TO_NUL};
const RequestSpec ReqStationIdentify{"ReqStationIdentify", "69", FRAMING_CRLF, PrefixForm::None, READ_TO_CR};
const RequestSpec ReqSerialNumber{"ReqSerialNumber", "F9", FRAMING_NUL, PrefixForm::Inline, READ_TO_NUL};
const RequestSpec ReqGlobalCounter{"ReqGlobalCounter", "FA", FRAMING_NUL, PrefixForm::Inline, READ_COUNT};
const RequestSpec ReqParameterBlock{"ReqParameterBlock", "FC", FRAMING_NUL, PrefixForm::Inline,
                                    READ_PARAM_BLOCK};
const RequestSpec ReqParameterBlock2{"ReqParameterBlock2", "FB", FRAMING_NUL, PrefixForm::Inline,
                                     READ_PARAM_BLOCK};
// The leading %s takes a text from the caller, and %05d zero-pads the value to five digits: 42
// goes out as 00042.
const RequestSpec ReqDecimalSet{"DecimalSetCommand", "%s%05d", FRAMING_NUL, PrefixForm::Separate, kNoReply};
const RequestSpec ReqBytePairSet{"BytePairSetCommand", "%s%c%c", FRAMING_NUL, PrefixForm::Separate, kNoReply};
const RequestSpec ReqUnlock{"ReqUnlock", "A2", FRAMING_NUL, PrefixForm::Separate, kNoReply};
const RequestSpec ReqMeasureAnalog{"ReqMeasureAnalog", "F0%d", FRAMING_NUL, PrefixForm::None, READ_TO_LF};
const RequestSpec ReqSetDriverLine{"ReqSetDriverLine", "03%02d%d%d", FRAMING_NUL, PrefixForm::Separate,
                                   READ_TO_NUL};
const RequestSpec ReqAddComTest{"ReqAddComTest", "22%d", FRAMING_NUL, PrefixForm::None, kNoReply};
// CONTROL_BYTE framing keeps only the first byte, so "3" goes on the wire as the single byte '3'.
const RequestSpec ReqEcho{"ReqEcho", "3", FRAMING_CONTROL_BYTE, PrefixForm::None, READ_COUNT};
const RequestSpec ReqSensorStates{"ReqSensorStates", "02", FRAMING_NUL, PrefixForm::Inline, READ_TO_NUL};
const RequestSpec ReqAnalogInputs{"ReqAnalogInputs", "05", FRAMING_NUL, PrefixForm::Inline, READ_COUNT};
const RequestSpec ReqReset{"ReqReset", "35", FRAMING_CRLF, PrefixForm::Separate, kNoReply};

const std::vector<const RequestSpec*>& RequestTable()
{
    // Built once on the first call; the pointers refer to the specs above, which live for the
    // whole program.
    static const std::vector<const RequestSpec*> table{
        &ReqIdentify,       &ReqStationIdentify, &ReqSerialNumber,  &ReqGlobalCounter,
        &ReqParameterBlock, &ReqParameterBlock2, &ReqDecimalSet,    &ReqBytePairSet,
        &ReqUnlock,         &ReqMeasureAnalog,   &ReqSetDriverLine, &ReqAddComTest,
        &ReqEcho,           &ReqSensorStates,    &ReqAnalogInputs,  &ReqReset};
    return table;
}

std::string BusAddressPrefix(bool prefixAC, unsigned address)
{
    char text[16];
    // address % 10 keeps one digit, so the prefix is always three bytes: prefixAC with address 12
    // gives "AC2".
    std::snprintf(text, sizeof text, prefixAC ? "AC%u" : "AD%u", address % 10);
    return text;
}

std::string BusAddressPrefix()
{
    // An empty prefix tells every caller there is nothing to send in front of the request.
    if (!g_BusMode) return std::string();
    return BusAddressPrefix(g_BusPrefixAC != 0, g_BusAddress);
}

std::vector<uint8_t> FrameRequest(std::string_view text, Framing framing)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    switch (framing) {
    case FRAMING_NUL:
        bytes.push_back(0);
        break;
    case FRAMING_CRLF:
        bytes.push_back('\r');
        bytes.push_back('\n');
        break;
    case FRAMING_CONTROL_BYTE:
        // resize(1) keeps the first text byte; an empty text would leave one zero byte instead.
        bytes.resize(1);
        break;
    // Nothing is added, so the text's bytes go out as they are, zero bytes included.
    case FRAMING_FIXED:
        break;
    }
    return bytes;
}

std::vector<uint8_t> InlineRequest(std::string_view text, Framing framing)
{
    // Prefix and text are joined before framing, so the terminator ends the whole frame: "AD3FF"
    // followed by a zero byte.
    return FrameRequest(BusAddressPrefix() + std::string(text), framing);
}

bool WriteSeparatePrefix(const ComHandle& handle)
{
    const std::string prefix = BusAddressPrefix();
    // Off a shared line there is no prefix, and that counts as success.
    if (prefix.empty()) return true;
    return WritePlain(handle, prefix.data(), static_cast<uint32_t>(prefix.size()));
}

bool SendPlainRequest(const ComHandle& handle, std::string_view text, Framing framing)
{
    // Returning here means a request is never sent without its address after a failed prefix.
    if (!WriteSeparatePrefix(handle)) return false;
    const auto bytes = FrameRequest(text, framing);
    return WritePlain(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool ReplyPrefixError(const uint8_t* reply, uint32_t count)
{
    // count >= 2 keeps the test inside the bytes received.
    return reply && count >= 2 && reply[0] == 'A' && reply[1] == 'E';
}

bool ReplyPrefixRepeat(const uint8_t* reply, uint32_t count)
{
    return reply && count >= 2 && reply[0] == 'A' && reply[1] == 'F';
}

bool EchoReply(const uint8_t* reply, uint32_t count, std::string_view code)
{
    // A code longer than the reply cannot be echoed; an empty code matches any non-null reply.
    if (!reply || code.size() > count) return false;
    for (size_t i = 0; i < code.size(); ++i)
        if (reply[i] != static_cast<uint8_t>(code[i])) return false;
    return true;
}

std::string ReleaseTextFromReply(const uint8_t* reply, uint32_t count)
{
    std::string text;
    // Skips the first two bytes, then stops at count, a zero byte or 255 characters, whichever
    // comes first.
    for (uint32_t i = 2; i < count && reply[i] != 0 && text.size() < 255; ++i)
        text.push_back(static_cast<char>(reply[i]));
    return text;
}

bool IsV3Release(std::string_view releaseText)
{
    // The signed compare makes a byte above 0x7F negative, never above '3'. For example, "V4.1"
    // gives true and "V3.0" gives false.
    return releaseText.size() >= 2 && static_cast<signed char>(releaseText[1]) > '3';
}

IdentifyResult ReadReleaseText(const ComHandle& handle, std::string* releaseText, bool purgeFirst)
{
    // Cleared first, so every failure leaves an empty release text.
    if (releaseText) releaseText->clear();
    if (purgeFirst) PurgeComPort(handle);
    const auto request = InlineRequest(ReqIdentify.text);
    // WriteCommand takes its count by pointer, hence the local.
    const uint32_t length = static_cast<uint32_t>(request.size());
    if (!WriteCommand(handle, request.data(), &length)) return IdentifyResult::WriteFailed;
    g_ReplyLength = 0;
    // On success g_ReplyLength includes the zero byte, since READ_TO_NUL stores it as part of the
    // reply.
    if (!ReadReply(handle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength) || g_ReplyLength == 0)
        return IdentifyResult::NoReply;
    if (releaseText) *releaseText = ReleaseTextFromReply(g_ReplyBuffer, g_ReplyLength);
    return IdentifyResult::Ok;
}

void ReportIdentifyFailure(IdentifyResult result)
{
    // Ok shows nothing; each failure gets exactly one exclamation box.
    if (result == IdentifyResult::WriteFailed) ShowMessage("Cannot write to COM", MsgIcon::Exclamation);
    if (result == IdentifyResult::NoReply) ShowMessage("Cannot read from COM", MsgIcon::Exclamation);
}
