// The sniffer without its window and threads: pane lines of 20 bytes in the colour of
// their port, the dated log, one reader pass on a fake line, Clear, the RTF export (read
// back by unrtf) and the set-up's Start against simulated ports.
#include "datedlog.h"
#include "fakeport.h"
#include "recordingfilechooser.h"
#include "recordingprompt.h"
#include "settings.h"
#include "simboard.h"
#include "sniffercore.h"
#include "sniffersave.h"
#include "sniffersetup.h"
#include "unrtf.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Copies the bytes of a view into a byte vector; zero bytes inside survive only when the view was
// built with an explicit length, as the callers do with std::string(text, n).
std::vector<uint8_t> bytesOf(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Gives n bytes counting up from first, wrapping past 0xFF through the cast; counting(5) is
// 0x41..0x45, the letters "ABCDE".
std::vector<uint8_t> counting(size_t n, uint8_t first = 0x41)
{
    std::vector<uint8_t> b;
    for (size_t i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(first + i));
    return b;
}

// Reads a whole file as raw bytes, so the "\r\n" line ends stay in the result; a file that cannot
// be opened reads as an empty string.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own as the working directory, a fixed local time, fresh sniffer state.
class SnifferTest : public ::testing::Test {
protected:
    // Shared, COM and sniffer state are reset before the working directory moves, so nothing from
    // another test leaks in.
    void SetUp() override
    {
        ResetSharedState();
        ResetComSettings();
        ResetSnifferState();
        previous = fs::current_path();
        // The process id in the name keeps concurrent test processes apart, and remove_all first
        // clears whatever an earlier run left behind.
        folder = fs::path(::testing::TempDir()) / ("quorvel-sniffer-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Every file the code writes by a relative name, the dated log and COM.CFG, lands in this
        // folder.
        fs::current_path(folder);
        // The source reads the member now on each call, so a test can change the time between
        // chunks and the log follows it.
        setLocalTimeSource([this] { return now; });
    }
    // Tear-down undoes SetUp in reverse; the directory must be left before the folder is removed.
    void TearDown() override
    {
        ResetSnifferState();
        setLocalTimeSource({});
        fs::current_path(previous);
        fs::remove_all(folder);
        ResetComSettings();
        ResetSharedState();
    }
    // The file name is the date of now, 2025-05-04, written as year, month and day.
    std::string log() const { return fileBytes(folder / "20250504.LOG"); }
    void chunk(SnifferSide side, const std::vector<uint8_t>& bytes)
    {
        // Feeds a chunk through the same shared path the reader threads use, so panes, queue and
        // log all see it.
        SnifferTakeChunk(side, bytes.data(), bytes.size());
    }

    // Year, month, day, hour, minute, second and millisecond, as the log stamp "09:08:07,065"
    // shows.
    LocalTime now{2025, 5, 4, 9, 8, 7, 65};
    fs::path previous, folder;
    RecordingPrompt prompt;
};

TEST_F(SnifferTest, TwentyFiveBytesFillOneLineAndStartTheNext)
{
    // lineCount carries how many bytes the current pane line already holds from one call to the
    // next.
    int lineCount = 0;
    const auto bytes = counting(25);
    // 25 bytes: the first 20 fill a line and end in a line feed, and the 5 left start the next, so
    // lineCount ends at 5.
    const auto pieces = SnifferPanePieces(SnifferSide::A, bytes.data(), bytes.size(), lineCount);
    ASSERT_EQ(pieces.size(), 2u);
    // Upper-case pairs with single blanks, none after the 20th, then the line feed.
    EXPECT_EQ(pieces[0].hex, "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54\n");
    EXPECT_EQ(pieces[0].chars, "ABCDEFGHIJKLMNOPQRST\n");
    EXPECT_EQ(pieces[1].hex, "55 56 57 58 59 ");
    EXPECT_EQ(pieces[1].chars, "UVWXY");
    EXPECT_EQ(lineCount, 5);

    // The next chunk, from the other port, continues the line and breaks it after 15.
    const auto more = counting(16, 0x61);
    // The line already holds 5, so 15 more fill it to 20 ("a".."o"); the 16th byte, 0x70, starts a
    // new line and lineCount becomes 1.
    const auto next = SnifferPanePieces(SnifferSide::B, more.data(), more.size(), lineCount);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].side, SnifferSide::B);
    EXPECT_EQ(next[0].chars, "abcdefghijklmno\n");
    EXPECT_EQ(next[0].hex.substr(next[0].hex.size() - 4), " 6F\n");
    EXPECT_EQ(next[1].hex, "70 ");
    EXPECT_EQ(lineCount, 1);
}

