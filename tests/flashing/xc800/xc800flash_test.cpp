// The XC800 run against the simulated controller on a fake line and the fake clock:
// generated images flashed exactly, plainly and with LIN synchronisation; the frames on the
// wire; identification; every refused or missing answer ending the run red with its
// message; synchronisation and abort; the file and port checks.
#include "xc800bench.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The controller name the default bench reports, as the status lines of a run show it; a run's
// status is this name followed by a suffix such as " - loading firmware".
const char* const kXC888 = "XC888 - 8FFA 5V AC";

// Turns an 8-byte header frame into a vector so it can be compared with a Bytes literal; it takes
// only arrays of exactly eight bytes.
Bytes bytes(const std::array<uint8_t, 8>& a)
{
    return Bytes(a.begin(), a.end());
}

// Joins the records with CRLF after every one, the last included: {"a", "b"} gives "a\r\nb\r\n".
std::string lines(std::initializer_list<std::string> l)
{
    std::string text;
    for (const auto& s : l)
        text += s + "\r\n";
    return text;
}

// ---------------------------------------------------------------------------------------
// Generated firmware, plain and LIN: the flash ends up holding the image.

struct ImageCase {
    const char* name;
    // nullopt stands for a controller that gives no identification, which the run takes as an
    // XC866-4FFx (see the chip name worked out in the test).
    std::optional<uint32_t> identification;
    // Address and data pairs from which the bench builds the firmware file.
    HexPieces pieces;
    uint32_t end; // one past the last block sent
};

// One table image paired with the way of synchronising; imageRuns makes one of each per image.
struct ImageRun {
    ImageCase image;
    bool lin;
};

// gtest calls this to print the parameter in failure messages, as "<name>/lin" or "<name>/plain".
void PrintTo(const ImageRun& r, std::ostream* os)
{
    *os << r.image.name << (r.lin ? "/lin" : "/plain");
}

class GeneratedImages : public ::testing::TestWithParam<ImageRun> {};

TEST_P(GeneratedImages, FlashHoldsTheImageFromItsStart)
{
    const ImageRun& r = GetParam();
    // The second argument comes from the case name through std::hash, cut to 32 bits, so the cases
    // get different values.
    XC800Bench bench(r.image.identification, static_cast<uint32_t>(std::hash<std::string>{}(r.image.name)));
    bench.usePieces(r.image.pieces);
    bench.flash(r.lin);
    // gtest evaluates the message after << only when the check fails, so front() is never reached
    // on an empty list.
    EXPECT_TRUE(bench.prompt.shown.empty()) << bench.prompt.texts().front();
    // Identified controllers are named from the table with " - " separators; an unidentified one
    // ends with "XC866-4FFx" without spaces, although its loading status spells it "XC866 - 4FFx".
    const std::string chip = r.image.identification ? *XC800ChipName(*r.image.identification) : "XC866-4FFx";
    EXPECT_EQ(bench.statuses().back(), chip + " - successfully loaded");
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // A plain run must not do the LIN synchronisation, and a LIN run must.
    EXPECT_EQ(bench.board.linSynchronised(), r.lin);
    // Exactly one port is opened, once.
    EXPECT_EQ(bench.opened, std::vector<unsigned>{XC800Bench::kPort});
    bench.expectRestored();
    bench.expectFlashed(0, r.image.end);
}

// End values are the data end rounded up to whole blocks. 100 bytes give two 64-byte blocks (128).
// 0x0931 + 300 = 0x0A5D rounds to 0x0A80. 0x5F10 + 0x120 = 0x6030 crosses 0x6000 into 32-byte
// blocks, ending at 0x6040. 0x7DFF bytes fill up to 0x7E00. 0x2FFF bytes are the most the XC866
// takes; the refused case further down, whose data reaches 0x3000, is one byte more.
const ImageCase kImages[] = {
    {"hundred_bytes", 0x0B980163, {{0x0000, Pattern(100, 1)}}, 128},
    {"gaps_programmed_as_zeros", 0x0B980163, {{0x0100, Pattern(7, 2)}, {0x0931, Pattern(300, 3)}}, 0x0A80},
    {"across_into_the_upper_area", 0x0B980163, {{0x5F10, Pattern(0x120, 4)}}, 0x6040},
    {"whole_flash", 0x099D1563, {{0x0000, Pattern(0x7DFF, 5)}}, 0x7E00},
    {"xc866", std::nullopt, {{0x0000, Pattern(0x2FFF, 6)}}, 0x3000},
};

