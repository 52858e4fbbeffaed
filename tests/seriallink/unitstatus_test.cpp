/*
 * Checks ShowUnitStatus against a table of status lines. Each row copies its reply into a zeroed
 * 64-byte buffer, presets the text buffer and the code, and gives the RecordingPrompt any answer a
 * question needs. After the call it compares the code, the text, the reply buffer and the single
 * message box shown, if there is one. A second test checks that the longest text fits a 256-byte
 * buffer and that a smaller given size cuts the text without writing past it, while the box still
 * shows the whole text.
 */
#include "recordingprompt.h"
#include "unitstatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// Preset into the text buffer before each call; a row that expects it shows the call left the
// buffer as it was, as for 26L, 29B, 34B and 65B.
constexpr const char* kUntouched = "(kept)";
// An empty answer: the row asks no question, so the prompt gets no answers.
const std::optional<MsgResult> kNoAnswer;

// The message box a row expects, as its icon and its buttons.
struct BoxKind {
    MsgIcon icon;
    MsgButtons buttons;
};
// No box at all, as for okay, 01 and the silent codes.
const std::optional<BoxKind> kNoBox;
// Plain notices show an exclamation with Ok, while unknown feedback shows an error with Ok.
const std::optional<BoxKind> kExclamation = BoxKind{MsgIcon::Exclamation, MsgButtons::Ok};
const std::optional<BoxKind> kError = BoxKind{MsgIcon::Error, MsgButtons::Ok};
// Code 18 asks Yes/No/Cancel, and the expected code then depends on the answer and the unit: 18A
// gives 18 on Yes or Cancel and 118 on No, while 18F gives 0 on No and 18 on Cancel.
const std::optional<BoxKind> kYesNoCancel = BoxKind{MsgIcon::Exclamation, MsgButtons::YesNoCancel};
// Codes 50, 51, 53, 54 and 60 to 63 ask Retry/Cancel; in the table Retry hands back 0, while
// Cancel gives the code for some units (50L, 63B) and 0 for others (50O).
const std::optional<BoxKind> kRetryCancel = BoxKind{MsgIcon::Question, MsgButtons::RetryCancel};

// One call's input and everything it should leave behind; the same two digits can expect different
// codes by unit letter, so 10F hands back 0 while 10I hands back 10.
struct UnitCase {
    std::string reply;               // bytes of the buffer, zero bytes included
    std::optional<MsgResult> answer; // the technician's answer to a question
    const char* text;                // what the text buffer holds afterwards
    // Empty when the call must show no box.
    std::optional<BoxKind> box;
    uint32_t code; // handed back
};