TEST_F(SnifferTest, PortsTakingTurnsShareLinesInTheirColours)
{
    // 7 bytes of A, then B, then A: one line of 20 holds all three, in order.
    chunk(SnifferSide::A, counting(7, 'a'));
    chunk(SnifferSide::B, counting(7, 'A'));
    chunk(SnifferSide::A, counting(7, 'h'));
    // Taking the output empties the queue, which the second take below shows.
    const SnifferOutput out = TakeSnifferOutput();
    std::vector<std::pair<SnifferSide, std::string>> got;
    for (const auto& p : out.pieces)
        got.emplace_back(p.side, p.chars);
    // 7 + 7 bytes leave room for 6 more on the line, so the third chunk splits after "m" and its
    // "n" opens the next line.
    const std::vector<std::pair<SnifferSide, std::string>> expected{{SnifferSide::A, "abcdefg"},
                                                                    {SnifferSide::B, "ABCDEFG"},
                                                                    {SnifferSide::A, "hijklm\n"},
                                                                    {SnifferSide::A, "n"}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(TakeSnifferOutput().pieces.empty());
}

struct LogCase {
    const char* name;
    bool hexMode;
    std::vector<uint8_t> bytes;
    std::string text;
};
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogTexts : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogTexts, OfOneChunk)
{
    const LogCase& c = GetParam();
    EXPECT_EQ(SnifferLogText(c.bytes.data(), c.bytes.size(), c.hexMode), c.text);
}

// Hex mode writes upper-case pairs; character mode writes a dot for control bytes, 0x7F and
// 0x80..0x9F, and keeps bytes from 0xA0 up.
INSTANTIATE_TEST_SUITE_P(
    Table, LogTexts,
    ::testing::Values(
        LogCase{"HexUpperCaseOneBlankBetween", true, {0x01, 0xAB}, "01 AB"},
        LogCase{"HexOneByte", true, {0x00}, "00"},
        LogCase{"CharactersDotsForControlAndC1", false, {0x00, 'A', 0x7F, 0x85, 0x0A, 0x9F}, ".A...."},
        LogCase{"CharactersFromA0AsTheyAre", false, {0xA0, 0xE4, 0xFF, 0x20}, "\xA0\xE4\xFF "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SnifferTest, EachChunkIsOneTimedLogLineWithTheArrowOfItsPort)
{
    // Both fake ports run on the one fake clock.
    ScopedFakeClock clock;
    FakePort portA(clock.clock), portB(clock.clock);
    portA.deliver(std::string("AB\r\n", 4));
    EXPECT_EQ(SnifferReadOnce(SnifferSide::A, portA), SnifferRead::Data);
    now.millisecond = 66;
    portB.deliver(std::string("OK\0", 3));
    EXPECT_EQ(SnifferReadOnce(SnifferSide::B, portB), SnifferRead::Data);
    // With nothing pending on the line, a read reports Nothing and writes no log line.
    EXPECT_EQ(SnifferReadOnce(SnifferSide::B, portB), SnifferRead::Nothing);
    // Each read is one line: the time stamp, " -> " for port A or " <- " for port B, the bytes in
    // character mode, then CR LF; the CR, LF and zero bytes become dots.
    EXPECT_EQ(log(), "09:08:07,065 -> AB..\r\n09:08:07,066 <- OK.\r\n");

    // Starting a run in hex mode switches the log text to hexadecimal pairs; the time is still the
    // 66 ms set above.
    BeginSnifferRun(true);
    portA.deliver(std::vector<uint8_t>{0x01, 0xAB});
    SnifferReadOnce(SnifferSide::A, portA);
    const std::string text = log();
    EXPECT_EQ(text.substr(text.rfind("09:")), "09:08:07,066 -> 01 AB\r\n");
    EXPECT_TRUE(TakeSnifferOutput().logProblem.empty());
}

TEST_F(SnifferTest, OneReadTakesWhatFitsTheRestWaits)
{
    ScopedFakeClock clock;
    FakePort port(clock.clock);
    // 9000 bytes are more than one read takes, so the first read leaves 9000 - kSnifferReadChunk
    // waiting on the line.
    port.deliver(std::vector<uint8_t>(9000, 'x'));
    EXPECT_EQ(SnifferReadOnce(SnifferSide::A, port), SnifferRead::Data);
    EXPECT_EQ(port.pendingInput(), 9000 - kSnifferReadChunk);
    // The second read takes the rest, so both reads together show that 9000 fits in two chunks,
    // giving two log lines.
    EXPECT_EQ(SnifferReadOnce(SnifferSide::A, port), SnifferRead::Data);
    EXPECT_EQ(port.pendingInput(), 0u);
    const std::string text = log();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'x'), 9000);

    // A line whose state cannot be queried reports Lost.
    port.failQueueState = true;
    EXPECT_EQ(SnifferReadOnce(SnifferSide::A, port), SnifferRead::Lost);
}