// Yields each image twice, plain first and then LIN: ten runs from five images.
std::vector<ImageRun> imageRuns()
{
    std::vector<ImageRun> runs;
    for (const auto& image : kImages)
        for (bool lin : {false, true})
            runs.push_back({image, lin});
    return runs;
}

// Test names must be unique and valid identifiers, so the suffix uses an underscore where PrintTo
// uses a slash.
INSTANTIATE_TEST_SUITE_P(Table, GeneratedImages, ::testing::ValuesIn(imageRuns()), [](const auto& p) {
    return std::string(p.param.image.name) + (p.param.lin ? "_lin" : "_plain");
});

// The frames of a 100-byte image, each one write: two 64-byte blocks (the second filled up
// with zeros), the closing block, the run header; the progress counts the three blocks.
TEST(XC800Run, FramesOfASmallImage)
{
    XC800Bench bench;
    // 100 bytes: 64 in the first block and 36 in the second.
    const Bytes data = Pattern(100, 7);
    bench.usePieces({{0x0000, data}});
    bench.flash();
    Bytes first(data.begin(), data.begin() + 64);
    Bytes second(data.begin() + 64, data.end());
    // Pads the second block with 28 zeros to a full 64 bytes, as the run sends it.
    second.resize(64, 0);
    // Sync byte 0x80, identify header, erase header (mask 0x01 for the first sector, checksum 0x04
    // ^ 0x01 = 0x05), program header (mode 2, address 0, length 0x42 = 64 + 2, checksum 0x02 ^
    // 0x42 = 0x40), then the blocks and the run header.
    const std::vector<Bytes> expected = {
        {0x80},
        {0x00, 0x0A, 0, 0, 0, 0, 0, 0x0A},
        {0x00, 0x04, 0x01, 0, 0, 0, 0, 0x05},
        {0x00, 0x02, 0x00, 0x00, 0x42, 0, 0, 0x40},
        XC800DataBlock(first.data(), 64),
        XC800DataBlock(second.data(), 64),
        XC800ClosingBlock(64),
        {0x00, 0x03, 0, 0, 0, 0, 0, 0x03},
    };
    EXPECT_EQ(bench.line->writes, expected);
    // Three blocks give steps of a third, truncated to 33 and 66; the final 0 comes after the 100.
    EXPECT_EQ(bench.progress(), (std::vector<int>{0, 33, 66, 100, 0}));
    EXPECT_TRUE(bench.showedStatus(std::string(kXC888) + " - loading firmware"));
    // The port is set to one baud rate only, 115200, and never changed during the run.
    EXPECT_EQ(bench.bauds, std::vector<uint32_t>{115200});
}

TEST(XC800Run, AnImageAboveTheP_FlashGetsTheSecondEraseHeaderAnd32ByteBlocks)
{
    XC800Bench bench;
    // The data ends at 0x6010 + 40 = 0x6038, so the upper area is sent as two 32-byte blocks up to
    // 0x6040.
    bench.usePieces({{0x0000, Pattern(4, 1)}, {0x6010, Pattern(40, 2)}});
    bench.flash();
    const auto erases = bench.board.eraseHeaders();
    ASSERT_EQ(erases.size(), 2u);
    // The image reaches past 0x5F00, so all three sectors of all three banks are named: checksum
    // 0x04 ^ 0x07 ^ 0x07 ^ 0x07 = 0x03.
    EXPECT_EQ(bytes(erases[0]), (Bytes{0x00, 0x04, 0x07, 0x07, 0x07, 0, 0, 0x03}));
    // Checksum 0x04 ^ 0x01 ^ 0x40 = 0x45.
    EXPECT_EQ(bytes(erases[1]), (Bytes{0x00, 0x04, 0x00, 0x00, 0x01, 0x00, 0x40, 0x45}));
    size_t small = 0;
    for (const auto& w : bench.line->writes)
        small += w.size() == 34;
    EXPECT_EQ(small, 2u + 1u); // 0x6000-0x601F, 0x6020-0x603F, closing
    bench.expectFlashed(0, 0x6040);
}

// ---------------------------------------------------------------------------------------
// LIN synchronisation: break, first frame, 10 ms, break, second frame, 40 ms.

