#pragma once
#include "seriallink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a request goes on the wire.
enum Framing : uint8_t {
    FRAMING_NUL,          // text and its zero byte
    FRAMING_CRLF,         // text, CR and LF
    FRAMING_FIXED,        // a fixed byte count that may hold zero bytes
    FRAMING_CONTROL_BYTE, // one byte
};

// Where the module address prefix goes on a shared line.
enum class PrefixForm : uint8_t {
    None,     // never prefixed
    Separate, // the 3 prefix bytes in a write of their own, before the request
    Inline,   // the prefix in front of the text, in the same write
};

struct RequestSpec {
    const char* name;
    const char* text; // a format for the requests that carry values
    Framing framing;
    PrefixForm prefix;
    uint8_t readMode; // ReadMode of the reply; kNoReply when none is read
};
constexpr uint8_t kNoReply = 0xFE - 1;

// The requests the frame, the parameter editors and the checks send.
extern const RequestSpec ReqIdentify;
extern const RequestSpec ReqStationIdentify;
extern const RequestSpec ReqSerialNumber;
extern const RequestSpec ReqGlobalCounter;
extern const RequestSpec ReqParameterBlock;
extern const RequestSpec ReqParameterBlock2;
extern const RequestSpec ReqDecimalSet;
extern const RequestSpec ReqBytePairSet;
extern const RequestSpec ReqUnlock;
extern const RequestSpec ReqMeasureAnalog;
extern const RequestSpec ReqSetDriverLine;
extern const RequestSpec ReqAddComTest;
extern const RequestSpec ReqEcho;
extern const RequestSpec ReqSensorStates;
extern const RequestSpec ReqAnalogInputs;
extern const RequestSpec ReqReset;
const std::vector<const RequestSpec*>& RequestTable();

// "AC%u"/"AD%u" with g_BusAddress when g_BusMode is on, else empty.
std::string BusAddressPrefix();
std::string BusAddressPrefix(bool prefixAC, unsigned address);

// The bytes of one request text in its framing (the prefix not included).
std::vector<uint8_t> FrameRequest(std::string_view text, Framing framing);
// The bytes of the one write of a request with an inline prefix (when the line is shared).
std::vector<uint8_t> InlineRequest(std::string_view text, Framing framing = FRAMING_NUL);

// On a shared line, writes the separate 3-byte prefix; true when nothing had to be written.
bool WriteSeparatePrefix(const ComHandle& handle);
// A request without a reply (set commands, driver lines, unlock, reset): the separate
// prefix on a shared line, then one plain write of the framed text. False when a write
// failed; nothing after a failed prefix is written.
bool SendPlainRequest(const ComHandle& handle, std::string_view text, Framing framing = FRAMING_NUL);

// Refusal and repeat prefixes of replies.
bool ReplyPrefixError(const uint8_t* reply, uint32_t count);  // begins "AE"
bool ReplyPrefixRepeat(const uint8_t* reply, uint32_t count); // begins "AF"
// Whether a reply holds the echo of a two-character request code.
bool EchoReply(const uint8_t* reply, uint32_t count, std::string_view code);

// The identity of a board: the reply to "FF" from its third byte to its zero byte,
// cut at 255 characters.
std::string ReleaseTextFromReply(const uint8_t* reply, uint32_t count);
// A generation-3 board: the identity's second character above '3'.
bool IsV3Release(std::string_view releaseText);

enum class IdentifyResult { Ok, WriteFailed, NoReply };
// The identification exchange: purges first when asked, writes "FF" (inline prefix on a
// shared line) with WriteCommand and reads the reply to its zero byte into
// g_ReplyBuffer. Only a complete reply gives a release text. Reports nothing itself.
IdentifyResult ReadReleaseText(const ComHandle& handle, std::string* releaseText, bool purgeFirst = true);
// The usual report of a failed identification: "Cannot write to COM" / "Cannot read from COM".
void ReportIdentifyFailure(IdentifyResult result);