TEST_F(SnifferTest, ClearStartsANewLineAndDropsWhatWasNotShown)
{
    chunk(SnifferSide::A, counting(5));
    // Clear drops the 5 queued bytes and starts a fresh line, so the 20 bytes from B below make
    // exactly one whole line.
    ClearSnifferLines();
    EXPECT_TRUE(TakeSnifferOutput().pieces.empty());
    chunk(SnifferSide::B, counting(20));
    const SnifferOutput out = TakeSnifferOutput();
    ASSERT_EQ(out.pieces.size(), 1u);
    EXPECT_EQ(out.pieces[0].chars, "ABCDEFGHIJKLMNOPQRST\n");
    // The log keeps what Clear took off the panes.
    const std::string text = log();
    // Two log lines: the 5 bytes Clear took off the panes, then the 20.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

// The newest n lines of a pane's text; an unfinished last line counts as one.
std::string newestLines(const std::string& text, size_t n)
{
    // Walks back from the end; a line feed that is the last character is not counted, so an
    // unfinished last line counts as one. For "a\nb\nc" and n = 2 it returns "b\nc", and a text
    // with fewer lines comes back whole.
    size_t lines = 0;
    for (size_t i = text.size(); i-- > 0;)
        if (text[i] == '\n' && i + 1 < text.size() && ++lines == n) return text.substr(i + 1);
    return text;
}

// Every byte the day's log has for each port, in order.
std::pair<std::string, std::string> loggedBytes(const std::string& log)
{
    std::pair<std::string, std::string> sides;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // getline splits only at '\n', so the CR of each CR LF is cut off here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The stamp takes 12 characters and the arrow 4, so data starts at offset 16; a shorter
        // line carries no data.
        if (line.size() < 16) continue;
        (line.compare(12, 4, " -> ") == 0 ? sides.first : sides.second) += line.substr(16);
    }
    return sides;
}

// Hours of traffic in short: both ports in turns, in chunks of odd sizes, until the panes
// have had 37 lines more than they keep and 7 bytes of a line still coming; port A sends
// capitals, port B small letters. Drained as often as the window's timer does, or only
// at the end as when a message box held the window: either way the panes keep the newest
// lines, the oldest dropped whole, and the day's log has every byte.
class LongTraffic : public SnifferTest, public ::testing::WithParamInterface<int> {};