TEST(XC800Lin, BreaksLastByTheBaudRate)
{
    // Break length in ms for each baud rate: it grows as the rate falls, from 2 ms at 9600 to 33
    // ms at 300.
    const std::pair<const char*, int64_t> cases[] = {
        {"9600", 2}, {"19200", 1}, {"4800", 3}, {"600", 17}, {"300", 33}};
    for (const auto& [baud, ms] : cases) {
        XC800Bench bench;
        bench.tool.members().baudText = baud;
        bench.usePieces({{0x0000, Pattern(8, 1)}});
        bench.flash(true);
        // Each synchronisation sends two breaks of the same length.
        EXPECT_EQ(bench.board.breakLengths(), (std::vector<int64_t>{ms, ms})) << baud;
        EXPECT_EQ(bench.bauds, std::vector<uint32_t>{static_cast<uint32_t>(std::stoul(baud))});
        ASSERT_GE(bench.line->writes.size(), 2u);
        EXPECT_EQ(bench.line->writes[0], Bytes(kLinSyncFrame.begin(), kLinSyncFrame.end()));
        EXPECT_EQ(bench.line->writes[1], Bytes(kLinSyncTail.begin(), kLinSyncTail.end()));
        // Break on, off, on, off: two breaks around the two frames of one try.
        EXPECT_EQ(bench.line->breaks, (std::vector<bool>{true, false, true, false})) << baud;
        EXPECT_EQ(bench.lamp(), FlashLamp::Green) << baud;
        // The run leaves its baud rate in the global as an int.
        EXPECT_EQ(g_FlashXC800.baud, static_cast<int>(std::stoul(baud)));
    }
}

// On a line at the run's baud rate the pauses count from when a frame has left the line,
// not from when it was queued: the second break comes at least 10 ms after the first
// frame's last byte, and the answer window (2 s) opens at least 40 ms after the second
// frame's, which the next try's first break shows. At 9600 baud and below the first frame
// alone takes longer than the pause.
TEST(XC800Lin, ThePausesCountFromTheEndOfEachFrameOnTheLine)
{
    // At each of these rates the first frame takes longer on the wire than the 10 ms pause, so
    // measuring the pause from queueing would show up.
    for (const char* baud : {"9600", "1200", "110"}) {
        XC800Bench bench;
        bench.pacedLine = true;
        // The first try goes unanswered, so a second try exists and its first break marks when the
        // answer window closed.
        bench.board.ignoreSyncs(1);
        bench.tool.members().baudText = baud;
        bench.usePieces({{0x0000, Pattern(8, 1)}});
        bench.flash(true);
        EXPECT_TRUE(bench.prompt.shown.empty()) << baud << ": " << bench.prompt.texts().front();
        EXPECT_EQ(bench.lamp(), FlashLamp::Green) << baud;
        // Break on and off, the first frame, break on and off, the second frame: twice.
        ASSERT_GE(bench.line->sentAt.size(), 4u) << baud;
        ASSERT_GE(bench.breakTimes.size(), 8u) << baud;
        const auto& sent = bench.line->sentAt;
        const auto& breaks = bench.breakTimes;
        // breaks holds on and off times in turn: index 2 is the second break of the first try, 4
        // the first break of the second try, 6 its second break.
        EXPECT_GE(breaks[2], sent[0] + 10) << baud;
        EXPECT_GE(breaks[4], sent[1] + 40 + 2000) << baud;
        EXPECT_GE(breaks[6], sent[2] + 10) << baud;
    }
}

TEST(XC800Lin, UnansweredSynchronisationIsRepeatedEveryTwoSeconds)
{
    XC800Bench bench;
    bench.board.ignoreSyncs(2);
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.flash(true);
    // Two ignored tries and the answered third: three syncs, two breaks each.
    EXPECT_EQ(bench.board.syncs(), 3);
    EXPECT_EQ(bench.board.breakLengths().size(), 6u);
    EXPECT_TRUE(bench.prompt.shown.empty());
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // 100 ms settling, two unanswered tries of 50 ms pauses and a 2 s wait each.
    EXPECT_GE(bench.clock.clock.nowMs(), 100 + 2 * (2 + 10 + 2 + 40 + 2000));
}

// ---------------------------------------------------------------------------------------
// Identification.

