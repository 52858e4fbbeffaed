#include "directrequests.h"

#include "framing.h"
#include "seriallink.h"
#include "uiseams.h"

#include <cstdio>

namespace {

constexpr uint32_t kCounterReplyLength = 7;

const RequestSpec& specOf(DirectRequest request)
{
    switch (request) {
    case DirectRequest::SerialNumber:
        return ReqSerialNumber;
    case DirectRequest::Release:
        return ReqIdentify;
    case DirectRequest::GlobalCounter:
        return ReqGlobalCounter;
    case DirectRequest::Reset:
        break;
    }
    return ReqReset;
}

// What the message line shows after a failure: the text replies end up empty, the
// counter keeps its running text.
void showFailure(DirectRequest request, const char* message)
{
    ShowMessage(message, MsgIcon::Exclamation);
    if (request == DirectRequest::SerialNumber || request == DirectRequest::Release) ClearStatusText();
}

} // namespace

const char* DirectRequestRunningText(DirectRequest request)
{
    switch (request) {
    case DirectRequest::SerialNumber:
        return "Getting serial No.";
    case DirectRequest::Release:
        return "Getting Release";
    case DirectRequest::GlobalCounter:
        return "Getting global counter";
    case DirectRequest::Reset:
        break;
    }
    return "Executing a Reset";
}

DirectResult RunDirectRequest(const ComHandle& handle, DirectRequest request)
{
    const RequestSpec& spec = specOf(request);
    // Bytes of an earlier exchange still in the line would be read as this reply.
    PurgeComPort(handle);
    SetStatusText(DirectRequestRunningText(request));

    // The direct requests always put the prefix in a write of its own.
    if (!SendPlainRequest(handle, spec.text, spec.framing)) {
        showFailure(request, "Cannot write to COM");
        return DirectResult::WriteFailed;
    }
    if (request == DirectRequest::Reset) return DirectResult::Ok; // the board does not answer a reset

    if (request == DirectRequest::GlobalCounter) {
        g_ReplyLength = kCounterReplyLength;
        const bool complete = ReadReply(handle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength) &&
                              g_ReplyLength == kCounterReplyLength &&
                              EchoReply(g_ReplyBuffer, g_ReplyLength, "FA");
        if (!complete) {
            showFailure(request, "No reply");
            return DirectResult::NoReply;
        }
        const uint32_t counter =
            static_cast<uint32_t>(g_ReplyBuffer[2]) | static_cast<uint32_t>(g_ReplyBuffer[3]) << 8 |
            static_cast<uint32_t>(g_ReplyBuffer[4]) << 16 | static_cast<uint32_t>(g_ReplyBuffer[5]) << 24;
        char text[16];
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(counter));
        SetStatusText(text);
        return DirectResult::Ok;
    }

    g_ReplyLength = 0;
    if (!ReadReply(handle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength)) {
        showFailure(request, "No reply");
        return DirectResult::NoReply;
    }
    // The text after the two echoed characters, never past what this reply brought.
    SetStatusText(ReleaseTextFromReply(g_ReplyBuffer, g_ReplyLength));
    return DirectResult::Ok;
}
