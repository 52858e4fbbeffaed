// The C165 run against the simulated controller on a fake line and the fake clock:
// generated images flashed byte for byte in both modes, every failure ending red with its
// message, synchronisation, abort and progress.
#include "c165bench.h"
#include "c165loaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

// Joins the lines with a CR LF after each one, the last included, so lines({"a", "b"}) gives
// "a\r\nb\r\n".
std::string lines(std::initializer_list<std::string> l)
{
    std::string text;
    for (const auto& s : l)
        text += s + "\r\n";
    return text;
}

// The controller name that heads the status lines in these tests;
// AControllerAt25MHzNamesEveryStatusLine shows another identification changing it.
const char* const kName = "Infineon C165 20MHz";

// Prefixes a status text with the controller name: named("erasing Sector 0") gives "Infineon C165
// 20MHz - erasing Sector 0".
std::string named(const std::string& text)
{
    return std::string(kName) + " - " + text;
}

// ---------------------------------------------------------------------------------------
// Generated firmware, both modes: the flash ends up holding the image.

struct ImageCase {
    // Used both as the test name suffix and, hashed, as the board's seed, so it must be a valid
    // test name part.
    const char* name;
    std::string text;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

// One image flashed in one mode: fast is the block mode ('4' frames), otherwise the word mode ('2'
// and '3' frames).
struct ImageRun {
    ImageCase image;
    bool fast;
};

void PrintTo(const ImageRun& r, std::ostream* os)
{
    *os << r.image.name << (r.fast ? "/fast" : "/word");
}

class GeneratedImages : public ::testing::TestWithParam<ImageRun> {};

TEST_P(GeneratedImages, FlashHoldsTheImageAndNothingElseChanged)
{
    const ImageRun& r = GetParam();
    // The seed depends only on the image name, so each image runs against a board built with its
    // own seed.
    C165Bench bench(static_cast<uint32_t>(std::hash<std::string>{}(r.image.name)));
    bench.useFile(r.image.text);
    bench.flash(r.fast);
    EXPECT_TRUE(bench.prompt.shown.empty()) << bench.prompt.texts().front();
    EXPECT_EQ(bench.statuses().back(), named("Firmware successfull loaded"));
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // The controller must have been given the loader that belongs to the chosen mode.
    EXPECT_EQ(bench.board.fastLoader(), r.fast);
    // The port opener was called exactly once, for the bench's port 7.
    EXPECT_EQ(bench.opened, std::vector<unsigned>{C165Bench::kPort});
    bench.expectRestored();
    // The image is read from the file again and compared with the whole flash, byte by byte.
    bench.expectFlashed(bench.image());
}

// Sector boundaries at 0x4000, 0x8000 and 0x10000 are crossed on purpose, and odd addresses and
// lengths make records share words, which both modes must handle.
const ImageCase kImages[] = {
    {"odd_lengths_and_gaps",
     lines({HexData(0x0100, Pattern(7, 1)), HexData(0x0107, Pattern(5, 2)), HexData(0x0200, Pattern(3, 3)),
            HexData(0x0301, {0x42}), HexData(0x0400, Pattern(255, 4)), HexEnd()})},
    {"segment_and_linear_addresses",
     lines({HexSegment(0x1000), HexData(0x0010, Pattern(16, 5)), HexLinear(0x0002),
            HexData(0x8000, Pattern(9, 6)), HexLinear(0x0007), HexData(0xFFF0, Pattern(16, 7)), HexEnd()})},
    {"records_crossing_sectors", lines({HexData(0x3FF8, Pattern(16, 8)), HexData(0x7FFB, Pattern(10, 9)),
                                        HexData(0xFFF8, Pattern(16, 10)), HexEnd()})},
    {"records_out_of_address_order",
     HexFileFor({{0x60000, Pattern(300, 11)}, {0x0000, Pattern(40, 12)}, {0x20000, Pattern(1000, 13)}}, 32)},
    {"many_blocks", HexFileFor({{0x30000, Pattern(5000, 14)}}, 64)},
    // Records that meet inside a word: each such word holds bytes of two records.
    {"adjacent_odd_records", lines({HexData(0x2020, Pattern(3, 15)), HexData(0x2023, Pattern(4, 16)),
                                    HexData(0x2027, Pattern(9, 17)), HexEnd()})},
    {"adjacent_odd_records_out_of_file_order",
     lines({HexData(0x2027, Pattern(9, 18)), HexData(0x2023, Pattern(4, 19)), HexData(0x2020, Pattern(3, 20)),
            HexEnd()})},
    {"one_byte_records_inside_shared_words",
     lines({HexData(0x3000, Pattern(3, 21)), HexData(0x3003, {0x5A}), HexData(0x3005, {0xA5}),
            HexData(0x3004, {0x3C}), HexEnd()})},
    {"odd_records_across_sectors", HexFileFor({{0x3FF1, Pattern(40, 22)}, {0xFFF3, Pattern(29, 23)}}, 7)},
};

// Each image twice, fast first and then word: the nine images give eighteen runs.
std::vector<ImageRun> imageRuns()
{
    std::vector<ImageRun> runs;
    for (const auto& image : kImages)
        for (bool fast : {true, false})
            runs.push_back({image, fast});
    return runs;
}

// Test names become "<image>_fast" or "<image>_word"; they must be unique and hold only name
// characters.
INSTANTIATE_TEST_SUITE_P(Table, GeneratedImages, ::testing::ValuesIn(imageRuns()), [](const auto& p) {
    return std::string(p.param.image.name) + (p.param.fast ? "_fast" : "_word");
});

// The words as the line carries them, in order: from the word frames ('2' with the
// address, '3' for the next word) or from the blocks ('4', address, count, data).
using WireWords = std::vector<std::pair<uint32_t, std::array<uint8_t, 2>>>;

// Skips the zero byte and the 32 pre-loader and loader bytes, each sent as a write of its own,
// then decodes frames. A write {'2', 0x00, 0x01, 0, 0, 0x12, 0xFF} gives the word at 0x100 with
// 0x12, 0xFF; a following {'3', 0x34, 0x56} gives 0x102. A lone '4' is followed by address, count
// and data writes, which are consumed together. Erase frames match neither shape and are passed
// over.
WireWords wordsOnTheLine(const C165Bench& bench, bool fast)
{
    const auto& writes = bench.line->writes;
    // Four bytes from 'at', lowest first, as the frames carry addresses.
    auto address = [](const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    WireWords words;
    // The address a '3' frame writes to: two past the word before it.
    uint32_t next = 0;
    // The frames follow the zero byte and the two loader images.
    for (size_t i = 1 + 32 + (fast ? g_C165LoaderFast.size() : g_C165Loader.size()); i < writes.size(); ++i) {
        const auto& w = writes[i];
        if (!fast && w.size() == 7 && w[0] == '2') {
            words.push_back({address(w, 1), {w[5], w[6]}});
            next = address(w, 1) + 2;
        } else if (!fast && w.size() == 3 && w[0] == '3') {
            words.push_back({next, {w[1], w[2]}});
            next += 2;
        } else if (fast && w == std::vector<uint8_t>{'4'} && i + 3 < writes.size()) {
            const auto& data = writes[i + 3];
            // Data is taken a word at a time; an odd trailing byte would be dropped, which the
            // padded blocks never leave.
            for (size_t k = 0; k + 1 < data.size(); k += 2)
                words.push_back({address(writes[i + 1], 0) + uint32_t(k), {data[k], data[k + 1]}});
            // Steps over the address, count and data writes that belong to this '4'.
            i += 3;
        }
    }
    return words;
}

class WordMode : public ::testing::TestWithParam<ImageCase> {};

// The word mode programs what the fast mode programs: every word of the image once, with
// the bytes of each record that has a byte in it. A loader that programs only erased words
// refuses a word sent twice.
TEST_P(WordMode, SendsEachWordOfTheFastModeOnce)
{
    // Both benches get the same seed so their boards start alike, which lets the two flashes be
    // compared at the end.
    const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(GetParam().name));
    C165Bench word(seed);
    word.useFile(GetParam().text);
    word.flash(false);
    C165Bench fast(seed);
    fast.useFile(GetParam().text);
    fast.flash(true);

    const WireWords sent = wordsOnTheLine(word, false);
    // Counts how often each address was sent; any count above one fails below.
    std::map<uint32_t, int> times;
    for (const auto& w : sent)
        ++times[w.first];
    for (const auto& [address, n] : times)
        EXPECT_EQ(n, 1) << "word 0x" << std::hex << address << " sent " << std::dec << n << " times";
    WireWords sorted = sent;
    // The word mode may send in file order; sorted by address, it must equal what the fast mode
    // sent, so the fast mode's words must come in rising address order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(sorted, wordsOnTheLine(fast, true));

    EXPECT_TRUE(word.prompt.shown.empty()) << word.prompt.texts().front();
    EXPECT_EQ(word.lamp(), FlashLamp::Green);
    word.expectFlashed(word.image());
    // Both modes leave identical flash contents.
    EXPECT_TRUE(word.board.flash() == fast.board.flash());
}

INSTANTIATE_TEST_SUITE_P(Table, WordMode, ::testing::ValuesIn(kImages),
                         [](const auto& p) { return std::string(p.param.name); });

// The simulated loader is as strict as a real one: it programs only erased words.
TEST(C165Run, TheSimulatedLoaderRefusesAWordProgrammedTwiceUntilItsSectorIsErased)
{
    SimC165 board;
    // The controller answers the zero byte with its identification.
    ASSERT_EQ(board.take({0}), std::vector<uint8_t>{0xB5});
    board.take(std::vector<uint8_t>(g_C165PreLoader.begin(), g_C165PreLoader.end()));
    ASSERT_EQ(board.take(std::vector<uint8_t>(g_C165Loader.begin(), g_C165Loader.end())),
              std::vector<uint8_t>{'A'});
    // An erase frame: '1' and a four-byte address lowest first, here sector 0.
    const std::vector<uint8_t> erase{'1', 0, 0, 0, 0};
    const std::vector<uint8_t> word{'2', 0x00, 0x01, 0, 0, 0x12, 0xFF};
    ASSERT_EQ(board.take(erase), std::vector<uint8_t>{'1'});
    EXPECT_EQ(board.take(word), std::vector<uint8_t>{'2'});
    // The same value again, which would read back as written: still refused.
    EXPECT_EQ(board.take(word), std::vector<uint8_t>{'E'});
    // The next word through '3', then that one again from a new first word.
    EXPECT_EQ(board.take({'3', 0x34, 0x56}), std::vector<uint8_t>{'3'});
    // 0x102 was written by the '3' frame, so even 0xFF 0xFF there is refused.
    EXPECT_EQ(board.take({'2', 0x02, 0x01, 0, 0, 0xFF, 0xFF}), std::vector<uint8_t>{'E'});
    ASSERT_EQ(board.take(erase), std::vector<uint8_t>{'1'});
    // After the second erase the word at 0x100 is accepted again, and 0x102 reads erased since
    // nothing rewrote it.
    EXPECT_EQ(board.take(word), std::vector<uint8_t>{'2'});
    EXPECT_EQ(board.flash()[0x100], 0x12);
    EXPECT_EQ(board.flash()[0x102], 0xFF);
    EXPECT_TRUE(board.protocolErrors().empty());
}

TEST(C165Run, EachLoaderImageGoesOutOneBytePerWriteAndMatchesTheController)
{
    for (bool fast : {true, false}) {
        C165Bench bench;
        bench.usePieces({{0x100, Pattern(4, 1)}});
        bench.flash(fast);
        const auto& writes = bench.line->writes;
        // The zero byte, then pre-loader and loader byte by byte.
        const size_t loaderBytes = 32 + (fast ? g_C165LoaderFast.size() : g_C165Loader.size());
        // Frames must follow the loaders, or the run stopped before flashing.
        ASSERT_GT(writes.size(), 1 + loaderBytes);
        for (size_t i = 1; i <= loaderBytes; ++i)
            ASSERT_EQ(writes[i].size(), 1u) << "write " << i;
        // The first loader write is the pre-loader's first byte for the chosen mode.
        EXPECT_EQ(writes[1][0], (fast ? g_C165PreLoaderFast : g_C165PreLoader)[0]);
        // The run reached the controller's last phase.
        EXPECT_EQ(bench.board.phase(), SimC165::Phase::Ended);
        EXPECT_TRUE(bench.board.protocolErrors().empty());
    }
}

TEST(C165Run, TwoSectorsGiveExactlyTwoEraseFramesAndBlocksGoAsFourWrites)
{
    C165Bench bench;
    // Sectors 0 and 4: 0x10000 starts sector 4.
    bench.usePieces({{0x0000, Pattern(6, 1)}, {0x10000, Pattern(4, 2)}});
    bench.flash(true);
    std::vector<std::vector<uint8_t>> erases;
    std::vector<size_t> blockWrites;
    const auto& writes = bench.line->writes;
    // The frames follow the zero byte and the two loader images.
    for (size_t i = 1 + 32 + g_C165LoaderFast.size(); i < writes.size(); ++i) {
        // Erase frames are the five-byte writes that start with '1'.
        if (writes[i].size() == 5 && writes[i][0] == '1') erases.push_back(writes[i]);
        if (writes[i] == std::vector<uint8_t>{'4'} && i + 3 < writes.size())
            blockWrites.push_back(writes[i + 1].size() * 1000 + writes[i + 2].size() * 100 +
                                  writes[i + 3].size());
    }
    // The second erase frame's address bytes 0, 0, 1, 0 lowest first are 0x10000.
    EXPECT_EQ(erases, (std::vector<std::vector<uint8_t>>{{'1', 0, 0, 0, 0}, {'1', 0, 0, 1, 0}}));
    // Address, count and data as writes of their own: 4, 1 and 6 or 4 bytes.
    EXPECT_EQ(blockWrites, (std::vector<size_t>{4106, 4104}));
    EXPECT_TRUE(bench.showedStatus(named("erasing Sector 4")));
    EXPECT_TRUE(bench.showedStatus(named("Sector 4 sucessfull erased")));
}

TEST(C165Run, AControllerAt25MHzNamesEveryStatusLine)
{
    C165Bench bench;
    // An identification answer of 0xD5 instead of 0xB5 makes the tool name the controller at
    // 25MHz.
    bench.board.setIdentification(0xD5);
    bench.usePieces({{0x100, Pattern(4, 1)}});
    bench.flash(true);
    EXPECT_EQ(bench.tool.controllerName(), "Infineon C165 25MHz");
    EXPECT_EQ(bench.statuses().back(), "Infineon C165 25MHz - Firmware successfull loaded");
    EXPECT_TRUE(bench.showedStatus("Infineon C165 25MHz - PreLoader successfull loaded"));
    EXPECT_TRUE(bench.showedStatus("Infineon C165 25MHz - Loader successfull loaded"));
}

TEST(C165Run, ProgressFollowsTheBlocksThenReturnsToZero)
{
    C165Bench bench;
    // 600 bytes in three blocks: progress follows the blocks, 1/3 truncates to 33 and 2/3 to 66,
    // not the bytes, which would give 42 after the first block.
    bench.usePieces({{0x2000, Pattern(600, 1)}}); // 256 + 256 + 88 bytes
    bench.flash(true);
    std::vector<int> progress;
    // Only changes of progress are kept, so repeated shows of one value count once.
    for (const auto& m : bench.shown)
        if (progress.empty() || progress.back() != m.progress) progress.push_back(m.progress);
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100, 0}));
}