TEST(XC800Identify, AnUnknownDerivativeStopsBeforeAnythingIsErased)
{
    // The last byte 0x64 is not in the name table, so no name is found.
    XC800Bench bench(0x0B980164);
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.flash();
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"XC800 derivate unknown or not supported"});
    EXPECT_TRUE(bench.board.eraseHeaders().empty());
    // No erase frame reaches the controller at all, not only no valid header.
    EXPECT_EQ(bench.board.frames('E'), 0);
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

TEST(XC800Identify, AControllerWithoutIdentificationIsTakenAsXC866)
{
    XC800Bench bench(std::nullopt);
    bench.usePieces({{0x0000, Pattern(0x1000, 1)}});
    bench.flash();
    EXPECT_TRUE(bench.prompt.shown.empty());
    EXPECT_TRUE(bench.showedStatus("XC866 - 4FFx - loading firmware"));
    EXPECT_EQ(bench.statuses().back(), "XC866-4FFx - successfully loaded");
    ASSERT_EQ(bench.board.eraseHeaders().size(), 1u);
    // For an XC866 a 0x1000-byte image spans the first 4 KB bank and the first sector of the
    // second: 0x07, 0x01, checksum 0x04 ^ 0x07 ^ 0x01 = 0x02.
    EXPECT_EQ(bytes(bench.board.eraseHeaders()[0]), (Bytes{0x00, 0x04, 0x07, 0x01, 0x00, 0, 0, 0x02}));
}

TEST(XC800Identify, AnImageTooLargeForTheControllerIsRefusedBeforeTheErase)
{
    struct Case {
        std::optional<uint32_t> identification;
        uint32_t end;
        std::string message;
    };
    // Each end is the first address past the flash of that controller; the message names the flash
    // kind, P/D-Flash for identified parts and P-Flash for the XC866.
    const Case cases[] = {
        {0x0B980163, 0x7E00, "File size exceeds P/D-Flash size of XC888 - 8FFA 5V AC"},
        {0x09900102, 0x9000, "File size exceeds P/D-Flash size of XC886CLM - 8FFA 5V AB"},
        {std::nullopt, 0x3000, "File size exceeds P-Flash size of XC866-4FFx"},
    };
    for (const auto& c : cases) {
        XC800Bench bench(c.identification);
        // 16 bytes at the start and 16 ending exactly at end, so the image reaches the limit with
        // little data.
        bench.usePieces({{0x0000, Pattern(16, 1)}, {c.end - 16, Pattern(16, 2)}});
        bench.flash();
        EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(bench.board.frames('E'), 0) << c.message;
        EXPECT_EQ(bench.lamp(), FlashLamp::Red);
        bench.expectRestored();
    }
}

// ---------------------------------------------------------------------------------------
// Answers in the programming steps: anything but an acknowledge stops the run red with its
// message; the frames after it are not sent.

struct AnswerCase {
    const char* name;
    // One of the letters the simulated controller counts: 'S' sync, 'I' identify, 'E' erase, 'P'
    // program header, 'D' data, 'C' closing, 'R' run.
    char frame; // the controller's frame kind that is answered
    // Zero-based count among frames of that kind: the answer replaces the one to that frame.
    int index;
    std::optional<Bytes> answer; // nothing: no answer at all
    std::string message;         // empty: the run goes on
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, StopTheRunOrLetItGoOn)
{
    const AnswerCase& c = GetParam();
    XC800Bench bench;
    // 200 bytes give four 64-byte blocks; 100 bytes at 0x6000 give four 32-byte blocks. So there
    // are two erase headers, two program headers, two closing blocks and eight data blocks, and
    // every index in the table exists.
    bench.usePieces({{0x0000, Pattern(200, 1)}, {0x6000, Pattern(100, 2)}});
    bench.board.answerFrame(c.frame, c.index, c.answer);
    bench.flash();
    bench.expectRestored();
    if (c.message.empty()) {
        EXPECT_TRUE(bench.prompt.shown.empty()) << bench.prompt.texts().front();
        EXPECT_EQ(bench.lamp(), FlashLamp::Green);
        return;
    }
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    EXPECT_FALSE(bench.showedStatus(std::string(kXC888) + " - successfully loaded"));
    EXPECT_NE(bench.board.phase(), SimXC800::Phase::Running);
    // The frame that got the bad answer is the last of its kind sent.
    EXPECT_EQ(bench.board.frames(c.frame), c.index + 1);
    // The run header is never sent after a failure.
    if (c.frame != 'R') {
        EXPECT_EQ(bench.board.frames('R'), 0);
    }
}

