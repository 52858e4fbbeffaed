// The RS232 command line without its window: escapes and terminations as they reach the
// wire, the reply list put together from chunks, and the day's Reply.LOG.
#include "commandline.h"
#include "datedlog.h"
#include "fakeport.h"
#include "globals.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytesOf(std::string_view s)
{
    return {s.begin(), s.end()};
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The main line as the main frame opened it, a fixed date for the log, a folder of its own.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_CurrentPort = 5;
        port = std::make_shared<FakePort>(clock.clock);
        g_ComHandle = port;
        folder = fs::path(::testing::TempDir()) / ("quorvel-cmdline-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        setLocalTimeSource([] { return LocalTime{2025, 5, 4, 12, 34, 56, 789}; });
        engine = std::make_unique<CommandLine>(folder.string());
    }
    void TearDown() override
    {
        setLocalTimeSource({});
        fs::remove_all(folder);
        ResetSharedState();
    }
    std::string replyLog() const { return fileBytes(folder / "20250504 Reply.LOG"); }
    std::vector<std::string> entries() const
    {
        return {engine->replies().entries().begin(), engine->replies().entries().end()};
    }

    ScopedFakeClock clock;
    RecordingPrompt prompt;
    std::shared_ptr<FakePort> port;
    fs::path folder;
    std::unique_ptr<CommandLine> engine;
};