TEST_P(LongTraffic, PanesKeepTheNewestLinesTheLogEveryByte)
{
    // 0 means the queue is drained only once, at the end.
    const int drainEvery = GetParam();
    PaneText hex, chars;
    bool dropped = false;
    auto drain = [&] {
        const SnifferOutput out = TakeSnifferOutput();
        // The queue held more than the panes keep: they start afresh with what it has.
        if (out.dropped) {
            hex.clear();
            chars.clear();
            dropped = true;
        }
        for (const auto& p : out.pieces) {
            hex.append(p.side, p.hex);
            chars.append(p.side, p.chars);
        }
    };
    std::string allHex, allChars, sentA, sentB;
    int lineCount = 0;
    // 37 lines more than the panes keep, plus 7 bytes of a line not yet ended.
    const size_t total = (kSnifferPaneLines + 37) * kSnifferLineBytes + 7;
    for (size_t sent = 0, turn = 0; sent < total; ++turn) {
        const SnifferSide side = turn % 2 ? SnifferSide::B : SnifferSide::A;
        // Chunk sizes cycle from 3 to 47 bytes, and the last one is cut to what remains; turn 0
        // sends 3 bytes of A, turn 1 sends 4 bytes of B.
        const size_t n = std::min<size_t>(3 + turn % 45, total - sent);
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<uint8_t>((side == SnifferSide::A ? 'A' : 'a') + (sent + i) % 26);
        sent += n;
        (side == SnifferSide::A ? sentA : sentB).append(bytes.begin(), bytes.end());
        // A separate lineCount fed through the same splitter builds the full texts that the panes
        // would show if they kept every line.
        for (const auto& p : SnifferPanePieces(side, bytes.data(), bytes.size(), lineCount)) {
            allHex += p.hex;
            allChars += p.chars;
        }
        chunk(side, bytes);
        if (drainEvery > 0 && turn % drainEvery == 0) drain();
    }
    drain();
    // Only the single late drain finds more queued than the panes keep.
    EXPECT_EQ(dropped, drainEvery == 0);
    EXPECT_EQ(chars.lineCount(), kSnifferPaneLines);
    // Compared whole without printing them: the texts are 200 KB.
    const std::string shown = chars.plain();
    // The 7 trailing bytes leave the last line without a line feed, so the count of line feeds
    // plus one equals the lines kept.
    EXPECT_EQ(static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1, kSnifferPaneLines);
    EXPECT_TRUE(shown == newestLines(allChars, kSnifferPaneLines)) << "character pane: not the newest lines";
    EXPECT_TRUE(hex.plain() == newestLines(allHex, kSnifferPaneLines))
        << "hexadecimal pane: not the newest lines";
    size_t wrongColour = 0;
    // Each character of a run must match its run's port: upper case only in A's runs.
    for (const auto& run : chars.runs())
        for (char c : run.text)
            if (c != '\n' &&
                (std::isupper(static_cast<unsigned char>(c)) != 0) != (run.side == SnifferSide::A))
                ++wrongColour;
    EXPECT_EQ(wrongColour, 0u);
    // Splitting the log by arrow must give back exactly the bytes each port sent.
    const auto [loggedA, loggedB] = loggedBytes(log());
    EXPECT_TRUE(loggedA == sentA) << loggedA.size() << " of " << sentA.size() << " bytes of port A logged";
    EXPECT_TRUE(loggedB == sentB) << loggedB.size() << " of " << sentB.size() << " bytes of port B logged";
}

// Drained every 8 turns, or only at the end.
INSTANTIATE_TEST_SUITE_P(Drained, LongTraffic, ::testing::Values(8, 0),
                         [](const auto& p) { return std::string(p.param ? "Often" : "OnlyAtTheEnd"); });

struct KeepCase {
    const char* name;
    size_t maxLines;
    std::vector<std::pair<SnifferSide, std::string>> appended;
    std::vector<std::pair<SnifferSide, std::string>> kept; // runs of one colour
};
void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneKeeps : public ::testing::TestWithParam<KeepCase> {};