// Eight-byte answers begin with 0x7F, then the status byte, then seven bytes; 0x55 acknowledges.
// An answer cut short after three bytes ends in the port's read time-out rather than a protocol
// error.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(
        AnswerCase{"erase_refused", 'E', 0, Bytes{0xFF}, "Block Error -> abort"},
        AnswerCase{"second_erase_protected", 'E', 1, Bytes{0xFD}, "Protection Error -> abort"},
        AnswerCase{"program_header_refused", 'P', 0, Bytes{0xFF}, "Block Error -> abort"},
        AnswerCase{"upper_header_checksum", 'P', 1, Bytes{0xFE}, "Checksum Error -> abort"},
        AnswerCase{"block_refused", 'D', 2, Bytes{0xFF}, "Block Error -> abort"},
        AnswerCase{"block_unknown_byte", 'D', 0, Bytes{0xA5}, "unknown Byte received 0xa5 -> abort"},
        AnswerCase{"block_silent", 'D', 5, std::nullopt, "No reply from controler"},
        AnswerCase{"block_refused_in_eight_bytes", 'D', 1, Bytes{0x7F, 0xFF, 1, 2, 3, 4, 5, 6, 7},
                   "Block Error -> abort"},
        AnswerCase{"block_acknowledged_in_eight_bytes", 'D', 1, Bytes{0x7F, 0x55, 1, 2, 3, 4, 5, 6, 7}, ""},
        AnswerCase{"closing_silent", 'C', 0, std::nullopt, "No reply from controler"},
        AnswerCase{"eight_bytes_cut_short", 'C', 1, Bytes{0x7F, 0x55, 1}, "Timeout reading from Port"},
        AnswerCase{"run_refused", 'R', 0, Bytes{0xFF}, "Block Error -> abort"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------
// Synchronisation and abort.

TEST(XC800Sync, A0x80Every500MsUntilTheLoaderAnswers)
{
    XC800Bench bench;
    // Four unanswered 0x80 bytes before the fifth is answered.
    bench.board.ignoreSyncs(4);
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.flash();
    EXPECT_EQ(bench.board.syncs(), 5);
    EXPECT_EQ(bench.shown.front().status, "trying to synchronize");
    EXPECT_EQ(bench.shown.front().lamp, FlashLamp::Blue);
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // 100 ms of settling plus four 500 ms periods on the fake clock.
    EXPECT_GE(bench.clock.clock.nowMs(), 100 + 4 * 500);
}

TEST(XC800Sync, ABlockErrorWhileSynchronisingIsPassedOver)
{
    XC800Bench bench;
    // A 0xFF answer to the first sync does not stop the run; a second sync follows.
    bench.board.answerFrame('S', 0, Bytes{0xFF});
    // An identify answer with status 0x00 instead of 0x55 is not an error: the controller is named
    // as the XC866.
    bench.board.answerFrame('I', 0, Bytes{0x7F, 0x00, 0, 0, 0, 0, 0, 0, 0}); // refused: taken as XC866
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.flash();
    EXPECT_TRUE(bench.prompt.shown.empty()) << bench.prompt.texts().front();
    EXPECT_EQ(bench.board.frames('S'), 2);
    // The next try waits for the rest of the period rather than flooding the line.
    EXPECT_GE(bench.clock.clock.nowMs(), 100 + 500);
    EXPECT_EQ(bench.tool.chipName(), "XC866-4FFx");
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
}

TEST(XC800Sync, AnErrorAnswerWhileSynchronisingStopsWithItsMessage)
{
    XC800Bench bench;
    // Unlike 0xFF, a 0xFE answer to the sync ends the run.
    bench.board.answerFrame('S', 0, Bytes{0xFE});
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.flash();
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Checksum Error -> abort"});
    EXPECT_EQ(bench.board.syncs(), 1);
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

TEST(XC800Sync, AbortWhileSynchronisingEndsRedWithoutAMessage)
{
    for (bool lin : {false, true}) {
        XC800Bench bench;
        // The controller never answers, so only the abort can end the run.
        bench.board.ignoreSyncs(1000);
        bench.usePieces({{0x0000, Pattern(8, 1)}});
        setEventPump([&] {
            // Presses Abort once 5 s have passed on the fake clock while flashing and not yet
            // aborted; OnOK returns false while a run is going.
            if (g_Flashing && bench.clock.clock.nowMs() > 5000 && !g_FlashAbort) {
                EXPECT_FALSE(bench.tool.OnOK());
            }
        });
        bench.flash(lin);
        setEventPump(nullptr);
        EXPECT_TRUE(bench.prompt.shown.empty()) << bench.prompt.texts().front();
        EXPECT_EQ(bench.lamp(), FlashLamp::Red);
        // Still waiting for synchronisation, with at least two tries made before the abort.
        EXPECT_EQ(bench.board.phase(), SimXC800::Phase::Sync);
        EXPECT_GE(bench.board.syncs(), 2);
        bench.expectRestored();
    }
}

TEST(XC800Sync, AbortWhileProgrammingSaysNoReply)
{
    XC800Bench bench;
    // 1000 bytes give 16 blocks; the abort comes once progress reaches 50.
    bench.usePieces({{0x0000, Pattern(1000, 1)}});
    // "Abort" pressed while the run waits for a block's answer.
    setEventPump([&] {
        if (g_Flashing && !bench.shown.empty() && bench.shown.back().progress >= 50 && !g_FlashAbort) {
            EXPECT_FALSE(bench.tool.OnOK());
        }
    });
    bench.flash();
    setEventPump(nullptr);
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"No reply from controler"});
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    // No run header follows the abort.
    EXPECT_EQ(bench.board.frames('R'), 0);
    bench.expectRestored();
}

