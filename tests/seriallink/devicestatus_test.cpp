/*
 * Tests ShowDeviceStatus, which takes a two-character status from the start of a reply buffer,
 * sets a code, writes a text into a caller buffer and may show one OK message box. Each table case
 * copies its reply into a zero-filled 64-byte buffer and presets the text and code. It then checks
 * the code, the text, that the reply bytes are unchanged, and either the one box shown (text,
 * icon, Ok button, caption) or that no box appeared. A second test checks that a size limit cuts
 * the written text while the box still gets the full text.
 */
#include "devicestatus.h"
#include "globals.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// Preset into the text buffer, so a case expecting it proves the call wrote no text, as for 12.
constexpr const char* kUntouched = "(kept)";
// An empty optional means the case expects no message box at all.
const std::optional<MsgIcon> kNoBox;

struct DeviceCase {
    std::string reply; // bytes of the buffer, zero bytes included
    const char* text;  // what the text buffer holds afterwards
    // Icon of the one expected box, or kNoBox when none may appear.
    std::optional<MsgIcon> box;
    // Expected code; 49 and 52 expect 255 although their texts carry their own numbers.
    uint32_t code;
};

// Every status text byte for byte, then the replies that are no status.
TEST(ShowDeviceStatus, EveryStatusAndReply)
{
    const DeviceCase cases[] = {
        {"000 Reader\r\n", "00 - okay", kNoBox, 0},
        {"030 Reader\r\n", "03 - okay", kNoBox, 3},
        {"120 Reader\r\n", kUntouched, kNoBox, 12},
        {"230 Reader\r\n", "23 - cannot separate a card", MsgIcon::Exclamation, 23},
        {"240 Reader\r\n", "24 - Timeout", MsgIcon::Exclamation, 24},
        {"290 Reader\r\n", "29 - no cards in Feeder", MsgIcon::Exclamation, 29},
        {"310 Reader\r\n", "31 - card already in device", MsgIcon::Exclamation, 31},
        {"330 Reader\r\n", "33 - card jam - card still in reader", MsgIcon::Exclamation, 33},
        {"400 Reader\r\n", "40 - no card in device", MsgIcon::Exclamation, 40},
        {"420 Reader\r\n", "42 - error on next device (rotator ?)", MsgIcon::Exclamation, 42},
        {"490 Reader\r\n", "49 - next device remains busy", MsgIcon::Exclamation, 255},
        {"520 Reader\r\n", "52 - device already busy", MsgIcon::Exclamation, 255},
        {"530 Reader\r\n", "53 - Cover open", MsgIcon::Exclamation, 53},
        {"540 Reader\r\n", "54 - Cover closed again ", MsgIcon::Exclamation, 54},
        {"550 Reader\r\n", "55 - next device in error state", MsgIcon::Exclamation, 55},
        {"560 Reader\r\n", "56 - next device ready again", MsgIcon::Exclamation, 56},
        {"570 Reader\r\n", "57 - card jam flip-over", MsgIcon::Exclamation, 57},
        {"580 Reader\r\n", "58 - turning error flip-over", MsgIcon::Exclamation, 58},
        {"590 Reader\r\n", "59 - card jam", MsgIcon::Exclamation, 59},
        {"600 Reader\r\n", "60 - lift1 cannot reach init position", MsgIcon::Exclamation, 60},
        {"610 Reader\r\n", "61 - lift2 cannot reach init position", MsgIcon::Exclamation, 61},
        {"620 Reader\r\n", "62 - chipstation not ready", MsgIcon::Exclamation, 62},
        {"630 Reader\r\n", "63 - chipstation not ready", MsgIcon::Exclamation, 63},
        {"640 Reader\r\n", "64 - card jam lift1 entrance", MsgIcon::Exclamation, 64},
        {"650 Reader\r\n", "65 - card jam lift1 exit", MsgIcon::Exclamation, 65},
        {"660 Reader\r\n", "66 - card jam lift2 entrance", MsgIcon::Exclamation, 66},
        {"670 Reader\r\n", "67 - card jam lift2 exit", MsgIcon::Exclamation, 67},
        {"680 Reader\r\n", "68 - station already filled", MsgIcon::Exclamation, 68},
        {"690 Reader\r\n", "69 - station already empty", MsgIcon::Exclamation, 69},
        {"700 Reader\r\n", "70 - next device not ready", MsgIcon::Exclamation, 70},
        {"710 Reader\r\n", "71 - chip station init error", MsgIcon::Exclamation, 71},
        // Codes without a text of their own.
        {"01\r\n", "error code 01", MsgIcon::Error, 1},
        {"30\r\n", "error code 30", MsgIcon::Error, 30},
        {"50\n", "error code 50", MsgIcon::Error, 50},
        {"72\r\n", "error code 72", MsgIcon::Error, 72},
        {"99\r\n", "error code 99", MsgIcon::Error, 99},
        {"123\r\n", kUntouched, kNoBox, 12}, // the third character is no part of the code
        // The buffer after a failed read: the marker, then stale bytes of an older reply.
        {std::string("24\0"
                     "0 okay\r\n",
                     11),
         "24 - Timeout", MsgIcon::Exclamation, 24},
        // No two digits: never okay, shown as what arrived.
        {"7A\r\n", "error code 7A", MsgIcon::Error, DEVSTAT_NO_STATUS},
        {"AE\n", "error code AE", MsgIcon::Error, DEVSTAT_NO_STATUS},
        {" 5\r\n", "error code ?5", MsgIcon::Error, DEVSTAT_NO_STATUS},
        {"-1\r\n", "error code -1", MsgIcon::Error, DEVSTAT_NO_STATUS},
        {"\n", "error code ??", MsgIcon::Error, DEVSTAT_NO_STATUS},
        {std::string("\0"
                     "00\r\n",
                     5),
         "error code ??", MsgIcon::Error, DEVSTAT_NO_STATUS},
        {"\x7f#q@~%Zk!j", "error code ?#", MsgIcon::Error, DEVSTAT_NO_STATUS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        RecordingPrompt prompt;
        // Zero-filling first makes every byte after the reply a zero, as in a buffer that held a
        // shorter reply.
        uint8_t reply[64];
        std::memset(reply, 0, sizeof reply);
        std::memcpy(reply, c.reply.data(), c.reply.size());
        // Snapshot used later to show the call only reads the reply.
        uint8_t before[64];
        std::memcpy(before, reply, sizeof reply);
        char text[256];
        std::strcpy(text, kUntouched);
        // A value no case expects, so every case must set the code, even 12, which writes no text.
        uint32_t code = 0xDEAD;

        ShowDeviceStatus(reply, &code, text);

        EXPECT_EQ(code, c.code);
        EXPECT_STREQ(text, c.text);
        // A failure here means the call wrote into the reply it was given.
        EXPECT_EQ(std::memcmp(reply, before, sizeof reply), 0) << "the reply is unchanged";
        if (c.box) {
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_EQ(prompt.shown[0].text, c.text);
            EXPECT_EQ(prompt.shown[0].icon, *c.box);
            EXPECT_EQ(prompt.shown[0].buttons, MsgButtons::Ok);
            // Every box in this table uses the same caption, whatever the icon.
            EXPECT_EQ(prompt.shown[0].caption, "Quorvel");
        } else {
            EXPECT_TRUE(prompt.shown.empty());
        }
    }
}

// The text buffer is four bytes longer than the limit, so any write past the limit shows up as
// changed 'Z' bytes.
TEST(ShowDeviceStatus, SmallTextBufferIsNotOverrun)
{
    RecordingPrompt prompt;
    char text[8 + 4];
    std::memset(text, 'Z', sizeof text);
    uint32_t code = 0;
    // The fourth argument limits the text to 8 bytes with its terminator, so "33 - ca" is 7
    // characters plus the zero.
    ShowDeviceStatus(reinterpret_cast<const uint8_t*>("33\n"), &code, text, 8);
    EXPECT_STREQ(text, "33 - ca");
    EXPECT_EQ(std::string(text + 8, 4), "ZZZZ");
    // Only the buffer is cut; the box shows the whole text for 33.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"33 - card jam - card still in reader"});
}

} // namespace
