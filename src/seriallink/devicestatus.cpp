/*
 * Turns a device reply's leading two-digit status into a message and a code for the caller.
 * ReadReplyCode parses the first two bytes as a decimal number. ShowDeviceStatus looks that number
 * up in a fixed table giving the text format, whether a message box appears and the code handed
 * back. An unknown code gets a generic error text and is handed back unchanged, and an unreadable
 * one hands back DEVSTAT_NO_STATUS. The caller's code is written twice, once before the box is
 * shown and once after.
 */
#include "devicestatus.h"

#include "uiseams.h"

#include <cstdio>

namespace {

enum class Box { None, Exclamation };

// handedBack replaces the parsed code in what the caller finally receives; for example, 49 and 52
// both become DEVSTAT_BUSY.
struct DeviceStatusRow {
    uint32_t code;
    const char* format; // nullptr: the text stays as it was
    Box box;
    uint32_t handedBack;
};

// The table is searched linearly; a code that is not listed takes the generic "error code" text
// and the Error icon.
constexpr DeviceStatusRow kDeviceStatusTexts[] = {
    {0, "%02d - okay", Box::None, 0},
    {3, "%02d - okay", Box::None, 3},
    {12, nullptr, Box::None, 12},
    {23, "%02d - cannot separate a card", Box::Exclamation, 23},
    {24, "%02d - Timeout", Box::Exclamation, 24},
    {29, "%02d - no cards in Feeder", Box::Exclamation, 29},
    {31, "%02d - card already in device", Box::Exclamation, 31},
    {33, "%02d - card jam - card still in reader", Box::Exclamation, 33},
    {40, "%02d - no card in device", Box::Exclamation, 40},
    {42, "%02d - error on next device (rotator ?)", Box::Exclamation, 42},
    {49, "%02d - next device remains busy", Box::Exclamation, DEVSTAT_BUSY},
    {52, "%02d - device already busy", Box::Exclamation, DEVSTAT_BUSY},
    {53, "%02d - Cover open", Box::Exclamation, 53},
    {54, "%02d - Cover closed again ", Box::Exclamation, 54},
    {55, "%02d - next device in error state", Box::Exclamation, 55},
    {56, "%02d - next device ready again", Box::Exclamation, 56},
    {57, "%02d - card jam flip-over", Box::Exclamation, 57},
    {58, "%02d - turning error flip-over", Box::Exclamation, 58},
    {59, "%02d - card jam", Box::Exclamation, 59},
    {60, "%02d - lift1 cannot reach init position", Box::Exclamation, 60},
    {61, "%02d - lift2 cannot reach init position", Box::Exclamation, 61},
    {62, "%02d - chipstation not ready", Box::Exclamation, 62},
    {63, "%02d - chipstation not ready", Box::Exclamation, 63},
    {64, "%02d - card jam lift1 entrance", Box::Exclamation, 64},
    {65, "%02d - card jam lift1 exit", Box::Exclamation, 65},
    {66, "%02d - card jam lift2 entrance", Box::Exclamation, 66},
    {67, "%02d - card jam lift2 exit", Box::Exclamation, 67},
    {68, "%02d - station already filled", Box::Exclamation, 68},
    {69, "%02d - station already empty", Box::Exclamation, 69},
    {70, "%02d - next device not ready", Box::Exclamation, 70},
    {71, "%02d - chip station init error", Box::Exclamation, 71},
};

const DeviceStatusRow* findRow(uint32_t code)
{
    for (const auto& row : kDeviceStatusTexts)
        if (row.code == code) return &row;
    return nullptr;
}

} // namespace

ReplyCode ReadReplyCode(const uint8_t* reply)
{
    ReplyCode result;
    uint8_t first[2] = {0, 0};
    if (reply && reply[0] != 0) {
        first[0] = reply[0];
        first[1] = reply[1];
    }
    for (int i = 0; i < 2; ++i)
        result.shown[i] = (first[i] > ' ' && first[i] < 0x7F) ? static_cast<char>(first[i]) : '?';
    // For example, "23" gives code 23, while " 3" or "3x" is invalid.
    result.valid = first[0] >= '0' && first[0] <= '9' && first[1] >= '0' && first[1] <= '9';
    if (result.valid) result.code = static_cast<uint32_t>((first[0] - '0') * 10 + (first[1] - '0'));
    return result;
}

void ShowDeviceStatus(const uint8_t* reply, uint32_t* code, char* text, size_t textCapacity)
{
    char buffer[256];
    const ReplyCode parsed = ReadReplyCode(reply);
    uint32_t result = 0;
    // The Error icon is kept only for invalid codes and codes missing from the table; table rows
    // switch to Exclamation.
    MsgIcon icon = MsgIcon::Error;
    bool show = true;
    bool write = true;
    if (!parsed.valid) {
        std::snprintf(buffer, sizeof buffer, "error code %s", parsed.shown);
        result = DEVSTAT_NO_STATUS;
    } else if (const DeviceStatusRow* row = findRow(parsed.code)) {
        if (row->format) std::snprintf(buffer, sizeof buffer, row->format, static_cast<int>(parsed.code));
        // A row without a format writes no text. Code 12 also has Box::None, so it shows nothing
        // and only hands back 12. Codes 0 and 3 write their text but show no box.
        write = row->format != nullptr;
        show = row->box != Box::None;
        icon = MsgIcon::Exclamation;
        result = row->handedBack;
    } else {
        std::snprintf(buffer, sizeof buffer, "error code %02d", static_cast<int>(parsed.code));
        result = parsed.code;
    }
    // The code is in place before the box, the busy code only after it.
    const uint32_t before = result == DEVSTAT_BUSY ? parsed.code : result;
    // For 49 and 52 the caller sees the raw code while the box is open and DEVSTAT_BUSY once it
    // closes.
    if (code) *code = before;
    // snprintf cuts the text to textCapacity and always ends it with a terminator.
    if (write && text && textCapacity > 0) std::snprintf(text, textCapacity, "%s", buffer);
    if (show) ShowMessage(buffer, icon, MsgButtons::Ok);
    if (code) *code = result;
}