struct EscapeCase {
    const char* name;
    std::string text;
    std::vector<uint8_t> bytes;
};
void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Escapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, ConvertToBytes)
{
    EXPECT_EQ(ConvertEscapes(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Escapes,
    ::testing::Values(
        EscapeCase{"TwoEscapes", "\\x41\\x42", {0x41, 0x42}}, EscapeCase{"LowerCaseDigits", "\\xff", {0xFF}},
        EscapeCase{"UpperCaseDigits", "\\xFF", {0xFF}},
        EscapeCase{"ZeroByteInside", "FF\\x00Z", {'F', 'F', 0x00, 'Z'}},
        // Other characters give the low four bits of their code (less 7 from 0x3A).
        EscapeCase{"NotHexDigits", "\\xZZ", {0x33}}, EscapeCase{"DigitAndLetterG", "\\x4g", {0x40}},
        EscapeCase{"HighByteCharacter",
                   "\\x\xC4"
                   "0",
                   {0x40}},
        // Too short to be an escape: sent as typed.
        EscapeCase{"OneDigitOnly", "A\\x4", bytesOf("A\\x4")},
        EscapeCase{"BackslashXAtEnd", "\\x", bytesOf("\\x")},
        EscapeCase{"CapitalX", "\\X41", bytesOf("\\X41")},
        EscapeCase{"PlainBackslash", "a\\b", bytesOf("a\\b")},
        // The scan goes on behind an escape, and a backslash before one stays.
        EscapeCase{"BackslashBeforeEscape", "\\\\x41", {'\\', 'A'}},
        EscapeCase{"EscapeMakesBackslash", "\\x5Cx41", {'\\', 'x', '4', '1'}}, EscapeCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

struct SendCase {
    const char* name;
    std::string text;
    bool fixed; // SEND FF / SEND 35: no escape conversion
    int termination;
    std::vector<uint8_t> wire;
};
void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class Sends : public CommandLineTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(Sends, WriteTheBytesInOneWrite)
{
    const SendCase& c = GetParam();
    const auto result =
        c.fixed ? engine->sendFixed(c.text.c_str(), c.termination) : engine->sendText(c.text, c.termination);
    EXPECT_EQ(result, CommandLine::SendResult::Sent);
    EXPECT_EQ(port->written(), c.wire);
    EXPECT_LE(port->writes.size(), 1u);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(port->purges, 0); // what had arrived is read, not thrown away
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sends,
    ::testing::Values(SendCase{"EscapesWithNul", "\\x41\\x42", false, TERMINATION_NUL, {0x41, 0x42, 0x00}},
                      SendCase{"StxEtx", "AB", false, TERMINATION_STX_ETX, {0x02, 0x41, 0x42, 0x03}},
                      SendCase{"CrLf", "AB", false, TERMINATION_CRLF, {0x41, 0x42, 0x0D, 0x0A}},
                      SendCase{"NoTermination", "AB", false, TERMINATION_NONE, {0x41, 0x42}},
                      SendCase{"EmptyLineCrLf", "", false, TERMINATION_CRLF, {0x0D, 0x0A}},
                      SendCase{"EmptyLineNothing", "", false, TERMINATION_NONE, {}},
                      SendCase{"Send35CrLf", "35", true, TERMINATION_CRLF, bytesOf("35\r\n")},
                      SendCase{"SendFFNul", "FF", true, TERMINATION_NUL, {'F', 'F', 0x00}},
                      SendCase{"SendFFStxEtx", "FF", true, TERMINATION_STX_ETX, {0x02, 'F', 'F', 0x03}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CommandLineTest, LongestTextGoesOutLongerIsRefusedBeforeAnythingIsSent)
{
    const std::string longest(kMaxCommandText, 'A');
    EXPECT_EQ(engine->sendText(longest, TERMINATION_STX_ETX), CommandLine::SendResult::Sent);
    EXPECT_EQ(port->written().size(), kMaxCommandText + 2);

    port->writes.clear();
    EXPECT_EQ(engine->sendText(longest + "B", TERMINATION_NUL), CommandLine::SendResult::Refused);
    EXPECT_TRUE(port->writes.empty());
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_NE(prompt.texts()[0].find("254"), std::string::npos) << prompt.texts()[0];
    EXPECT_EQ(g_Busy, 0);
}

TEST_F(CommandLineTest, RefusedWhileBusyAndWriteFailureSaid)
{
    g_Busy = 1;
    EXPECT_EQ(engine->sendText("FF", TERMINATION_NUL), CommandLine::SendResult::Refused);
    EXPECT_EQ(engine->sendFixed("35", TERMINATION_NUL), CommandLine::SendResult::Refused);
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Wait until function is finished",
                                                        "Wait until function is finished"}));
    EXPECT_EQ(g_Busy, 1);

    g_Busy = 0;
    prompt.shown.clear();
    port->failWrite = true;
    EXPECT_EQ(engine->sendText("FF", TERMINATION_NUL), CommandLine::SendResult::WriteFailed);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write to COM"});
    EXPECT_EQ(g_Busy, 0);
}

TEST_F(CommandLineTest, SendFirstTakesWhatHasArrivedIntoListAndLog)
{
    SetStatusText("old");
    port->deliver(std::string("late\n"));
    engine->sendText("FF", TERMINATION_NUL);
    EXPECT_EQ(entries(), std::vector<std::string>{"late"});
    EXPECT_EQ(replyLog(), "late\n");
    EXPECT_EQ(statusLine().text(), "");
}

// A board that never stops talking: every read finds more behind it.
class StreamingPort : public FakePort {
public:
    using FakePort::FakePort;
    long read(uint8_t* data, size_t max) override
    {
        const long n = FakePort::read(data, max);
        if (n > 0 && streamed < kMost) {
            deliver(std::string(64, 'Y'));
            streamed += 64;
        }
        return n;
    }
    // Stops at last, so that a send that reads until the line is quiet ends too.
    static constexpr size_t kMost = 1 << 20;
    size_t streamed = 0;
};

// SEND takes what had arrived when it was pressed, however much keeps coming; the rest
// is the next ticks'.
TEST_F(CommandLineTest, SendTakesWhatHadArrivedWhileTheBoardStreamsOn)
{
    auto streaming = std::make_shared<StreamingPort>(clock.clock);
    g_ComHandle = streaming;
    const std::string arrived = std::string(700, 'X');
    streaming->deliver(arrived);
    EXPECT_EQ(engine->sendFixed("FF", TERMINATION_NUL), CommandLine::SendResult::Sent);
    EXPECT_EQ(streaming->written(), (std::vector<uint8_t>{'F', 'F', 0x00}));
    EXPECT_TRUE(replyLog() == arrived) << replyLog().size() << " bytes read before the write";
    EXPECT_EQ(g_Busy, 0);
    // The stream goes on into the log through the ticks.
    EXPECT_TRUE(engine->OnTimer());
    EXPECT_EQ(replyLog().size(), arrived.size() + 128);
}

struct ReassemblyCase {
    const char* name;
    std::vector<std::string> chunks; // one per tick
    std::vector<std::string> entries;
    bool lastUnfinished;
};
void PrintTo(const ReassemblyCase& c, std::ostream* os)
{
    *os << c.name;
}

// The view a list widget would show, kept by the mirror's edits.
class VectorView : public ReplyListView {
public:
    void removeFirst() override { shown.erase(shown.begin()); }
    void replaceLast(const std::string& text) override { shown.back() = text; }
    void append(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class Reassembly : public CommandLineTest, public ::testing::WithParamInterface<ReassemblyCase> {};

TEST_P(Reassembly, LinesFromChunks)
{
    const ReassemblyCase& c = GetParam();
    VectorView view;
    ReplyListMirror mirror;
    for (const auto& chunk : c.chunks) {
        port->deliver(chunk);
        engine->OnTimer();
        mirror.sync(engine->replies(), view);
        EXPECT_EQ(view.shown, entries()) << "after chunk " << ::testing::PrintToString(chunk);
    }
    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(engine->replies().lastUnfinished(), c.lastUnfinished);
}

INSTANTIATE_TEST_SUITE_P(Table, Reassembly,
                         ::testing::Values(
                             // CR shows as a dot, LF ends the line.
                             ReassemblyCase{"CrLfLine", {"OK\r\n"}, {"OK."}, false},
                             ReassemblyCase{"LineAcrossTwoTicks", {"AB", "C\n"}, {"ABC"}, false},
                             ReassemblyCase{"UnfinishedGrows", {"AB", "CD"}, {"ABCD"}, true},
                             ReassemblyCase{"TwoEndsMakeAnEmptyEntry", {"A\n\n"}, {"A", ""}, false},
                             ReassemblyCase{"ZeroEtxLfEndLines",
                                            {std::string("A\0B\x03"
                                                         "C\nD",
                                                         7)},
                                            {"A", "B", "C", "D"},
                                            true},
                             ReassemblyCase{"ControlBytesAsDots",
                                            {std::string("\x01\x1F\x7F\x80\xFF", 5)},
                                            {"..\x7F\x80\xFF"},
                                            true},
                             ReassemblyCase{"LineKeeps511Characters",
                                            {std::string(300, 'a'), std::string(300, 'b') + "\nc"},
                                            {std::string(300, 'a') + std::string(211, 'b'), "c"},
                                            true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CommandLineTest, OneTickTakesAtMost511BytesAndLogsThemRaw)
{
    std::string reply;
    for (int i = 0; i < 600; ++i)
        reply.push_back(static_cast<char>(i % 256));
    port->deliver(reply);
    EXPECT_TRUE(engine->OnTimer());
    EXPECT_EQ(port->pendingInput(), 600u - CommandLine::kReadChunk);
    EXPECT_EQ(replyLog(), reply.substr(0, CommandLine::kReadChunk));
    EXPECT_TRUE(engine->OnTimer());
    EXPECT_FALSE(engine->OnTimer());
    // Every byte as it came, zero bytes, CR and LF included, one append per tick.
    EXPECT_EQ(replyLog(), reply);

    // Appended, also by the next run of the dialog; Clear leaves the log alone.
    engine->clear();
    EXPECT_TRUE(engine->replies().entries().empty());
    CommandLine next(folder.string());
    port->deliver(std::string("\r\n"));
    next.OnTimer();
    EXPECT_EQ(replyLog(), reply + "\r\n");
}

// The log stays open while the command line runs; what comes on a new day still goes to
// that day's file, and the day before keeps what it had.
TEST_F(CommandLineTest, ReplyLogFollowsTheDay)
{
    LocalTime now{2025, 5, 4, 23, 59, 59, 990};
    setLocalTimeSource([&now] { return now; });
    port->deliver(std::string("late\n"));
    engine->OnTimer();
    now = LocalTime{2025, 5, 5, 0, 0, 0, 5};
    port->deliver(std::string("early\r\n"));
    engine->OnTimer();
    EXPECT_EQ(replyLog(), "late\n");
    EXPECT_EQ(fileBytes(folder / "20250505 Reply.LOG"), "early\r\n");
}

TEST_F(CommandLineTest, LogThatCannotBeWrittenIsSaidAndTheListGoesOn)
{
    CommandLine homeless((folder / "missing").string());
    port->deliver(std::string("OK\n"));
    homeless.OnTimer();
    EXPECT_EQ(homeless.logProblem(), "Cannot write to 20250504 Reply.LOG, the replies are not logged");
    EXPECT_EQ(homeless.replies().entries().front(), "OK");
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(CommandLineTest, VanishedLineIsSaidOnceAndNoLongerRead)
{
    port->failQueueState = true;
    port->failWrite = true;
    EXPECT_FALSE(engine->OnTimer());
    EXPECT_FALSE(engine->OnTimer());
    EXPECT_TRUE(engine->lineLost());
    engine->sendText("FF", TERMINATION_NUL);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Connection to COM-Port COM5 lost"});
    EXPECT_EQ(g_Busy, 0);
}

// Edits a list widget would get.
class CountingView : public VectorView {
public:
    void removeFirst() override
    {
        ++edits;
        VectorView::removeFirst();
    }
    void replaceLast(const std::string& text) override
    {
        ++edits;
        VectorView::replaceLast(text);
    }
    void append(const std::string& text) override
    {
        ++edits;
        VectorView::append(text);
    }
    int edits = 0;
};

// A board that streams without a line end: once its line holds 511 characters, what
// follows goes to the log only, and the list widget is left alone.
TEST_F(CommandLineTest, LineAtItsLongestLeavesTheViewAlone)
{
    CountingView view;
    ReplyListMirror mirror;
    port->deliver(std::string(ReplyList::kMaxLine + 10, 'X'));
    while (engine->OnTimer()) {
    }
    mirror.sync(engine->replies(), view);
    ASSERT_EQ(view.shown, std::vector<std::string>{std::string(ReplyList::kMaxLine, 'X')});
    view.edits = 0;
    for (int tick = 0; tick < 5; ++tick) {
        port->deliver(std::string(10, 'X'));
        EXPECT_TRUE(engine->OnTimer());
        mirror.sync(engine->replies(), view);
    }
    EXPECT_EQ(view.edits, 0);
    EXPECT_EQ(replyLog().size(), ReplyList::kMaxLine + 60);
    // A line end starts the next line.
    port->deliver(std::string("\nOK"));
    engine->OnTimer();
    mirror.sync(engine->replies(), view);
    EXPECT_EQ(view.shown, (std::vector<std::string>{std::string(ReplyList::kMaxLine, 'X'), "OK"}));
}

TEST_F(CommandLineTest, ListKeepsTheNewestLines)
{
    VectorView view;
    ReplyListMirror mirror;
    port->deliver(std::string("first\n"));
    engine->OnTimer();
    mirror.sync(engine->replies(), view);
    std::string many;
    for (size_t i = 0; i < ReplyList::kMaxEntries; ++i)
        many += std::to_string(i) + "\n";
    for (size_t at = 0; at < many.size(); at += CommandLine::kReadChunk) {
        port->deliver(many.substr(at, CommandLine::kReadChunk));
        engine->OnTimer();
    }
    mirror.sync(engine->replies(), view);
    ASSERT_EQ(entries().size(), ReplyList::kMaxEntries);
    EXPECT_EQ(entries().front(), "0");
    EXPECT_EQ(entries().back(), std::to_string(ReplyList::kMaxEntries - 1));
    EXPECT_EQ(view.shown, entries());
    // The log lost nothing.
    EXPECT_EQ(replyLog(), "first\n" + many);
}

} // namespace
