/*
 * Drives the Lanvik mechanic and encoder over ports it opens for each action and closes before
 * returning. startUp reads the mechanic's parameter block to set g_MechanicProtocol, and that
 * value chooses how later actions run. With a nonzero protocol the code uses fixed pauses and
 * ETX-ended results. With protocol 0 it reads zero-ended replies that carry error codes. Each
 * action checks g_Busy first and holds it while a port is in use. Zero-ended mechanic replies
 * share g_ReplyBuffer.
 */
#include "lanviktest.h"

#include "devicestatus.h"
#include "parametercodecs.h"
#include "uiseams.h"

#include <cstdio>
#include <cstring>

// Stays 0 until a parameter block containing record 0xF0 has been read.
int g_MechanicProtocol = 0;

namespace {

bool send(const ComHandle& handle, const uint8_t* bytes, uint32_t length)
{
    if (WriteCommand(handle, bytes, &length)) return true;
    ReportPortFailure(handle, "Cannot write to COM", MsgIcon::Exclamation);
    return false;
}

bool openPort(int port, ComHandle* handle)
{
    // A port of 0 or below is refused before OpenComPort is called, and nothing is reported here.
    return port > 0 && OpenComPort(static_cast<unsigned>(port), handle, g_LineSettings.baud,
                                   g_LineSettings.dataBits, g_LineSettings.parity, g_LineSettings.stopBits);
}

void showErrorCode(int code)
{
    char text[32];
    // Code 7 is shown as "Error Code: 07".
    std::snprintf(text, sizeof text, "Error Code: %02d", code);
    ShowMessage(text, MsgIcon::Exclamation);
}

} // namespace

std::array<uint8_t, 4> MechanicRequest(const MechButton& button)
{
    // The bytes start at zero and at most three are copied, so the fourth byte is always zero:
    // "05" becomes '0','5',0,0.
    std::array<uint8_t, 4> bytes{};
    const size_t n = std::strlen(button.request);
    std::memcpy(bytes.data(), button.request, n < 3 ? n : 3);
    return bytes;
}

std::optional<int> MechanicErrorCode(const uint8_t* reply, uint32_t length)
{
    // A reply shorter than three bytes has no code. One without digits from index 3 gives 0, which
    // callers take as success.
    if (!reply || length < 3) return std::nullopt;
    int code = 0;
    // Two digits in practice; nine at most, so that a noisy reply cannot overflow it.
    for (uint32_t i = 3; i < length && i < 12 && reply[i] >= '0' && reply[i] <= '9'; ++i)
        code = code * 10 + (reply[i] - '0');
    return code;
}

std::optional<int> MechanicProtocolFromBlock(const uint8_t* block, uint32_t length)
{
    std::optional<int> protocol;
    // If several records carry this id, the last one wins.
    for (const ParameterRecord& r : DecodeParameterRecords(block, length))
        if (r.id == 0xF0) protocol = r.value();
    return protocol;
}

bool LanvikTest::refusedWhileBusy()
{
    // g_Busy is shared by every action, so a second press during a run is refused instead of
    // queued.
    if (!g_Busy) return false;
    ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
    return true;
}

bool LanvikTest::openMechanic(ComHandle* handle)
{
    g_PortNumberB = mechanicPort > 0 ? static_cast<unsigned>(mechanicPort) : 0;
    if (openPort(mechanicPort, handle)) return true;
    ShowMessage("Cannot open com port for MECHANIC", MsgIcon::Exclamation);
    return false;
}

void LanvikTest::startUp()
{
    ClearStatusText();
    g_PortNumberB = mechanicPort > 0 ? static_cast<unsigned>(mechanicPort) : 0;
    // A failed open returns quietly, before g_Busy is set.
    if (!openPort(mechanicPort, &g_ComHandle)) return;
    g_Busy = 1;
    // Purging first keeps stale bytes out of the block.
    PurgeComPort(g_ComHandle);
    const std::vector<uint8_t> request = FrameRequest(ReqParameterBlock.text, ReqParameterBlock.framing);
    uint32_t length = static_cast<uint32_t>(request.size());
    uint32_t count = 0;
    // Only a block that closed tells the protocol; without one it keeps its value.
    if (WriteCommand(g_ComHandle, request.data(), &length) &&
        ReadReply(g_ComHandle, READ_PARAM_BLOCK, g_ReplyBuffer, &count))
        if (auto protocol = MechanicProtocolFromBlock(g_ReplyBuffer, count)) g_MechanicProtocol = *protocol;
    // The port is closed whether the read worked or not.
    CloseComPort(g_ComHandle);
    g_Busy = 0;
}

bool LanvikTest::readMechanicReply(const ComHandle& handle, uint8_t mode, uint8_t* buffer, size_t capacity,
                                   uint32_t* count)
{
    if (ReadReply(handle, mode, buffer, capacity, count)) return true;
    ReportPortFailure(handle, "No reply from MECHANIC", MsgIcon::Exclamation);
    return false;
}

