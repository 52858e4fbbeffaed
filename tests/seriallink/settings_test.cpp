/*
 * Tests reading and writing of the COM.CFG settings file. LoadComSettings applies each key=value
 * line to process-wide settings globals, ComSettingsText renders those globals in the file's form
 * (a [COM-CFG] header and CRLF lines), and SaveComSettings writes that text to a path. Because the
 * settings are shared globals, the fixture resets them before and after each test and gives each
 * test a fresh temporary folder. A RecordingPrompt collects the messages the code would show, so
 * tests can check that loading asks nothing and that a failed save reports itself.
 */
#include "recordingprompt.h"
#include "settings.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the file's bytes unchanged, CR included; a file that cannot be opened yields an empty
// string.
std::string readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and writes in binary mode, so line ends stay exactly as given.
void writeBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SettingsFile : public ::testing::Test {
protected:
    // Settings are reset before the folder is made, so a test begins from defaults even if an
    // earlier test left changes.
    void SetUp() override
    {
        ResetSharedState();
        ResetComSettings();
        std::string pattern = (fs::temp_directory_path() / "quorvel-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates a unique folder, so the pattern must be
        // a writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        cfg = (dir / "COM.CFG").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        // Some tests make the folder read-only; write permission is restored first, since
        // otherwise its entries could not be removed. The error_code overloads keep cleanup from
        // throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        ResetSharedState();
        ResetComSettings();
    }
    // Loads a file of these bytes.
    bool load(const std::string& bytes)
    {
        // Writes the bytes to cfg and returns what LoadComSettings reports for them.
        writeBytes(cfg, bytes);
        return LoadComSettings(cfg);
    }

    fs::path dir;
    std::string cfg;
    RecordingPrompt prompt; // a settings file never asks anything, but a failed save says so
};

// The values of the golden file.
void setGoldenValues()
{
    // Values chosen so the saved text matches com_golden.cfg byte for byte.
    g_CurrentPort = 3;
    g_ReplyTimeout = 2.5;
    g_LineSettings = {19200, 7, 2, 1};
    g_PrintDelay = 12.25;
    g_BusMode = 1;
    g_BusAddress = 7;
    g_BusPrefixAC = 1;
    // Indices are zero-based while keys are one-based: index 2 is read from RS232Command3.
    g_RS232Commands[0] = "FF";
    g_RS232Commands[1] = "AB=CD";
    g_RS232Commands[2] = "SETCOM=1";
    // A byte above 0x7F, which must be written unchanged.
    g_RS232Commands[6] = "E3\xE4";
    g_RS232Commands[16] = "35";
    // portA, portB, and the sniffer's line settings.
    g_SnifferSettings = {4, 5, {38400, 8, 0, 0}};
    g_FlashC165 = {"C:\\fw\\board.hex", 6};
    g_FlashXC800 = {"/home/tech/xc800.hex", 8, 1, 57600};
    g_LastSaveDir = "sheets";
}

TEST_F(SettingsFile, WriterBytesMatchTheGoldenFile)
{
    setGoldenValues();
    // The saved bytes must equal the golden file exactly, line ends included.
    ASSERT_TRUE(SaveComSettings(cfg));
    const std::string golden = readBytes(QUORVEL_TEST_DATA "/com_golden.cfg");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(readBytes(cfg), golden);
    EXPECT_TRUE(prompt.shown.empty());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Every one of the forty keys reads back to the value that was written, texts with "=",
// a key's name, cp1252 bytes and texts that fill their fields included.
TEST_F(SettingsFile, EveryKeyReadsBackWhole)
{
    TempPortsFolder ports;
    // COM9 links to a target that does not exist, so port 9 can be selected but probes absent.
    fs::create_symlink(dir / "nothing-here", fs::path(ports.path()) / "COM9");
    setGoldenValues();
    g_CurrentPort = 9;
    g_ReplyTimeout = 0.125;
    g_PrintDelay = 3.0;
    g_BusMode = 0;
    g_BusAddress = 9;
    for (int i = 0; i < kRS232CommandCount; ++i)
        g_RS232Commands[i] = "C" + std::to_string(i + 1) + "=x";
    // A value that looks like a COM line must not select a port.
    g_RS232Commands[3] = "COM=5";
    // 255 characters fill a command field; longer text is cut to this length.
    g_RS232Commands[4] = std::string(255, 'L');
    // Key text, bytes above 0x7F and a trailing blank must all survive unchanged.
    g_RS232Commands[5] = "PortBaud=1200 \xC4\xD6\xDC ";
    g_SnifferSettings = {99, 1, {115200, 5, 1, 2}};
    g_FlashXC800.baud = -1;
    // 259 characters fill a path field.
    g_LastSaveDir = std::string(259, 'P');
    const std::string written = ComSettingsText();
    ASSERT_TRUE(SaveComSettings(cfg));

    ResetComSettings();
    // The reset must change the text, so an equal text after the load proves the load restored it.
    ASSERT_NE(ComSettingsText(), written);
    ASSERT_TRUE(LoadComSettings(cfg));
    EXPECT_EQ(ComSettingsText(), written);
    EXPECT_EQ(g_CurrentPort, 9);
    EXPECT_EQ(g_PortPresent[9], 0);
    EXPECT_DOUBLE_EQ(g_ReplyTimeout, 0.125);
    EXPECT_EQ(g_BusAddress, 9u);
    EXPECT_EQ(g_BusPrefixAC, 1); // the addressing flags are applied
    EXPECT_EQ(g_RS232Commands[3], "COM=5");
    EXPECT_EQ(g_RS232Commands[4], std::string(255, 'L'));
    EXPECT_EQ(g_RS232Commands[5], "PortBaud=1200 \xC4\xD6\xDC ");
    EXPECT_EQ(g_LineSettings.baud, 19200u);
    EXPECT_EQ(g_SnifferSettings.portA, 99);
    EXPECT_EQ(g_FlashXC800.baud, -1);
    EXPECT_EQ(g_LastSaveDir.size(), 259u);
}

TEST_F(SettingsFile, NumbersAreCLocaleUnderACommaLocale)
{
    // Saves the current C locale name so it can be restored afterwards.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not generated";
    // Both the C and the C++ global locales are switched, so parsing is tested against a comma
    // decimal separator either way.
    std::locale::global(std::locale("de_DE.UTF-8"));
    ASSERT_TRUE(load("[COM-CFG]\r\nPortTimeout=2.5\r\nPrintDelay=0.75\r\nPortBaud=19200\r\n"));
    const double timeout = g_ReplyTimeout;
    const double delay = g_PrintDelay;
    const std::string text = ComSettingsText();
    // Both locales are restored before the checks, so later tests run under the previous locale.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_DOUBLE_EQ(timeout, 2.5);
    EXPECT_DOUBLE_EQ(delay, 0.75);
    // Numbers are written with six decimals and a dot.
    EXPECT_NE(text.find("\r\nPortTimeout=2.500000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nPrintDelay=0.750000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nPortBaud=19200\r\n"), std::string::npos);
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::function<void()> check;
};

// Files a technician may find in the working directory: each reads without harm, and
// every line that holds a key is applied on its own.
TEST_F(SettingsFile, OddFilesReadWithoutHarm)
{
    TempPortsFolder ports;
    // (i*151+7) mod 256 runs through all 256 byte values in every 256 steps, since 151 is odd, so
    // the 2048 bytes include zeros, CRs and LFs.
    std::string binary = "[COM-CFG]\r\n";
    for (int i = 0; i < 2048; ++i)
        binary.push_back(static_cast<char>((i * 151 + 7) & 0xFF));
    // The leading LF makes sure PortBaud starts a line of its own after the noise.
    binary += "\nPortBaud=4800\r\n";
    const std::vector<FileCase> cases{
        {"header only: defaults", "[COM-CFG]\r\n",
         [] {
             // A header alone must give exactly the text a fresh reset gives.
             const std::string now = ComSettingsText();
             ResetComSettings();
             EXPECT_EQ(now, ComSettingsText());
         }},
        {"truncated in a line", "[COM-CFG]\r\nPortData=7\r\nRS232Command2=abc",
         [] {
             EXPECT_EQ(g_LineSettings.dataBits, 7);
             EXPECT_EQ(g_RS232Commands[1], "abc");
         }},
        {"truncated after CR", "[COM-CFG]\r\nStoragePath=out\r", [] { EXPECT_EQ(g_LastSaveDir, "out"); }},
        {"binary noise, then a line", binary, [] { EXPECT_EQ(g_LineSettings.baud, 4800u); }},
        {"overlong line stays one line",
         "RS232Command5=" + std::string(100000, 'x') + "PortData=5\nPortData=6\n",
         [] {
             EXPECT_EQ(g_RS232Commands[4], std::string(255, 'x'));
             EXPECT_EQ(g_LineSettings.dataBits, 6);
         }},
        {"LF line ends, any order, last wins", "ModulAddress=3\nPortParity=1\nModulAddress=4\n",
         [] {
             EXPECT_EQ(g_BusAddress, 4u);
             EXPECT_EQ(g_LineSettings.parity, 1);
         }},
        {"key is the text before the first =",
         "RS232Command3=SETCOM=1\nX=RS232Command12=AB\nRS232Command12=AB=CD\n PortBaud=1200\nportbaud=1200\n",
         [] {
             EXPECT_EQ(g_RS232Commands[2], "SETCOM=1");
             EXPECT_EQ(g_RS232Commands[11], "AB=CD");
             EXPECT_EQ(g_CurrentPort, 0);
             EXPECT_EQ(g_LineSettings.baud, 9600u);
         }},
        {"addressing flags are applied", "EnableModulAddress=1\nEnableVesko=1\nModulAddress=7\n",
         [] {
             EXPECT_EQ(g_BusMode, 1);
             EXPECT_EQ(g_BusPrefixAC, 1);
             EXPECT_EQ(g_BusAddress, 7u);
         }},
        {"numbers: blanks, sign, trailing text, no digits",
         "PortBaud=  +19200baud\nSnifferBaud=-300\nPortData=x8\nPortTimeout= 2.5e1s\nPrintDelay=.5\n",
         [] {
             EXPECT_EQ(g_LineSettings.baud, 19200u);
             EXPECT_EQ(g_SnifferSettings.line.baud, static_cast<uint32_t>(-300));
             EXPECT_EQ(g_LineSettings.dataBits, 0);
             EXPECT_DOUBLE_EQ(g_ReplyTimeout, 25.0);
             EXPECT_DOUBLE_EQ(g_PrintDelay, 0.5);
         }},
        {"ports outside 1 to 99 are none",
         "COM=100\nSnifferPort1=-2\nSnifferPort2=356\nFlashPort=99\nFlashPort2=0\n",
         [] {
             EXPECT_EQ(g_CurrentPort, 0);
             EXPECT_EQ(g_SnifferSettings.portA, 0);
             EXPECT_EQ(g_SnifferSettings.portB, 0);
             EXPECT_EQ(g_FlashC165.port, 99);
             EXPECT_EQ(g_FlashXC800.port, 0);
         }},
        {"COM=261 is not port 5", "COM=261\n", [] { EXPECT_EQ(g_CurrentPort, 0); }},
        {"addresses outside 0 to 9 are 0", "ModulAddress=65541\n", [] { EXPECT_EQ(g_BusAddress, 0u); }},
        {"negative address is 0", "ModulAddress=-1\n", [] { EXPECT_EQ(g_BusAddress, 0u); }},
        {"no number is 0", "PortTimeout=inf\nPrintDelay=nan\n",
         [] {
             EXPECT_EQ(g_ReplyTimeout, 0.0);
             EXPECT_EQ(g_PrintDelay, 0.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file is read from defaults, so its checks see only what that file set.
        ResetComSettings();
        ASSERT_TRUE(load(c.bytes));
        c.check();
        // Whatever was read is written back in the file's form.
        const std::string text = ComSettingsText();
        EXPECT_EQ(text.rfind("[COM-CFG]\r\n", 0), 0u);
        // One line feed for the header and one for each of the forty keys.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
    }
    EXPECT_TRUE(prompt.shown.empty());
}

struct SpoiledCase {
    const char* name;
    std::string bytes;
    bool readOnly;                       // no write bit, as a technician protects a file
    std::function<void()> check;         // the settings after reading
    std::vector<std::string> savedLines; // lines the saved file holds (ignored when read-only)
};

// Files spoiled by hand or by a tool: what is read stays within what the program can
// hold, the saved file is sound again, and a file that may not be written is not.
TEST_F(SettingsFile, SpoiledFilesAreReadSoundlyAndSavedOnlyWhenWritable)
{
    // 1 << 20 gives a line of 1048576 characters.
    const std::string longCommand = std::string(1 << 20, 'c'); // a 1 MB line
    const std::vector<SpoiledCase> cases{
        {"read-only file is left alone",
         "PortBaud=4800\r\n",
         true,
         [] { EXPECT_EQ(g_LineSettings.baud, 4800u); },
         {}},
        {"overlong command and paths are cut to their fields",
         "RS232Command3=" + longCommand + "\r\nFirmwareFile=" + std::string(400, 'f') + "\r\nStoragePath=" +
             std::string(260, 'p') + "\r\nFirmwareFile2=" + std::string(259, 'g') + "\r\n",
         false,
         [] {
             // Commands are cut to 255 characters and paths to 259.
             EXPECT_EQ(g_RS232Commands[2], std::string(255, 'c'));
             EXPECT_EQ(g_FlashC165.firmwareFile, std::string(259, 'f'));
             EXPECT_EQ(g_LastSaveDir, std::string(259, 'p'));
             EXPECT_EQ(g_FlashXC800.firmwareFile, std::string(259, 'g'));
         },
         {"RS232Command3=" + std::string(255, 'c'), "FirmwareFile=" + std::string(259, 'f')}},
        {"exponents are read as written",
         "PortTimeout=1e12\r\nPrintDelay=2.5E-1\r\n",
         false,
         [] {
             EXPECT_EQ(g_ReplyTimeout, 1e12);
             EXPECT_EQ(g_PrintDelay, 0.25);
         },
         {"PortTimeout=1000000000000.000000", "PrintDelay=0.250000"}},
        {"numbers no field holds keep the defaults",
         "PortTimeout=1e400\r\nPrintDelay=-1e999\r\nPortBaud=99999999999\r\nPortData=300\r\n"
         "SnifferBaud=-3000000000\r\nPortBaud2=99999999999999999999999\r\n",
         false,
         [] {
             EXPECT_EQ(g_ReplyTimeout, 15.0);
             EXPECT_EQ(g_PrintDelay, 1.0);
             EXPECT_EQ(g_LineSettings.baud, 9600u);
             EXPECT_EQ(g_LineSettings.dataBits, 8);
             EXPECT_EQ(g_SnifferSettings.line.baud, 9600u);
             EXPECT_EQ(g_FlashXC800.baud, 115200);
         },
         {"PortTimeout=15.000000", "PortBaud=9600", "PortData=8"}},
        {"addressing flags: any number but 0 is on",
         "EnableModulAddress=7\r\nEnableVesko=256\r\nModulAddress=3\r\n",
         false,
         [] {
             EXPECT_EQ(g_BusMode, 1);
             EXPECT_EQ(g_BusPrefixAC, 1);
         },
         {"EnableModulAddress=1", "EnableVesko=1"}},
        {"addressing flags: only 0 is off",
         "EnableModulAddress=-1\r\nEnableVesko=0\r\n",
         false,
         [] {
             EXPECT_EQ(g_BusMode, 1);
             EXPECT_EQ(g_BusPrefixAC, 0);
         },
         {"EnableModulAddress=1", "EnableVesko=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the messages so each case checks only its own.
        prompt.shown.clear();
        const std::string bytes = "[COM-CFG]\r\n" + c.bytes;
        writeBytes(cfg, bytes);
        if (c.readOnly)
            fs::permissions(cfg, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_TRUE(LoadComSettings(cfg));
        c.check();
        // Changes a value so a save that went through would alter the file's bytes.
        g_RS232Commands[16] = "changed"; // so that a save would show

        const bool saved = SaveComSettings(cfg);
        // A save must never leave a second file beside cfg.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        if (c.readOnly) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(readBytes(cfg), bytes);
            EXPECT_EQ(fs::status(cfg).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            // Exactly one message, naming the file.
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write the settings file " + cfg});
        } else {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(prompt.shown.empty());
            const std::string file = readBytes(cfg);
            // Only the cut fields are saved, so a 1 MB input yields a file under 4096 bytes.
            EXPECT_LT(file.size(), 4096u);
            for (const auto& line : c.savedLines)
                EXPECT_NE(file.find("\r\n" + line + "\r\n"), std::string::npos) << line;
        }
        // Removes the file and resets the settings, so each case starts over.
        fs::remove(cfg);
        ResetComSettings();
    }
}

// A replaced file keeps the permissions the technician gave it.
TEST_F(SettingsFile, SaveKeepsTheFilePermissions)
{
    writeBytes(cfg, "[COM-CFG]\r\n");
    fs::permissions(cfg, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(SaveComSettings(cfg));
    // Owner read and write only, as set before the save.
    EXPECT_EQ(fs::status(cfg).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(readBytes(cfg).find("PortBaud=9600"), std::string::npos);
}

TEST_F(SettingsFile, MissingFileLeavesDefaults)
{
    g_LineSettings.baud = 1200;
    g_RS232Commands[0] = "x";
    // A missing file returns false, and the settings still end at their defaults: the baud goes
    // back to 9600 and command 1 is cleared.
    EXPECT_FALSE(LoadComSettings((dir / "none.cfg").string()));
    EXPECT_EQ(g_LineSettings.baud, 9600u);
    EXPECT_TRUE(g_RS232Commands[0].empty());
}

TEST_F(SettingsFile, PortLineSelectsAndProbesUnlessTheCommandLineChoseOne)
{
    TempPortsFolder ports;
    SimBoard board;
    // The board takes port 5, while COM6 links to nothing.
    ASSERT_TRUE(board.start(ports.path(), 5));
    fs::create_symlink(dir / "nothing-here", fs::path(ports.path()) / "COM6");

    ASSERT_TRUE(load("[COM-CFG]\r\nCOM=5\r\n"));
    EXPECT_EQ(g_CurrentPort, 5);
    // Reading a COM line also probes that port and records whether it is present.
    EXPECT_EQ(g_PortPresent[5], 1);

    ASSERT_TRUE(load("[COM-CFG]\r\nCOM=6\r\n"));
    EXPECT_EQ(g_CurrentPort, 6); // stays selected; the port guard refuses it
    EXPECT_EQ(g_PortPresent[6], 0);

    g_CurrentPort = 3;
    g_PortFromCommandLine = 1;
    // With the port chosen on the command line, the COM line is ignored but every other key is
    // still applied.
    ASSERT_TRUE(load("[COM-CFG]\r\nCOM=5\r\nPortBaud=2400\r\n"));
    EXPECT_EQ(g_CurrentPort, 3);
    EXPECT_EQ(g_LineSettings.baud, 2400u);
    ResetComSettings();
    // Resetting the settings also keeps the port chosen on the command line.
    EXPECT_EQ(g_CurrentPort, 3);
}

// A save that cannot complete says so, returns false and leaves the old file as it was.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile)
{
    const std::string old = "[COM-CFG]\r\nPortBaud=4800\r\n";
    writeBytes(cfg, old);
    g_LineSettings.baud = 115200;

    // A folder that does not exist.
    EXPECT_FALSE(SaveComSettings((dir / "missing" / "COM.CFG").string()));

    // A write that breaks off half-way (a full disk): the file-size limit stops it, for
    // root as well.
    {
        struct sigaction ignore {
        }, previous{};
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignored,
        // the write fails instead.
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // 64 bytes is less than the saved text, so the write breaks off part-way.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved64 = SaveComSettings(cfg);
        // The limit and the handler are restored before the check, so an early failure cannot
        // leave them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &previous, nullptr);
        EXPECT_FALSE(saved64);
    }
    EXPECT_EQ(readBytes(cfg), old);
    // No half-written temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A folder the program may not write to (root may write anywhere).
    if (geteuid() != 0) {
        // Read and execute without write, so no file can be created or replaced in the folder.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SaveComSettings(cfg));
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(readBytes(cfg), old);
    }

    // At least the missing-folder and size-limit saves must report; a non-root run adds a third
    // message.
    ASSERT_GE(prompt.shown.size(), 2u);
    for (const auto& shown : prompt.shown) {
        EXPECT_NE(shown.text.find("Cannot write the settings file"), std::string::npos);
        EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
    }
    // And once the disk takes it again, the save goes through.
    EXPECT_TRUE(SaveComSettings(cfg));
    // The later save writes the value set above.
    EXPECT_NE(readBytes(cfg).find("PortBaud=115200\r\n"), std::string::npos);
}

} // namespace