// Every text byte for byte with the code the run gets back, then the questions' answers,
// unknown codes and units, and the lines that are no status.
TEST(ShowUnitStatus, EveryStatusAndReply)
{
    // clang-format off
    const UnitCase cases[] = {
        {"00A\r\n", kNoAnswer, "00 - okay", kNoBox, 0},
        {"01B\r\n", kNoAnswer, "01 - sheet received from printer", kNoBox, 0},
        {"10F\r\n", kNoAnswer, "10 - Folder: init error at entrance", kExclamation, 0},
        {"10E\r\n", kNoAnswer, "10 - Enveloper: folded sheet does not arrive in input sensor", kExclamation, 0},
        {"10I\r\n", kNoAnswer, "10 - Paper Entrance Unit: card jam at entrance", kExclamation, 10},
        {"11F\r\n", kNoAnswer, "11 - Folder: sheet does not arrive in entrance", kExclamation, 0},
        {"11X\r\n", kNoAnswer, "11 - Conveyor Belt: folded sheet does not arrive in entrance", kExclamation, 0},
        {"11L\r\n", kNoAnswer, "11 - Label Unit: card jam at plugging station", kExclamation, 11},
        {"12F\r\n", kNoAnswer, "12 - Folder: sheet jams / remains in entrance sensor", kExclamation, 0},
        {"12X\r\n", kNoAnswer, "12 - Conveyor Belt: folded sheet remains in entrance", kExclamation, 0},
        {"12S\r\n", kNoAnswer, "12 - Scratch-Off: card reject box is filled", kExclamation, 0},
        {"13F\r\n", kNoAnswer, "13 - Folder: sheet does not arrive fold1 bedstop sensor", kExclamation, 0},
        {"13X\r\n", kNoAnswer, "13 - Conveyor Belt: folded sheet does not arrive in exit sensor", kExclamation, 0},
        {"13A\r\n", kNoAnswer, "13 - Affixer Unit: card missing at plugging station", kExclamation, 13},
        {"14X\r\n", kNoAnswer, "14 - Conveyor Belt: folded sheet remains in exit sensor", kExclamation, 0},
        {"14B\r\n", kNoAnswer, "14 - Paper Buffer Unit: card(s) not well-plugged", kExclamation, 14},
        {"15F\r\n", kNoAnswer, "15 - Folder: sheet jamming / remains at fold1 bedstop sensor", kExclamation, 0},
        {"15X\r\n", kNoAnswer, "15 - Conveyor Belt: entrance belt does not arrive init position", kExclamation, 0},
        {"15I\r\n", kNoAnswer, "15 - Paper Entrance Unit: card jam at reject box", kExclamation, 15},
        {"16F\r\n", kNoAnswer, "16 - Folder: sheet does not arrive fold2 bedstop sensor", kExclamation, 0},
        {"16X\r\n", kNoAnswer, "16 - Conveyor Belt: entrance belt cannot leave init position", kExclamation, 0},
        {"16L\r\n", kNoAnswer, "16 - Label Unit: card belt init error", kExclamation, 16},
        {"17F\r\n", kNoAnswer, "17 - Folder: sheet jamming / remains at fold2 bedstop sensor", kExclamation, 0},
        {"17S\r\n", kNoAnswer, "17 - Scratch-Off: error in paper command", kExclamation, 17},
        {"18O\r\n", kNoAnswer, "18 - Paper Exit Unit: card plugging check failed", kExclamation, 0},
        {"18A\r\n", MsgResult::Yes, "18 - Affixer Unit: card check failure in output transport - Continue (Yes), Reject (No) or Cancel", kYesNoCancel, 18},
        {"19B\r\n", kNoAnswer, "19 - Paper Buffer Unit: unexpected card reject", kExclamation, 19},
        {"20F\r\n", kNoAnswer, "20 - Folder: init error of folder middle plate", kExclamation, 0},
        {"20O\r\n", kNoAnswer, "20 - Paper Exit Unit: sheet jamming in entrance area", kExclamation, 0},
        {"20I\r\n", kNoAnswer, "20 - Paper Entrance Unit: paper jam at entrance", kExclamation, 20},
        {"21E\r\n", kNoAnswer, "21 - Enveloper: sheet transport belt does not arrive at init sensor", kExclamation, 0},
        {"21O\r\n", kNoAnswer, "21 - Paper Exit Unit: sheet jamming in cemtre", kExclamation, 0},
        {"21L\r\n", kNoAnswer, "21 - Label Unit: paper jam in modul", kExclamation, 21},
        {"22E\r\n", kNoAnswer, "22 - Enveloper: sheet transport belt remains in init sensor", kExclamation, 0},
        {"22F\r\n", kNoAnswer, "22 - Folder: sheet does not arrive fold2 bedstop sensor", kExclamation, 0},
        {"22O\r\n", kNoAnswer, "22 - Paper Exit Unit: sheet jamming in exit area", kExclamation, 0},
        {"22S\r\n", kNoAnswer, "22 - Scratch-Off: paper jam at exit", kExclamation, 22},
        {"23E\r\n", kNoAnswer, "23 - Enveloper: enveloped sheet does not arrive envelope release position", kExclamation, 0},
        {"23F\r\n", kNoAnswer, "23 - Folder: sheet lifter does not move up (does not leave init sensor)", kExclamation, 0},
        {"23A\r\n", kNoAnswer, "23 - Affixer Unit: paper jam at printer side", kExclamation, 23},
        {"24E\r\n", kNoAnswer, "24 - Enveloper: folded sheet remains in input sensor", kExclamation, 0},
        {"24F\r\n", kNoAnswer, "24 - Folder: sheet lifter does not move down (does not reach init sensor)", kExclamation, 0},
        {"24O\r\n", kNoAnswer, "24 - Paper Exit Unit: sheet jamming in reject sensor or unexpected reject", kExclamation, 0},
        {"24B\r\n", kNoAnswer, "24 - Paper Buffer Unit: paper jam at reject box", kExclamation, 24},
        {"25E\r\n", kNoAnswer, "25 - Enveloper: enveloped sheet does not arrive at exit", kExclamation, 0},
        {"25F\r\n", kNoAnswer, "25 - Folder: fold plate 1 remains in init sensor", kExclamation, 0},
        {"25I\r\n", kNoAnswer, "25 - Paper Entrance Unit: paper jam in output modul", kExclamation, 0},
        {"26F\r\n", kNoAnswer, "26 - Folder: fold plate 1 does not arrive init sensor", kExclamation, 0},
        {"26L\r\n", kNoAnswer, kUntouched, kNoBox, 26},
        {"27S\r\n", kNoAnswer, "27 - Scratch-Off: paper jam paper buffer", kExclamation, 27},
        {"28A\r\n", kNoAnswer, "28 - Affixer Unit: paper jam paper buffer", kExclamation, 28},
        {"29B\r\n", kNoAnswer, kUntouched, kNoBox, 29},
        {"30F\r\n", kNoAnswer, "30 - Folder: init error at exit", kExclamation, 0},
        {"30I\r\n", kNoAnswer, "30 - Paper Entrance Unit: pre-warning label unit 1 - short supply of labels", kExclamation, 0},
        {"31F\r\n", kNoAnswer, "31 - Folder: sheet does not arrive exit sensor", kExclamation, 0},
        {"31L\r\n", kNoAnswer, "31 - Label Unit: pre-warning label unit 2 - short supply of labels", kExclamation, 0},
        {"32F\r\n", kNoAnswer, "32 - Folder: sheet jamming / remains in exit sensor", kExclamation, 0},
        {"32S\r\n", kNoAnswer, "32 - Scratch-Off: no labels unit 1", kExclamation, 32},
        {"33F\r\n", kNoAnswer, "33 - Folder: fold plate 2 remains in init sensor", kExclamation, 0},
        {"33A\r\n", kNoAnswer, "33 - Affixer Unit: no labels unit 2", kExclamation, 33},
        {"34F\r\n", kNoAnswer, "34 - Folder: fold plate 2 does not arrive init sensor", kExclamation, 0},
        {"34B\r\n", kNoAnswer, kUntouched, kNoBox, 34},
        {"35I\r\n", kNoAnswer, "35 - Paper Entrance Unit: no gap detected at label sensor 2", kExclamation, 35},
        {"36L\r\n", kNoAnswer, "36 - Label Unit: no next label at sensor 1", kExclamation, 36},
        {"37S\r\n", kNoAnswer, "37 - Scratch-Off: no next label at sensor 2", kExclamation, 37},
        {"38A\r\n", kNoAnswer, "38 - Affixer Unit: labeler not in down position", kExclamation, 38},
        {"39B\r\n", kNoAnswer, "39 - Paper Buffer Unit: card jam label station", kExclamation, 39},
        {"40I\r\n", kNoAnswer, "40 - Paper Entrance Unit: barcode scanner not ready or installed", kExclamation, 40},
        {"41L\r\n", kNoAnswer, "41 - Label Unit: barcode comparism error", kExclamation, 41},
        {"42S\r\n", kNoAnswer, "42 - Scratch-Off: barcode not readable", kExclamation, 42},
        {"43A\r\n", kNoAnswer, "43 - Affixer Unit: error in barcode reader settings", kExclamation, 43},
        {"50B\r\n", MsgResult::Retry, "50 - Paper Buffer Unit: No Sheets in Sheet Feeder", kRetryCancel, 0},
        {"51I\r\n", MsgResult::Retry, "51 - Paper Entrance Unit: Cannot Separate Sheet", kRetryCancel, 0},
        {"52L\r\n", kNoAnswer, "52 - Label Unit: double sheet inserted", kExclamation, 52},
        {"53S\r\n", MsgResult::Retry, "53 - Scratch-Off: Sheet Feeder cannot be startet", kRetryCancel, 0},
        {"54A\r\n", MsgResult::Retry, "54 - Affixer Unit: Sheet lost at Sheet Feeder", kRetryCancel, 0},
        {"60B\r\n", MsgResult::Retry, "60 - Paper Buffer Unit: Cover open", kRetryCancel, 0},
        {"61I\r\n", MsgResult::Retry, "61 - Paper Entrance Unit: Cover closed again", kRetryCancel, 0},
        {"62L\r\n", MsgResult::Retry, "62 - Label Unit: printer removed", kRetryCancel, 0},
        {"63S\r\n", MsgResult::Retry, "63 - Scratch-Off: printer attached again", kRetryCancel, 0},
        {"64A\r\n", kNoAnswer, "64 - Affixer Unit: next device not ready", kExclamation, 0},
        {"65B\r\n", kNoAnswer, kUntouched, kNoBox, 0},
        {"90I\r\n", kNoAnswer, "90 - Paper Entrance Unit: unknown / forbidden command", kExclamation, 90},
        {"99L\r\n", kNoAnswer, "99 - Label Unit: unknown / forbidden command", kExclamation, 99},
        {"91S\r\n", kNoAnswer, "91 - Scratch-Off: paper order buffer overflow", kExclamation, 91},
        {"92A\r\n", kNoAnswer, "92 - Affixer Unit: card order buffer overflow", kExclamation, 92},
        {"94B\r\n", kNoAnswer, "94 - Paper Buffer Unit: wrong parameter", kExclamation, 94},
        // The questions' other answers.
        {"18A\r\n", MsgResult::No, "18 - Affixer Unit: card check failure in output transport - Continue (Yes), Reject (No) or Cancel", kYesNoCancel, 118},
        {"18A\r\n", MsgResult::Cancel, "18 - Affixer Unit: card check failure in output transport - Continue (Yes), Reject (No) or Cancel", kYesNoCancel, 18},
        {"18F\r\n", MsgResult::No, "18 - Folder: card check failure in output transport - Continue (Yes), Reject (No) or Cancel", kYesNoCancel, 0},
        {"18F\r\n", MsgResult::Cancel, "18 - Folder: card check failure in output transport - Continue (Yes), Reject (No) or Cancel", kYesNoCancel, 18},
        {"50L\r\n", MsgResult::Cancel, "50 - Label Unit: No Sheets in Sheet Feeder", kRetryCancel, 50},
        {"50O\r\n", MsgResult::Cancel, "50 - Paper Exit Unit: No Sheets in Sheet Feeder", kRetryCancel, 0},
        {"63B\r\n", MsgResult::Cancel, "63 - Paper Buffer Unit: printer attached again", kRetryCancel, 63},
        // The paper exit unit reports 26 and 29 back; other units' silent codes stay.
        {"26O\r\n", kNoAnswer, kUntouched, kNoBox, 26},
        {"29O\r\n", kNoAnswer, kUntouched, kNoBox, 29},
        {"29F\r\n", kNoAnswer, kUntouched, kNoBox, 0},
        {"34L\r\n", kNoAnswer, kUntouched, kNoBox, 34},
        {"65W\r\n", kNoAnswer, kUntouched, kNoBox, 0},
        // Unknown codes and units.
        {"07LxAB\r\n", kNoAnswer, "07 - Label Unit: unknown feedback 65 B", kError, 7},
        {"93F\xff\xf6Z\r\n", kNoAnswer, "93 - Folder: unknown feedback -10 Z", kError, 0},
        {"44S\r\n", kNoAnswer, "44 - Scratch-Off: unknown feedback 10 ", kError, 44},
        {"98O\r\n", kNoAnswer, "98 - Paper Exit Unit: unknown feedback 10 ", kError, 0},
        {"10Q\r\n", kNoAnswer, "10 - Unknown Unit Q: card jam at entrance", kExclamation, 10},
        {"22W\r\n", kNoAnswer, "22 - Wetter / Sealer Unit: paper jam at exit", kExclamation, 0},
        {"27A\r\n", kNoAnswer, "27 - Affixer Unit: paper jam paper buffer", kExclamation, 27},
        {"99X\r\n", kNoAnswer, "99 - Conveyor Belt: unknown / forbidden command", kExclamation, 0},
        {"99I\r\n", kNoAnswer, "99 - Paper Entrance Unit: unknown / forbidden command", kExclamation, 99},
        // A failed read: the marker and stale bytes of an older line are no unit's text.
        {std::string("24\0" "A reject\r\n", 13), kNoAnswer, "24 - Timeout", kExclamation, 24},
        {std::string("24\0", 3), kNoAnswer, "24 - Timeout", kExclamation, 24},
        // A short line of a known code without a unit letter is still that code.
        {"24\n", kNoAnswer, "24 - Unknown Unit \n: paper jam at reject box", kExclamation, 24},
        // No two digits: never okay, whatever the unit, and no stale bytes shown.
        {"AE\n", kNoAnswer, "AE - Unknown Unit \n: unknown feedback 0 ", kError, UNITSTAT_NO_STATUS},
        {"0F\r\n", kNoAnswer, "0F - Unknown Unit \r: unknown feedback 0 ", kError, UNITSTAT_NO_STATUS},
        {"?1F\r\n", kNoAnswer, "?1 - Folder: unknown feedback 10 ", kError, UNITSTAT_NO_STATUS},
        {std::string("\0" "00F\r\n", 6), kNoAnswer, "?? - Unknown Unit : unknown feedback 0 ", kError, UNITSTAT_NO_STATUS},
        {std::string("1\0" "0F\r\n", 6), kNoAnswer, "1? - Unknown Unit : unknown feedback 0 ", kError, UNITSTAT_NO_STATUS},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Names the failing reply in the output, since many rows share one text.
        SCOPED_TRACE(c.reply);
        // Never handed to ShowUnitStatus; the boxes the call shows are read from it afterwards,
        // and its answers reply to a question.
        RecordingPrompt prompt;
        // Only question rows give an answer; every other row leaves the list empty.
        if (c.answer) prompt.answers = {*c.answer};
        // Zeroed first, so every byte past the reply reads as zero: in 44S the byte after the line
        // feed is 0, which gives the empty character at the end of its unknown-feedback text.
        uint8_t reply[64];
        std::memset(reply, 0, sizeof reply);
        // Copies the whole string, zero bytes inside it included. An unknown code shows byte 4 as
        // a number and byte 5 as a character, so 07LxAB gives 65 B, and 93F with 0xf6 at byte 4
        // gives -10, a signed read.
        std::memcpy(reply, c.reply.data(), c.reply.size());
        uint8_t expectedReply[64];
        std::memcpy(expectedReply, reply, sizeof reply);
        // strlen stops at the first zero byte, so the letter slot at index 2 is expected to turn
        // zero only when the reply is longer than two bytes. Thus 24 followed by a line feed loses
        // its line feed, while 24 followed by a zero and stale bytes is left whole.
        if (std::strlen(reinterpret_cast<const char*>(reply)) > 2) expectedReply[2] = 0;
        char text[256];
        // Preset so that a row that must leave the text alone can be told from one that writes it.
        std::strcpy(text, kUntouched);
        // A value none of the numbered rows expects, so a row expecting 0 proves the call wrote
        // the code.
        uint32_t code = 0xDEAD;

        // The three-argument form; the second test passes a buffer size as a fourth.
        ShowUnitStatus(reply, &code, text);

        EXPECT_EQ(code, c.code);
        // For the failed-read rows, 24 followed by a zero at index 2 gives 24 - Timeout with code
        // 24, whatever stale bytes follow the zero.
        EXPECT_STREQ(text, c.text);
        // The call must change nothing in the reply but the letter slot, even when that slot holds
        // no letter, as with 24 and a line feed.
        EXPECT_EQ(std::memcmp(reply, expectedReply, sizeof reply), 0)
            << "only the letter becomes a zero byte";
        // A row with a box expects exactly one, carrying the same text the buffer now holds.
        if (c.box) {
            ASSERT_EQ(prompt.shown.size(), 1u);
            EXPECT_EQ(prompt.shown[0].text, c.text);
            EXPECT_EQ(prompt.shown[0].icon, c.box->icon);
            EXPECT_EQ(prompt.shown[0].buttons, c.box->buttons);
        } else {
            // Okay, 01 and the silent codes must show nothing.
            EXPECT_TRUE(prompt.shown.empty());
        }
    }
}