// A pane of a few lines: the oldest lines go whole, with every colour in them; a line
// still coming counts, the empty place after a line feed does not.
TEST_P(PaneKeeps, ItsNewestLinesWhole)
{
    const KeepCase& c = GetParam();
    // A pane that keeps at most maxLines lines.
    PaneText pane(c.maxLines);
    for (const auto& [side, text] : c.appended)
        pane.append(side, text);
    std::vector<std::pair<SnifferSide, std::string>> runs;
    std::string plain;
    for (const auto& r : pane.runs()) {
        runs.emplace_back(r.side, r.text);
        plain += r.text;
    }
    EXPECT_EQ(runs, c.kept);
    // plain() must be the runs' texts joined in order.
    EXPECT_EQ(pane.plain(), plain);
    EXPECT_LE(pane.lineCount(), c.maxLines);
}

// Short names for the table below.
constexpr auto A = SnifferSide::A;
constexpr auto B = SnifferSide::B;
INSTANTIATE_TEST_SUITE_P(
    Table, PaneKeeps,
    ::testing::Values(
        KeepCase{"FewerThanTheLimit",
                 3,
                 {{A, "ab\n"}, {B, "cd\n"}, {A, "e"}},
                 {{A, "ab\n"}, {B, "cd\n"}, {A, "e"}}},
        KeepCase{"LineFeedStartsNoLine", 2, {{A, "ab\n"}, {A, "cd\n"}}, {{A, "ab\ncd\n"}}},
        KeepCase{"UnfinishedLineCounts", 2, {{A, "ab\n"}, {A, "cd\n"}, {B, "e"}}, {{A, "cd\n"}, {B, "e"}}},
        KeepCase{"OldestGoesWithBothColours",
                 2,
                 {{A, "a"}, {B, "b\n"}, {A, "cc\n"}, {B, "dd\n"}},
                 {{A, "cc\n"}, {B, "dd\n"}}},
        KeepCase{"KeptLineKeepsItsColours",
                 2,
                 {{A, "xx\n"}, {A, "y"}, {B, "z\n"}, {A, "w"}},
                 {{A, "y"}, {B, "z\n"}, {A, "w"}}},
        KeepCase{"ManyLinesInOneText", 2, {{B, "1\n2\n3\n4"}}, {{B, "3\n4"}}},
        KeepCase{"OneLine", 1, {{A, "ab\n"}, {B, "c"}, {A, "d"}}, {{B, "c"}, {A, "d"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// The log stays open between chunks; a chunk of a new day, or for another folder, still
// goes to its own file, and the file before keeps what it had.
TEST_F(SnifferTest, LogFollowsTheDayAndTheFolder)
{
    // A chunk on 2025-05-04 goes to 20250504.LOG; the next, after the date moves to 2025-05-05,
    // goes to 20250505.LOG.
    chunk(SnifferSide::A, counting(2));
    now = LocalTime{2025, 5, 5, 0, 0, 1, 2};
    chunk(SnifferSide::B, counting(3));
    const fs::path other = folder / "other";
    fs::create_directories(other);
    // After the folder changes, the same day's chunk goes to the new folder's file, and the file
    // in the old folder keeps its one line.
    SetSnifferLogFolder(other.string());
    chunk(SnifferSide::A, counting(1));
    EXPECT_EQ(log(), "09:08:07,065 -> AB\r\n");
    EXPECT_EQ(fileBytes(folder / "20250505.LOG"), "00:00:01,002 <- ABC\r\n");
    EXPECT_EQ(fileBytes(other / "20250505.LOG"), "00:00:01,002 -> A\r\n");
}

TEST_F(SnifferTest, LogThatCannotBeWrittenIsSaidInTheQueue)
{
    // The folder does not exist and is not created: the chunk still reaches the panes, but the
    // queue carries a message about the log.
    SetSnifferLogFolder((folder / "missing").string());
    chunk(SnifferSide::A, counting(3));
    const SnifferOutput out = TakeSnifferOutput();
    EXPECT_EQ(out.logProblem, "Cannot write to 20250504.LOG, the traffic is not logged");
    EXPECT_EQ(out.pieces.size(), 1u);
    // Once the folder is writable again, the message is gone from the next output.
    SetSnifferLogFolder(folder.string());
    chunk(SnifferSide::A, counting(3));
    EXPECT_TRUE(TakeSnifferOutput().logProblem.empty());
}

struct EscapeCase {
    const char* name;
    std::string text;
    std::string rtf;
};
void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RtfEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RtfEscapes, KeepTheTextReadable)
{
    // Backslash and braces get a backslash; a line feed becomes \par with CR LF; the control bytes
    // and bytes above 0x7F in the table become \' and two lower-case hex digits.
    EXPECT_EQ(RtfEscape(GetParam().text), GetParam().rtf);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RtfEscapes,
    ::testing::Values(EscapeCase{"Plain", "41 4A", "41 4A"}, EscapeCase{"Specials", "\\{}", "\\\\\\{\\}"},
                      EscapeCase{"LineFeedEndsParagraph", "A\nB", "A\\par\r\nB"},
                      EscapeCase{"HighBytesAsHex", "\xE4\xA0\xFF", "\\'e4\\'a0\\'ff"},
                      EscapeCase{"ControlBytesAsHex", std::string("\0\r\x7F", 3), "\\'00\\'0d\\'7f"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SnifferTest, ExportNamesTakeHexAndAsciiBehindTheBaseName)
{
    using Names = std::pair<std::string, std::string>;
    // The suffix goes before the extension of the file name only; a dot in a directory name or a
    // second dot in the name moves nothing.
    EXPECT_EQ(SnifferExportPaths("/tmp/x/trace.rtf"),
              (Names{"/tmp/x/trace_HEX.rtf", "/tmp/x/trace_ASCII.rtf"}));
    EXPECT_EQ(SnifferExportPaths("trace"), (Names{"trace_HEX", "trace_ASCII"}));
    EXPECT_EQ(SnifferExportPaths("/a.b/log.1.rtf"), (Names{"/a.b/log.1_HEX.rtf", "/a.b/log.1_ASCII.rtf"}));
}

// The panes of a short exchange: the host's request on A, the board's reply on B.
void fillPanes(PaneText& hex, PaneText& chars)
{
    // One lineCount is shared, so the board's reply continues the host's line; 3 + 35 + 2 bytes
    // fill exactly two lines of 20.
    int lineCount = 0;
    // The reply holds braces, a backslash, bytes above 0x7F and a zero byte, so every escape in
    // the export gets exercised.
    const std::vector<std::pair<SnifferSide, std::vector<uint8_t>>> chunks{
        {SnifferSide::A, bytesOf(std::string("FF\0", 3))},
        {SnifferSide::B, bytesOf(std::string("FF04.10 - 12.03.2019 {Braces} \\ \xE4\xFC\0", 35))},
        {SnifferSide::A, bytesOf("F9")}};
    for (const auto& [side, bytes] : chunks)
        for (const auto& piece : SnifferPanePieces(side, bytes.data(), bytes.size(), lineCount)) {
            hex.append(piece.side, piece.hex);
            chars.append(piece.side, piece.chars);
        }
}

TEST_F(SnifferTest, SavedPanesReadBackByUnrtfWithTheirTextsAndColours)
{
    // The check needs the external unrtf tool and is skipped without it.
    if (!UnrtfInstalled()) GTEST_SKIP() << "unrtf is not installed (scripts/install-deps.sh installs it)";
    PaneText hex, chars;
    fillPanes(hex, chars);
    RecordingFileChooser chooser;
    chooser.answer = (folder / "trace.rtf").string();
    // The chosen name itself is never written; the panes go to the _HEX and _ASCII files beside
    // it.
    ASSERT_TRUE(SaveSnifferPanes(hex, chars));
    EXPECT_EQ(chooser.asked.at(0).title, "Save as a rtf file (*.rtf)");
    EXPECT_EQ(chooser.asked.at(0).filterName, "rtf file (*.rtf)");
    EXPECT_EQ(chooser.asked.at(0).defaultSuffix, "rtf");
    EXPECT_FALSE(fs::exists(folder / "trace.rtf"));

    for (const auto& [file, pane] : {std::pair<const char*, const PaneText*>{"trace_HEX.rtf", &hex},
                                     std::pair<const char*, const PaneText*>{"trace_ASCII.rtf", &chars}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(UnrtfText((folder / file).string()), pane->plain());
    }
    // Colours: each run of the hexadecimal pane in its port's colour, in order.
    const std::string html = RunUnrtf("--html", (folder / "trace_HEX.rtf").string());
    // Each font tag gives a colour and its text; <br> becomes a line feed and every other tag is
    // stripped, so the text compares with the pane's runs.
    const std::regex font("<font color=\"(#[0-9a-f]{6})\">((?:.|\\n)*?)</font>");
    std::vector<std::pair<std::string, std::string>> got;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), font); it != std::sregex_iterator(); ++it) {
        std::string inner = std::regex_replace((*it)[2].str(), std::regex("<br>\\n?"), "\n");
        inner = std::regex_replace(inner, std::regex("<[^>]*>"), "");
        got.emplace_back((*it)[1].str(), inner);
    }
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& run : hex.runs())
        expected.emplace_back(run.side == SnifferSide::A ? "#ff0000" : "#0000ff", run.text);
    EXPECT_EQ(got, expected) << html;
    EXPECT_NE(html.find("Courier New"), std::string::npos);
    EXPECT_NE(html.find("background:#ffffff"), std::string::npos);
}

TEST_F(SnifferTest, SaveCancelledOrRefusedByTheDisk)
{
    PaneText hex, chars;
    fillPanes(hex, chars);
    RecordingFileChooser chooser;
    // A chooser with no answer counts as a cancel: false is returned and no message is shown.
    EXPECT_FALSE(SaveSnifferPanes(hex, chars));
    EXPECT_TRUE(prompt.shown.empty());

    chooser.answer = (folder / "missing" / "trace.rtf").string();
    // With the folder missing, the message names the _HEX file, the first one written.
    EXPECT_FALSE(SaveSnifferPanes(hex, chars));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot create File: " +
                                                       (folder / "missing" / "trace_HEX.rtf").string()});
}

TEST(SnifferSetup, PortNumberIsWhatFollowsTheFirstThreeCharacters)
{
    // Only digits after the first three characters count; nothing, a letter or "0" gives 0, and a
    // trailing blank is ignored.
    const std::pair<const char*, int> rows[] = {{"COM3", 3}, {"COM12", 12}, {"COM", 0},  {"", 0},
                                                {"COMx", 0}, {"COM0", 0},   {"COM7 ", 7}};
    for (const auto& [text, number] : rows)
        EXPECT_EQ(SnifferPortNumber(text), number) << text;
}

// Two simulated ports, COM3 and COM7, in a ports folder of their own.
class SnifferStartTest : public SnifferTest {
protected:
    void SetUp() override
    {
        SnifferTest::SetUp();
        // Simulated boards answer as COM3 and COM7 in the ports folder.
        ASSERT_TRUE(boardA.start(ports.path(), 3));
        ASSERT_TRUE(boardB.start(ports.path(), 7));
        // Every other port the set-up probes is there but no serial line.
        for (unsigned n = 1; n <= kSnifferProbedPorts; ++n)
            if (n != 3 && n != 7)
                fs::create_symlink("/dev/null", fs::path(ports.path()) / ("COM" + std::to_string(n)));
    }
    SnifferSetupValues values(const char* a, const char* b) const
    {
        // Parity and stop bits are indices into their lists and are written to COM.CFG as given.
        SnifferSetupValues v;
        v.portA = a;
        v.portB = b;
        v.baud = "19200";
        v.dataBits = "7";
        v.parity = 2;
        v.stopBits = 2;
        return v;
    }
    TempPortsFolder ports;
    SimBoard boardA, boardB;
};

TEST_F(SnifferStartTest, ProbeFillsThePresentEntriesOfTheFirst32Ports)
{
    // A stale entry for port 5 must be cleared by the probe, since that port is no serial line.
    g_PortPresent[5] = 1;
    EXPECT_EQ(ProbeSnifferPorts(), (std::vector<unsigned>{3, 7}));
    for (unsigned n = 1; n <= 32; ++n)
        EXPECT_EQ(g_PortPresent[n], n == 3 || n == 7 ? 1 : 0) << n;
}

TEST_F(SnifferStartTest, StartWithBothPortsRunsTheWindowOnBothAndClosesThem)
{
    bool bothOpen = false, hex = false;
    SnifferSetupValues v = values("COM3", "COM7");
    v.hexMode = true;
    // The run callback sees both lines open; once StartSnifferRun returns, both handles are
    // released.
    const SnifferStart result = StartSnifferRun(v, [&](bool hexMode) {
        bothOpen = g_ComHandle && g_ComHandle2;
        hex = hexMode;
    });
    EXPECT_EQ(result, SnifferStart::Ran);
    EXPECT_TRUE(bothOpen);
    EXPECT_TRUE(hex);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    // The settings are written to COM.CFG in the working folder before the run.
    const std::string cfg = fileBytes("COM.CFG");
    for (const char* line : {"SnifferPort1=3\r\n", "SnifferPort2=7\r\n", "SnifferBaud=19200\r\n",
                             "SnifferData=7\r\n", "SnifferParity=2\r\n", "SnifferStop=2\r\n"})
        EXPECT_NE(cfg.find(line), std::string::npos) << line;
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SnifferStartTest, StartWithoutPortBOnlySaves)
{
    bool ran = false;
    // With port B empty, nothing runs; the settings are saved with port B as 0.
    EXPECT_EQ(StartSnifferRun(values("COM3", ""), [&](bool) { ran = true; }), SnifferStart::Saved);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_NE(fileBytes("COM.CFG").find("SnifferPort1=3\r\nSnifferPort2=0\r\n"), std::string::npos);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SnifferStartTest, PortThatDoesNotOpenIsSaidAndNothingStaysOpen)
{
    bool ran = false;
    auto run = [&](bool) { ran = true; };
    // COM4 is the /dev/null link, so it does not open as a serial line.
    EXPECT_EQ(StartSnifferRun(values("COM4", "COM7"), run), SnifferStart::PortAFailed);
    EXPECT_EQ(StartSnifferRun(values("COM3", "COM4"), run), SnifferStart::PortBFailed);
    // Port A was closed again: it opens for the next run.
    EXPECT_EQ(StartSnifferRun(values("COM3", "COM3"), run), SnifferStart::PortBFailed);
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Cannot open com port A", "Cannot open com port B",
                                                        "Cannot open com port B"}));
    for (const auto& shown : prompt.shown)
        EXPECT_EQ(shown.icon, MsgIcon::Error);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    // A working pair still runs after the failures, so none of them left a port open.
    EXPECT_EQ(StartSnifferRun(values("COM3", "COM7"), run), SnifferStart::Ran);
}

TEST_F(SnifferStartTest, FieldsFromAndToTheSettings)
{
    // Port A, port B, then baud, data bits, parity and stop bits; 7 and 9 match no list entry.
    g_SnifferSettings = {3, 0, {4800, 6, 7, 9}};
    const SnifferSetupValues shown = SnifferSetupFromSettings();
    EXPECT_EQ(shown.portA, "COM3");
    EXPECT_EQ(shown.portB, "COM0");
    EXPECT_EQ(shown.baud, "4800");
    EXPECT_EQ(shown.dataBits, "6");
    EXPECT_EQ(shown.parity, 0); // no such entry: the first one
    EXPECT_EQ(shown.stopBits, 0);

    SnifferSetupValues typed = values("COM3", "COM7");
    typed.baud = "abc";
    // A baud that is no positive integer is refused before anything is saved, and the settings
    // keep 4800.
    EXPECT_EQ(StartSnifferRun(typed, {}), SnifferStart::Refused);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Enter a positive integer."});
    EXPECT_FALSE(fs::exists("COM.CFG"));
    EXPECT_EQ(g_SnifferSettings.line.baud, 4800u);
}

} // namespace