TEST(XC800Sync, AFailedWriteIsReportedAndStops)
{
    XC800Bench bench;
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.onShow = [&](const XC800Members& m) {
        // From the moment the lamp shows green during the run, every write fails; the empty erase
        // list shows the failure came before the erase header arrived.
        if (m.lamp == FlashLamp::Green && g_Flashing) bench.line->failWrite = true;
    };
    bench.flash();
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Cannot send data to COM-Port"});
    EXPECT_TRUE(bench.board.eraseHeaders().empty());
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

// A frame that never leaves the line (output held, an adapter that hangs) ends the run with
// "Cannot send data to COM-Port" once the frame's own time on the wire (2.2 s for a data
// block at 300 baud) and the port's time-out have passed; nothing is sent after it.
TEST(XC800Sync, AFrameThatNeverLeavesEndsTheRunAfterItsTimeOnTheWireAndTheTimeOut)
{
    XC800Bench bench;
    bench.pacedLine = true;
    // 300 baud, where a 66-byte data block with 10 bits a byte takes 660 / 300 = 2.2 s on the
    // wire.
    bench.tool.members().baudText = "300";
    // A 2 s port time-out, the 2000 in the bounds below.
    g_ReplyTimeout = 2.0;
    bench.usePieces({{0x0000, Pattern(20, 1)}});
    int64_t blockWritten = -1;
    setEventPump([&] {
        // Records the time the first 66-byte write (a 64-byte data block) is seen, and from then
        // on holds 66 bytes in the output queue so the frame never leaves.
        if (blockWritten < 0 && bench.line && !bench.line->writes.empty() &&
            bench.line->writes.back().size() == 66) {
            blockWritten = bench.clock.clock.nowMs();
            bench.line->stuckOutQueue = 66;
        }
    });
    bench.flash();
    setEventPump(nullptr);
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Cannot send data to COM-Port"});
    ASSERT_GE(blockWritten, 0);
    const int64_t took = bench.clock.clock.nowMs() - blockWritten;
    // Between 2.2 s + 2 s and 5 ms more: the run waits for both and no longer.
    EXPECT_GT(took, 2200 + 2000);
    EXPECT_LE(took, 2200 + 2000 + 5);
    // The stuck block is the last write; nothing follows it.
    EXPECT_EQ(bench.line->writes.back().size(), 66u);
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

TEST(XC800Sync, AVanishedLineIsReportedOnce)
{
    XC800Bench bench;
    bench.board.ignoreSyncs(1000);
    bench.usePieces({{0x0000, Pattern(8, 1)}});
    bench.onShow = [&](const XC800Members& m) {
        // The line's queue state fails once synchronisation starts; the run must report that in a
        // single prompt, not once per try.
        if (m.status == "trying to synchronize") bench.line->failQueueState = true;
    };
    bench.flash();
    ASSERT_EQ(bench.prompt.texts().size(), 1u);
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

// ---------------------------------------------------------------------------------------
// File, port and baud rate: refused before anything is sent.

TEST(XC800Files, AFileThatCannotBeFlashedIsRefusedBeforeThePortOpens)
{
    struct Case {
        const char* name;
        // The message is checked as a prefix (rfind at 0 is a starts-with test), since the
        // record's text follows "Line N: ".
        std::string text; // empty: no file at all
        std::string message;
        std::string status;
    };
    const Case cases[] = {
        {"missing", "", "Cannot open firmware file", ""},
        {"start_address_3", lines({HexData(0, {1, 2}), ":0400000300000000F9", HexEnd()}),
         "wrong tag '3' in file\nLine 2: ", "wrong tag '3' in file"},
        {"start_address_5", lines({":0400000500000000F7", HexData(0, {1, 2}), HexEnd()}),
         "wrong tag '5' in file\nLine 1: ", "wrong tag '5' in file"},
        {"upper_address", lines({HexData(0, {1, 2}), HexLinear(1), HexData(0, {1, 2}), HexEnd()}),
         "Firmware file not valid or existing\nLine 2: ", ""},
        {"bad_checksum", lines({HexData(0, {1, 2}), ":0200000001020A", HexEnd()}),
         "Firmware file not valid or existing\nLine 2: ", ""},
    };
    for (const auto& c : cases) {
        XC800Bench bench;
        if (c.text.empty())
            bench.tool.members().firmwareFile = ::testing::TempDir() + "no-firmware-here.hex";
        else
            bench.useFile(c.text);
        bench.flash();
        ASSERT_EQ(bench.prompt.texts().size(), 1u) << c.name;
        EXPECT_EQ(bench.prompt.texts()[0].rfind(c.message, 0), 0u) << bench.prompt.texts()[0];
        if (!c.status.empty()) {
            EXPECT_EQ(bench.statuses().back(), c.status);
        }
        // Every case fails before the port opens or the run starts.
        EXPECT_TRUE(bench.opened.empty()) << c.name;
        EXPECT_TRUE(bench.running.empty()) << c.name;
    }
}

TEST(XC800Ports, OnlyAProbedPortAndARealBaudRateAreOpened)
{
    struct Case {
        const char* port;
        bool present;
        const char* baud;
    };
    for (const Case c :
         {Case{"COM0", true, "115200"}, Case{"COM4", false, "115200"}, Case{"COM33", true, "9600"},
          Case{"COM4", true, "fast"}, Case{"COM4", true, "0"}, Case{"COM4", true, "99999999999"}}) {
        XC800Bench bench;
        // Marks the bench's port as absent for the probe.
        if (!c.present) g_PortPresent[XC800Bench::kPort] = 0;
        // Port 33 is marked present, so COM33's refusal does not come from the probe.
        g_PortPresent[33] = 1;
        bench.usePieces({{0x0000, Pattern(8, 1)}});
        bench.tool.members().portText = c.port;
        bench.tool.members().baudText = c.baud;
        bench.flash();
        EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Cannot open COM"})
            << c.port << " " << c.baud;
        EXPECT_TRUE(bench.opened.empty());
        // The run starts and stops again with nothing opened, and the flashing flag is cleared.
        EXPECT_EQ(bench.running, (std::vector<bool>{true, false}));
        EXPECT_EQ(g_Flashing, 0);
    }
}

// The image is built once: a file that changes during the run changes nothing.
TEST(XC800Files, AFileChangedDuringTheRunCannotSlipDataIn)
{
    XC800Bench bench;
    bench.usePieces({{0x0000, Pattern(300, 1)}});
    bench.onShow = [&](const XC800Members& m) {
        // Once the lamp is green during the run, the file is rewritten with 900 bytes, which would
        // take fifteen blocks (960 bytes).
        if (m.lamp == FlashLamp::Green && g_Flashing)
            WriteTextFile(bench.hexPath, HexFileFor({{0x0000, Pattern(900, 9)}}));
    };
    const std::string original = HexFileFor({{0x0000, Pattern(300, 1)}});
    bench.flash();
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // Puts the 300-byte file back before the check; the flash must end at 320, five 64-byte blocks
    // of the image read before the run.
    WriteTextFile(bench.hexPath, original);
    bench.expectFlashed(0, 320);
}

} // namespace