TEST(ShowUnitStatus, LongestTextFitsAndASmallBufferIsNotOverrun)
{
    RecordingPrompt prompt;
    // Answers the Yes/No/Cancel question that code 18 asks.
    prompt.answers = {MsgResult::Yes};
    // Code 18 from unit W gives the longest text, 105 characters, well within the 256 bytes.
    uint8_t reply[] = "18W\r\n";
    char text[256];
    uint32_t code = 0;
    ShowUnitStatus(reply, &code, text);
    EXPECT_EQ(std::strlen(text), 105u);

    // Ten bytes for the text plus four guard bytes, all filled with Z so that a write past the
    // given size shows.
    char small[10 + 4];
    std::memset(small, 'Z', sizeof small);
    uint8_t reply2[] = "35L\r\n";
    // With room for 10 bytes, the text is cut to 9 characters and a terminator.
    ShowUnitStatus(reply2, &code, small, 10);
    EXPECT_STREQ(small, "35 - Labe");
    // The guard bytes keep their Z, so nothing was written past the given size.
    EXPECT_EQ(std::string(small + 10, 4), "ZZZZ");
    // The box still carries the whole text, whatever the buffer size.
    EXPECT_EQ(prompt.texts().back(), "35 - Label Unit: no gap detected at label sensor 2");
}

} // namespace