bool LanvikTest::mechanicReplyOk(const ComHandle& handle)
{
    uint32_t count = 0;
    if (!readMechanicReply(handle, READ_TO_NUL, g_ReplyBuffer, sizeof g_ReplyBuffer, &count)) return false;
    // The count includes the zero byte, which is left out here. A reply with no code counts as
    // success.
    const int code = MechanicErrorCode(g_ReplyBuffer, count > 0 ? count - 1 : 0).value_or(0);
    if (code == 0) return true;
    showErrorCode(code);
    return false;
}

void LanvikTest::mechanicCommand(const MechButton& button)
{
    if (refusedWhileBusy()) return;
    if (!openMechanic(&g_ComHandle)) return;
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    const auto request = MechanicRequest(button);
    if (send(g_ComHandle, request.data(), static_cast<uint32_t>(request.size()))) {
        // Four paths: SheetInit pauses and reads nothing. A nonzero protocol pauses, and for
        // Transport also sends transport-on. Protocol 0 reads one reply for Single and three for
        // Transport.
        if (button.kind == MechKind::SheetInit) {
            DelayMs(100);
        } else if (g_MechanicProtocol != 0) {
            DelayMs(100);
            if (button.kind == MechKind::Transport && send(g_ComHandle, ReqMechTransportOn, 4)) DelayMs(100);
        } else if (button.kind == MechKind::Single) {
            mechanicReplyOk(g_ComHandle);
        } else {
            // The transport command is answered three times; the third carries its code.
            uint32_t count = 0;
            bool ok =
                readMechanicReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, sizeof g_ReplyBuffer, &count) &&
                readMechanicReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, sizeof g_ReplyBuffer, &count);
            if (ok && mechanicReplyOk(g_ComHandle) && send(g_ComHandle, ReqMechTransportOn, 4))
                mechanicReplyOk(g_ComHandle);
        }
    }
    // Every path that opened the port reaches this close.
    CloseComPort(g_ComHandle);
    g_Busy = 0;
}

uint32_t LanvikTest::encoderStatus(uint8_t* buffer, size_t capacity)
{
    uint32_t count = 0;
    // The read's own result is not checked; the code comes from what ShowDeviceStatus finds in the
    // buffer.
    ReadReply(g_ComHandle, READ_TO_LF, buffer, capacity, &count);
    uint32_t code = DEVSTAT_NO_STATUS;
    ShowDeviceStatus(buffer, &code, g_StatusText);
    g_StatusCode = code;
    return code;
}

void LanvikTest::feedCard()
{
    if (refusedWhileBusy()) return;
    g_PortNumberA = encoderPort > 0 ? static_cast<unsigned>(encoderPort) : 0;
    // The mechanic opens first. If the encoder then fails to open, the mechanic port is closed
    // again, so no port stays open.
    if (!openMechanic(&g_ComHandle2)) return;
    g_Busy = 1;
    if (!openPort(encoderPort, &g_ComHandle)) {
        ShowMessage("Cannot open com port for ENCODER", MsgIcon::Exclamation);
        CloseComPort(g_ComHandle2);
        g_Busy = 0;
        return;
    }
    PurgeComPort(g_ComHandle);
    PurgeComPort(g_ComHandle2);
    runFeed();
    CloseComPort(g_ComHandle);
    CloseComPort(g_ComHandle2);
    g_Busy = 0;
}

void LanvikTest::runFeed()
{
    uint8_t encoder[kReplyBufferSize] = {};
    uint8_t mechanic[kReplyBufferSize] = {};
    uint32_t count = 0;
    // Chosen once, this mode serves both the feed result and the eject result.
    const uint8_t resultMode = g_MechanicProtocol != 0 ? READ_TO_ETX : READ_TO_NUL;

    SetStatusText("Request Card Status");
    if (!send(g_ComHandle, ReqCardStatus, 4)) return;
    if (encoderStatus(encoder, sizeof encoder) != DEVSTAT_OKAY) return;

    // When a card is already in the encoder, feeding is skipped and the card goes straight to
    // ejection.
    if (encoder[3] == '0') { // no card in the encoder
        SetStatusText("Feed a card");
        if (!send(g_ComHandle, ReqFeedCard, 4)) return;
        if (g_MechanicProtocol != 0) {
            if (!send(g_ComHandle2, ReqMechFeedFrame, sizeof ReqMechFeedFrame)) return;
            count = 1;
            if (!readMechanicReply(g_ComHandle2, READ_COUNT, mechanic, sizeof mechanic, &count)) return;
        } else if (!send(g_ComHandle2, ReqFeederFeed, sizeof ReqFeederFeed)) {
            return;
        }
        const bool encoderOk = encoderStatus(encoder, sizeof encoder) == DEVSTAT_OKAY;
        // The mechanic reply is read even when the encoder status failed, because the read comes
        // first in the condition; both replies are consumed before the run stops.
        if (!readMechanicReply(g_ComHandle2, resultMode, mechanic, sizeof mechanic, &count) || !encoderOk)
            return;
    }

    SetStatusText("Rejecting the card");
    // The results of the eject are read only to be shown and consumed; nothing follows them.
    if (!send(g_ComHandle, ReqEjectCard, 4)) return;
    encoderStatus(encoder, sizeof encoder);
    readMechanicReply(g_ComHandle2, resultMode, mechanic, sizeof mechanic, &count);
}
