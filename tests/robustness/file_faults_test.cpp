// Files the program writes, when the disk will not take them: a write that breaks off
// half-way (a full disk) is reported and leaves the previous file as it was, with no
// half-written file or temporary left behind.
#include "fakeport.h"
#include "recordingfilechooser.h"
#include "recordingprompt.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

#include "adccheck.h"
#include "commandline.h"
#include "datedlog.h"
#include "editormodel.h"
#include "globalv3.h"
#include "parametersheet.h"
#include "sniffercore.h"
#include "sniffersave.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// While it lives, files of this process cannot grow beyond `bytes` (for root as well):
// the write that crosses the limit fails as on a full disk.
class DiskFull {
public:
    explicit DiskFull(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_signal);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit small = m_limit;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit m_limit{};
    struct sigaction m_signal {};
};

class FileFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        dir = fs::path(::testing::TempDir()) / ("robust-files-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
        ResetSharedState();
    }
    size_t entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
    RecordingPrompt prompt;
};

// A settings file that is a folder: the program starts with the defaults (reading it
// must not throw out of the main window's constructor), and a save says it cannot
// replace it and leaves the folder alone.
TEST_F(FileFaults, SettingsFileThatIsAFolder)
{
    const fs::path cfg = dir / "COM.CFG";
    fs::create_directories(cfg / "inside");
    g_ReplyTimeout = 3.0;
    EXPECT_NO_THROW(LoadComSettings(cfg.string()));
    EXPECT_EQ(g_ReplyTimeout, 15.0); // the defaults stand
    EXPECT_FALSE(SaveComSettings(cfg.string()));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].text.find("Cannot write the settings file"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(cfg / "inside"));
    EXPECT_EQ(entries(), 1u);
}

// A parameter sheet whose disk fills up: "Cannot create File: ...", the old sheet whole.
TEST_F(FileFaults, ParameterSheetOnAFullDiskKeepsTheOldSheet)
{
    const std::string path = (dir / "sheet.TXT").string();
    RecordingFileChooser chooser;
    chooser.answer = path;
    const std::string old = "the sheet saved before\r\n";
    writeBytes(path, old);

    ParameterEditorModel model(GlobalV3Description());
    model.setReleaseText("04.10 - 12.03.2019 Inputmodul");
    ASSERT_GT(ParameterSheetText(model).size(), 64u);
    bool saved = true;
    {
        DiskFull full(64);
        saved = SaveParameterFile(model);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot create File: " + path});
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(entries(), 1u); // no temporary left
}

class NoTimer : public PollTimer {
public:
    void kill() override {}
    void arm(int) override {}
};

// The analogue log on a device that takes nothing (a full disk): the window says the
// values are not logged, the values are still shown, and no box interrupts the polling.
TEST_F(FileFaults, AdcLogOnAFullDeviceIsReportedInTheWindow)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    g_ComHandle = port;
    g_ReplyTimeout = 1.0;
    NoTimer timer;
    AdcCheck check(timer, false);
    check.setLogPath("/dev/full");
    check.start();
    port->deliver(std::string("05001,002,003,042") + std::string(1, '\0'));
    EXPECT_EQ(check.OnTimer(), PollFrame::Tick::Record);
    EXPECT_EQ(check.values()[3], 42);
    EXPECT_EQ(check.logProblem().rfind("Cannot write to /dev/full", 0), 0u) << check.logProblem();
    EXPECT_TRUE(prompt.shown.empty());

    // The next record that can be logged clears the report.
    const fs::path log = dir / "ADC.CSV";
    check.setLogPath(log.string());
    port->deliver(std::string("05001,002,003,043") + std::string(1, '\0'));
    EXPECT_EQ(check.OnTimer(), PollFrame::Tick::Record);
    EXPECT_EQ(check.logProblem(), "");
    EXPECT_EQ(readBytes(log), "001;002;003;043\r\n");
}

// A log that fills the disk half-way through a line: the report comes, and the lines
// before it stay whole.
TEST_F(FileFaults, AdcLogThatFillsTheDiskKeepsEarlierLines)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    g_ComHandle = port;
    NoTimer timer;
    AdcCheck check(timer, false);
    const fs::path log = dir / "ADC.CSV";
    check.setLogPath(log.string());
    check.start();
    {
        DiskFull full(25); // one line of 17 bytes fits, the second does not
        for (const char* v : {"001", "002"}) {
            port->deliver(std::string("05000,000,000,") + v + std::string(1, '\0'));
            EXPECT_EQ(check.OnTimer(), PollFrame::Tick::Record);
        }
    }
    EXPECT_EQ(check.values()[3], 2);
    EXPECT_NE(check.logProblem(), "");
    EXPECT_EQ(readBytes(log).substr(0, 17), "000;000;000;001\r\n");
}

// The day's logs of the command line and the sniffer on a disk that takes nothing: the
// window says what is not logged (no box per chunk), the list and the panes go on, and
// the next write that succeeds clears the report.
TEST_F(FileFaults, DiagnosticsLogsOnAFullDiskAreSaidInTheWindow)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    g_ComHandle = port;
    setLocalTimeSource([] { return LocalTime{2025, 5, 4, 1, 2, 3, 4}; });
    ResetSnifferState();
    SetSnifferLogFolder(dir.string());
    CommandLine terminal(dir.string());
    {
        DiskFull full(1);
        port->deliver(std::string("OK\n"));
        EXPECT_TRUE(terminal.OnTimer());
        SnifferTakeChunk(SnifferSide::A, reinterpret_cast<const uint8_t*>("AB"), 2);
    }
    EXPECT_EQ(terminal.logProblem(), "Cannot write to 20250504 Reply.LOG, the replies are not logged");
    EXPECT_EQ(terminal.replies().entries().front(), "OK");
    SnifferOutput out = TakeSnifferOutput();
    EXPECT_EQ(out.logProblem, "Cannot write to 20250504.LOG, the traffic is not logged");
    EXPECT_EQ(out.pieces.size(), 1u);
    EXPECT_TRUE(prompt.shown.empty());

    port->deliver(std::string("again\n"));
    terminal.OnTimer();
    SnifferTakeChunk(SnifferSide::B, reinterpret_cast<const uint8_t*>("CD"), 2);
    EXPECT_EQ(terminal.logProblem(), "");
    EXPECT_EQ(TakeSnifferOutput().logProblem, "");
    const std::string log = readBytes(dir / "20250504.LOG");
    const std::string last = "01:02:03,004 <- CD\r\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    ResetSnifferState();
    setLocalTimeSource({});
}

// The sniffer's RTF export on a full disk: "Cannot create File: ...", the files saved
// before stay whole and no temporary is left.
TEST_F(FileFaults, SnifferExportOnAFullDiskKeepsTheOldFiles)
{
    RecordingFileChooser chooser;
    chooser.answer = (dir / "trace.rtf").string();
    const std::string old = "{\\rtf1 saved before}";
    writeBytes(dir / "trace_HEX.rtf", old);
    PaneText hex, chars;
    hex.append(SnifferSide::A, "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54\n");
    chars.append(SnifferSide::A, "ABCDEFGHIJKLMNOPQRST\n");
    bool saved = true;
    {
        DiskFull full(64);
        saved = SaveSnifferPanes(hex, chars);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{"Cannot create File: " + (dir / "trace_HEX.rtf").string()});
    EXPECT_EQ(readBytes(dir / "trace_HEX.rtf"), old);
    EXPECT_EQ(entries(), 1u);
}

} // namespace
