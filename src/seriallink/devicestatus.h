#pragma once
#include <cstddef>
#include <cstdint>

// The two-digit decimal status at the start of a card device's reply.
enum DeviceStatus : uint32_t {
    DEVSTAT_OKAY = 0,
    DEVSTAT_NOT_READABLE = 12,
    DEVSTAT_CANNOT_SEPARATE = 23,
    DEVSTAT_TIMEOUT = 24, // also what a failed read leaves in the buffer
    DEVSTAT_NO_CARDS = 29,
    DEVSTAT_BUSY = 255,      // no device sends it: 49 and 52 become it, another reply follows
    DEVSTAT_NO_STATUS = 256, // no device sends it: the reply does not begin with two digits
};

// The status code at the start of a card device's or a line unit's reply. Only two
// decimal digits make a code; the first bytes are never read past the reply's zero byte.
struct ReplyCode {
    bool valid = false;
    uint32_t code = 0;
    char shown[3] = {}; // the two characters as a technician may read them ('?' for others)
};
ReplyCode ReadReplyCode(const uint8_t* reply);

// Turns the status at the start of reply (a zero-terminated reply as ReadReply leaves
// it) into its text, shows the faults in a message box and hands the code back in *code.
// 0 and 3 are okay without a box; 12 writes no text and shows nothing; 49 and 52 come
// back as DEVSTAT_BUSY. A reply that does not begin with two digits (noise, a refusal,
// an empty reply) is an unknown status and comes back as DEVSTAT_NO_STATUS, never as
// okay. The reply is not changed.
void ShowDeviceStatus(const uint8_t* reply, uint32_t* code, char* text, size_t textCapacity);
template <size_t N> void ShowDeviceStatus(const uint8_t* reply, uint32_t* code, char (&text)[N])
{
    ShowDeviceStatus(reply, code, text, N);
}