TEST(C165Run, WordModeProgressCountsTheRecordsBytes)
{
    C165Bench bench;
    bench.useFile(lines({HexData(0x100, Pattern(10, 1)), HexData(0x200, Pattern(30, 2)), HexEnd()}));
    bench.flash(false);
    std::vector<int> progress;
    for (const auto& m : bench.shown)
        if (progress.empty() || progress.back() != m.progress) progress.push_back(m.progress);
    // Progress counts record bytes: 10 of 40 after the first record is 25, all 40 after the second
    // is 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 100, 0}));
    // A 10-byte record: one first-word frame and four next-word frames.
    EXPECT_EQ(bench.board.frames('2'), 2);
    // The 30-byte record is 15 words: one '2' frame and 14 '3' frames.
    EXPECT_EQ(bench.board.frames('3'), 4 + 14);
}

// ---------------------------------------------------------------------------------------
// Failures: the run ends red with one message, the status says why, the controller gets
// no end byte, the port is closed and the dialog ready again.

struct FailureCase {
    // Used as the test name suffix.
    const char* name;
    bool fast;
    // The simulator's frame kinds: 'A' acknowledges the loader, '1' erases, '4' writes a block,
    // '2' and '3' write words.
    char frame;                    // the controller's frame kind that fails
    // Zero-based: 1 is the second frame of that kind.
    int index;                     // which one of its kind
    std::optional<uint8_t> answer; // nothing: no answer at all
    // Noise answers show "wrong data received" here while the message names the failed step.
    std::string status;            // the last status, after the controller's name
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EndRedWithTheirMessage)
{
    const FailureCase& c = GetParam();
    C165Bench bench;
    // Records at 0x100, 0x10000 and 0x20000 lie in sectors 0, 4 and 5: three erase frames, three
    // blocks, three '2' frames and 19 '3' frames each, enough for every index in the table.
    bench.useFile(lines({HexData(0x0100, Pattern(40, 1)), HexLinear(1), HexData(0x0000, Pattern(40, 2)),
                         HexLinear(2), HexData(0x0000, Pattern(40, 3)), HexEnd()}));
    // Replaces the controller's answer to that one frame.
    bench.board.answerFrame(c.frame, c.index, c.answer);
    bench.flash(c.fast);
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(bench.statuses().back(), named(c.status));
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    EXPECT_FALSE(bench.board.endByteReceived());
    EXPECT_FALSE(bench.showedStatus(named("Firmware successfull loaded")));
    bench.expectRestored();
    // Nothing is sent after the failing frame's answer was judged.
    EXPECT_EQ(bench.board.frames(c.frame), c.index + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Failures,
    ::testing::Values(
        FailureCase{"loader_answers_other_byte", true, 'A', 0, 'B', "Wrong Data received",
                    "Wrong Data received"},
        FailureCase{"loader_silent", false, 'A', 0, std::nullopt, "Timeout reading from Port",
                    "Timeout reading from Port"},
        FailureCase{"erase_error", true, '1', 1, 'E', "Cannot erase flash", "Cannot erase flash"},
        FailureCase{"erase_noise", false, '1', 0, 0x7F, "wrong data received", "Cannot erase flash"},
        FailureCase{"erase_silent", true, '1', 2, std::nullopt, "Timeout reading from Port",
                    "Timeout reading from Port"},
        FailureCase{"block_error", true, '4', 1, 'E', "Cannot write flash", "Cannot write flash"},
        FailureCase{"block_noise", true, '4', 0, '1', "wrong data received", "Cannot write flash"},
        FailureCase{"block_silent", true, '4', 2, std::nullopt, "Timeout by writting to flash",
                    "Timeout by writting to flash"},
        FailureCase{"first_word_error", false, '2', 1, 'E', "Cannot write flash", "Cannot write flash"},
        FailureCase{"next_word_error", false, '3', 5, 'E', "Cannot write flash", "Cannot write flash"},
        FailureCase{"next_word_silent", false, '3', 0, std::nullopt, "Timeout by writting to flash",
                    "Timeout by writting to flash"}),
    [](const auto& p) { return std::string(p.param.name); });

// In the word mode only an 'E' answer fails a word frame.
TEST(C165Run, AWordAnswerOtherThanEIsTakenAsWritten)
{
    C165Bench bench;
    bench.usePieces({{0x100, Pattern(6, 1)}});
    bench.board.answerFrame('2', 0, 'x');
    bench.flash(false);
    EXPECT_TRUE(bench.prompt.shown.empty());
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
}

TEST(C165Run, AFailedWriteIsReported)
{
    C165Bench bench;
    bench.usePieces({{0x100, Pattern(6, 1)}});
    // The write fails from the moment the loader is acknowledged, so the first erase frame cannot
    // go out and no sector is erased.
    bench.onShow = [&](const C165Members& m) {
        if (m.status == named("Loader successfull loaded")) bench.line->failWrite = true;
    };
    bench.flash(true);
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Cannot send data to COM-Port"});
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    EXPECT_EQ(bench.board.erasedSectors().size(), 0u);
    bench.expectRestored();
}

struct PortCase {
    const char* portText;
    bool present;
};

TEST(C165Run, OnlyAProbedPortFromOneTo32IsOpened)
{
    // Only "COM" with a number from 1 to 32 whose port is present is opened: COM33 is marked
    // present yet refused, COM7 is well formed but absent, the rest malformed.
    for (const PortCase c : {PortCase{"COM0", true}, PortCase{"COM33", true}, PortCase{"COM7", false},
                             PortCase{"COM", true}, PortCase{"COM7x", true}, PortCase{"LPT1", true}}) {
        C165Bench bench;
        if (!c.present) g_PortPresent[C165Bench::kPort] = 0;
        g_PortPresent[33] = 1;
        bench.usePieces({{0x100, Pattern(4, 1)}});
        bench.tool.members().portText = c.portText;
        bench.flash(true);
        EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Cannot open COM"}) << c.portText;
        EXPECT_TRUE(bench.opened.empty()) << c.portText;
        // The run was started and then stopped again.
        EXPECT_EQ(bench.running, (std::vector<bool>{true, false})) << c.portText;
        EXPECT_EQ(g_Flashing, 0);
    }
}

TEST(C165Run, AnInvalidFileIsRefusedBeforeAnythingStarts)
{
    C165Bench bench;
    bench.useFile(lines({HexData(0x100, {1, 2}), ":0200000003041F", HexEnd()}));
    bench.flash(true);
    ASSERT_EQ(bench.prompt.texts().size(), 1u);
    // rfind with position 0 checks only that the message starts with this text.
    EXPECT_EQ(bench.prompt.texts()[0].rfind("Firmware file not valid or existing\nLine 2: ", 0), 0u)
        << bench.prompt.texts()[0];
    EXPECT_TRUE(bench.opened.empty());
    EXPECT_TRUE(bench.running.empty());
    // The dialog's members were not taken over into the run's state.
    EXPECT_EQ(g_FlashC165.firmwareFile, ""); // nothing taken over

    C165Bench missing;
    missing.tool.members().firmwareFile = ::testing::TempDir() + "no-firmware-here.hex";
    missing.flash(true);
    EXPECT_EQ(missing.prompt.texts().at(0).rfind("Firmware file not valid or existing\nCannot open ", 0), 0u);
}

// The file is read once: what it says when the run has started changes nothing.
TEST(C165Run, AFileChangedDuringTheRunCannotSlipDataIn)
{
    for (bool fast : {true, false}) {
        C165Bench bench;
        bench.usePieces({{0x100, Pattern(64, 1)}});
        const HexImage original = bench.image();
        // The file is rewritten once the first sector is being erased, with other data and a
        // record in sector 9; expectFlashed then demands the original bytes and the original
        // erased sectors only.
        bench.onShow = [&](const C165Members& m) {
            if (m.status == named("erasing Sector 0"))
                WriteTextFile(bench.hexPath,
                              HexFileFor({{0x100, Pattern(64, 9)}, {0x50000, Pattern(64, 9)}}));
        };
        bench.flash(fast);
        EXPECT_EQ(bench.lamp(), FlashLamp::Green);
        bench.expectFlashed(original);
    }
}

// ---------------------------------------------------------------------------------------
// Synchronisation and abort.

std::vector<std::string> syncStatuses(const C165Bench& bench)
{
    // Keeps only the synchronisation statuses, matched by prefix.
    std::vector<std::string> s;
    for (const auto& m : bench.shown)
        if (m.status.rfind("trying to synchronize", 0) == 0) s.push_back(m.status);
    return s;
}

TEST(C165Sync, AZeroByteEvery500MsAndTheSecondsShown)
{
    C165Bench bench;
    // Five zero bytes go unanswered; the sixth is answered.
    bench.board.ignoreZeros(5);
    bench.usePieces({{0x100, Pattern(4, 1)}});
    bench.flash(true);
    EXPECT_EQ(bench.board.zerosReceived(), 6);
    // Two zero bytes a second, so each whole second is shown twice.
    EXPECT_EQ(syncStatuses(bench),
              (std::vector<std::string>{
                  "trying to synchronize for 0 seconds", "trying to synchronize for 0 seconds",
                  "trying to synchronize for 1 seconds", "trying to synchronize for 1 seconds",
                  "trying to synchronize for 2 seconds", "trying to synchronize for 2 seconds"}));
    EXPECT_EQ(bench.shown.front().lamp, FlashLamp::Blue);
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // 100 ms settling, then five whole periods without an answer.
    EXPECT_GE(bench.clock.clock.nowMs(), 1000 + 100 + 5 * 500);
}

TEST(C165Sync, JunkIsCleanedAwayAndZerosGoOn)
{
    C165Bench bench;
    // The first two zero bytes are answered with junk; each costs a cleaning and a retry, and the
    // third zero byte succeeds.
    bench.board.junkZeros(2, 0x5A);
    bench.usePieces({{0x100, Pattern(4, 1)}});
    bench.flash(true);
    const auto s = bench.statuses();
    EXPECT_EQ(std::count(s.begin(), s.end(), "wrong data received - cleaning port"), 2);
    EXPECT_EQ(std::count(s.begin(), s.end(), "retry synchronizing"), 2);
    EXPECT_EQ(bench.board.zerosReceived(), 3);
    EXPECT_TRUE(bench.prompt.shown.empty());
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    // More purges than the two junk answers alone would cause.
    EXPECT_GT(bench.line->purges, 2);
}

TEST(C165Sync, AbortWhileWaitingForTheControllerEndsRedWithoutAMessage)
{
    C165Bench bench;
    bench.board.ignoreZeros(1000);
    bench.usePieces({{0x100, Pattern(4, 1)}});
    bench.onShow = [&](const C165Members& m) {
        // The technician presses "Abort"; the dialog stays open.
        if (m.status == "trying to synchronize for 1 seconds") {
            // OnOK during a run aborts and returns false, so the dialog stays open.
            EXPECT_FALSE(bench.tool.OnOK());
        }
    };
    bench.flash(true);
    EXPECT_TRUE(bench.prompt.shown.empty());
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    // The abort comes at the first "1 seconds" status, the third zero byte's, and no zero byte
    // follows it.
    EXPECT_EQ(bench.board.zerosReceived(), 3);
    // The controller never left its bootstrap phase.
    EXPECT_EQ(bench.board.phase(), SimC165::Phase::Bootstrap);
    bench.expectRestored();
}

TEST(C165Sync, AbortBeforeTheFirstZeroByteSendsNothing)
{
    C165Bench bench;
    bench.usePieces({{0x100, Pattern(4, 1)}});
    // Pressed during the settling wait that comes before the first zero byte.
    setEventPump([&] {
        // Presses Abort once, from the event pump, as soon as the run is flashing and not yet
        // aborted.
        if (g_Flashing && !g_FlashAbort) bench.tool.OnOK();
    });
    bench.flash(true);
    // Clears the pump so later tests do not press Abort.
    setEventPump(nullptr);
    EXPECT_EQ(bench.board.zerosReceived(), 0);
    EXPECT_TRUE(bench.prompt.shown.empty());
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

TEST(C165Sync, AbortAfterTheControllerAnsweredChangesNothing)
{
    C165Bench bench;
    // 0x30000 lies in sector 6, so the second press comes mid-run.
    bench.usePieces({{0x100, Pattern(40, 1)}, {0x30000, Pattern(40, 2)}});
    bench.onShow = [&](const C165Members& m) {
        if (m.status == named("PreLoader successfull loaded") || m.status == named("erasing Sector 6"))
            bench.tool.OnOK();
    };
    bench.flash(false);
    // The abort flag is set, yet the run has already passed the point where it is heeded.
    EXPECT_EQ(g_FlashAbort, 1); // stays until the next run
    EXPECT_EQ(bench.lamp(), FlashLamp::Green);
    bench.expectFlashed(bench.image());
}

TEST(C165Sync, AControllerThatVanishesIsReportedOnce)
{
    C165Bench bench;
    bench.usePieces({{0x100, Pattern(4, 1)}});
    bench.board.ignoreZeros(1000);
    bench.onShow = [&](const C165Members& m) {
        // The line's queue state fails while synchronising; the message must appear once, not once
        // per retry.
        if (m.status == "trying to synchronize for 1 seconds") bench.line->failQueueState = true;
    };
    bench.flash(true);
    EXPECT_EQ(bench.prompt.texts(), std::vector<std::string>{"Cannot retrieve COM data"});
    EXPECT_EQ(bench.lamp(), FlashLamp::Red);
    bench.expectRestored();
}

} // namespace
