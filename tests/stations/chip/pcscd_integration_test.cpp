// Smart-card access through the real stack: pcsc-lite's client library, a private pcscd
// started by the test with vsmartcard's virtual reader driver, and a virtual card of a
// chosen ATR. The daemon runs in a mount namespace of its own (its socket folder is
// fixed), is stopped by its process id, and where it cannot start the test says why and
// is skipped.
#include "chipstation.h"
#include "chiptest.h"
#include "fakelocalclock.h"
#include "recordingprompt.h"
#include "simboard.h"
#include "smartcard.h"
#include "tempworkdir.h"
#include "vpcdcard.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Path of vpcd's reader driver. start() copies it into the daemon's folder, and it skips the test
// when the file is absent.
const char* const kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";
// Written as the FRIENDLYNAME of the reader entry. The daemon lists the driver's two readers under
// this name with " 00 00" and " 00 01" added, which the first test checks.
const char* const kReaderName = "Quorvel Test PCD";

// Tries to bind a fresh TCP socket on loopback to the port. Success means nothing holds it now.
// The socket is closed at once, so the port is free again for the driver.
bool portFree(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Runs `command -v` through the shell with its output discarded. The program counts as found only
// when the shell exits with status 0.
bool onPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// pcscd with one virtual reader pair ("<name> 00 00" on port, "<name> 00 01" on port+1),
// its socket in a folder of its own.
class PrivatePcscd {
public:
    // A test that fails part-way still has its daemon killed and its folder removed.
    ~PrivatePcscd() { stop(); }

    // Checks the prerequisites in order, then builds the folder, the driver copy, the port pair
    // and the config, forks the daemon and waits for its socket. Every failing step goes through
    // fail(), which also undoes what is already made.
    bool start(std::string* why)
    {
        if (!onPath("pcscd")) return fail(why, "pcscd is not installed (Debian package pcscd)");
        if (!fs::exists(kDriver)) return fail(why, "the virtual reader driver is missing (vsmartcard-vpcd)");
        // Root is needed for the bind mount over /run/pcscd and for creating that folder as its
        // mount point.
        if (geteuid() != 0) return fail(why, "a private pcscd needs root for its own /run/pcscd");
        if (!onPath("unshare")) return fail(why, "unshare is not installed");
        char pattern[] = "/tmp/quorvel-pcscd-XXXXXX";
        if (!mkdtemp(pattern)) return fail(why, "no temporary folder");
        m_dir = pattern;
        fs::create_directories(m_dir + "/conf");
        fs::create_directories(m_dir + "/run");
        std::error_code ec;
        fs::create_directories("/run/pcscd", ec);
        // Its own copy of the driver, so no other reader entry shares its readers.
        const std::string driver = m_dir + "/libifdvpcd-quorvel.so";
        fs::copy_file(kDriver, driver, ec);
        if (ec) return fail(why, "cannot copy the virtual reader driver");
        // The search starts at a pid-derived port in 36000..39999 and steps by 2 below 45000. Both
        // p and p+1 must be free for the reader pair. For example, pid 12345 gives 36000 + 345 =
        // 36345, then 36347, and so on.
        for (uint16_t p = static_cast<uint16_t>(36000 + getpid() % 4000); p < 45000; p += 2)
            if (portFree(p) && portFree(static_cast<uint16_t>(p + 1))) {
                port = p;
                break;
            }
        // The search never picks 0, so 0 here means no pair was free.
        if (!port) return fail(why, "no free pair of ports for the virtual readers");
        std::ofstream conf(m_dir + "/conf/quorvel");
        char hex[16];
        // For example, 36345 becomes "0x8DF9". The same text serves as the DEVICENAME suffix and
        // as the CHANNELID.
        std::snprintf(hex, sizeof hex, "0x%X", port);
        conf << "FRIENDLYNAME \"" << kReaderName << "\"\nDEVICENAME /dev/null:" << hex << "\nLIBPATH "
             << driver << "\nCHANNELID " << hex << "\n";
        conf.close();

        // Runs in a private mount namespace. The temp run folder is bind-mounted over the fixed
        // /run/pcscd, so the daemon's socket lands in m_dir. Neither unshare (without --fork) nor
        // the shell's exec starts a new process, so m_pid is pcscd itself.
        const std::string script =
            "mount --bind " + m_dir + "/run /run/pcscd && exec pcscd -f -c " + m_dir + "/conf";
        const std::string log = m_dir + "/pcscd.log";
        m_pid = fork();
        if (m_pid == 0) {
            // stdout truncates the log and stderr appends to it, so both streams land in one file.
            std::freopen(log.c_str(), "w", stdout);
            std::freopen(log.c_str(), "a", stderr);
            execlp("unshare", "unshare", "--mount", "--propagation", "private", "sh", "-c", script.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only if execlp fails. _exit keeps the child from running the parent's exit
            // handlers.
            _exit(127);
        }
        if (m_pid < 0) return fail(why, "cannot start pcscd");
        // From outside the namespace, the daemon's /run/pcscd/pcscd.comm is found here.
        socket = m_dir + "/run/pcscd.comm";
        // Waits for the socket for up to 200 × 50 ms = 10 s.
        for (int i = 0; i < 200; ++i) {
            struct stat st {};
            if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
                // pcsc-lite's client library reads this variable to find the daemon's socket.
                setenv("PCSCLITE_CSOCK_NAME", socket.c_str(), 1);
                return true;
            }
            int status = 0;
            // The daemon already exited and was reaped. m_pid is cleared so stop() does not signal
            // a stale pid.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // On time-out or an early exit, the first 400 characters of the daemon's output go into
        // the skip reason.
        std::ifstream in(log);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return fail(why, "pcscd did not start: " + output.substr(0, 400));
    }

    // Safe to call repeatedly. It sends SIGTERM, polls for up to 100 × 30 ms = 3 s, and only sends
    // SIGKILL and blocks if the child is still there.
    void stop()
    {
        unsetenv("PCSCLITE_CSOCK_NAME");
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            for (int i = 0; i < 100 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // If the loop already reaped the child, this waitpid returns -1 rather than 0, so no
            // SIGKILL follows.
            if (waitpid(m_pid, nullptr, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
            m_pid = -1;
        }
        if (!m_dir.empty()) {
            std::error_code ec;
            fs::remove_all(m_dir, ec);
            m_dir.clear();
        }
    }

    // First port of the pair, which VpcdCard::insert is given. It stays 0 until start() finds a
    // pair.
    uint16_t port = 0;
    std::string socket;

private:
    // Reports the reason and removes whatever start() had already set up.
    bool fail(std::string* why, const std::string& text)
    {
        *why = text;
        stop();
        return false;
    }
    std::string m_dir;
    pid_t m_pid = -1;
};

// ReadCardAtr renders these bytes as hex pairs, each followed by a space: "3B 02 14 50 ".
const std::vector<uint8_t> kAtr{0x3B, 0x02, 0x14, 0x50};

class RealPcscd : public ::testing::Test {
protected:
    // GTEST_SKIP here leaves SetUp, and the test body does not run.
    void SetUp() override
    {
        std::string why;
        if (!daemon.start(&why)) GTEST_SKIP() << "no private pcscd: " << why;
        ResetSharedState();
        unsetenv("QUORVEL_PCSC_LIBRARY"); // the real libpcsclite.so.1
    }
    // The client library is unloaded while the daemon still runs; the card and daemon go after.
    void TearDown() override
    {
        UnloadSmartCardLibrary();
        card.remove();
        daemon.stop();
        ResetSharedState();
    }
    PrivatePcscd daemon;
    VpcdCard card{kAtr};
    RecordingPrompt prompt;
};

TEST_F(RealPcscd, ReadsTheAtrOfAVirtualCardThroughPcscLite)
{
    ASSERT_EQ(LoadSmartCardLibrary(), 1) << ::testing::PrintToString(prompt.texts());
    // One config entry yields the two readers of the pair.
    ASSERT_EQ(g_SmartCard.readers.size(), 2u);
    EXPECT_EQ(g_SmartCard.readers[0], std::string(kReaderName) + " 00 00");

    card.insert(daemon.port);
    std::string text;
    // kAnyReader lets the read pick a reader. On success it is set to the index found.
    uint8_t index = kAnyReader;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 1) << ::testing::PrintToString(prompt.texts());
    EXPECT_EQ(text, "3B 02 14 50 ");
    EXPECT_EQ(index, 0);

    // Taken out, and put back one second into the next read's window: still found.
    card.remove();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The card comes back 1 s into a read whose window is 2000 ms.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        card.insert(daemon.port);
    });
    // This time the first reader is asked for by index.
    index = 0;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 1) << ::testing::PrintToString(prompt.texts());
    // Joined before the checks, so the thread never outlives card.
    later.join();
    EXPECT_EQ(text, "3B 02 14 50 ");
    EXPECT_TRUE(prompt.shown.empty()) << ::testing::PrintToString(prompt.texts());
}

TEST_F(RealPcscd, SearchesTheContactPositionEndToEnd)
{
    TempWorkDir dir;
    TempPortsFolder folder;
    SimBoard board;
    ChipStationSim station(&board);
    ASSERT_TRUE(board.start(folder.path(), 7));
    g_ReplyTimeout = 1.0;
    ASSERT_TRUE(OpenComPort(7, &g_ComHandle, 9600, 8, 0, 0));
    // The contacted chip is the virtual card in the first virtual reader.
    station.onCardContact = [this](int, bool in, const std::vector<uint8_t>&) {
        if (in)
            card.insert(daemon.port);
        else
            card.remove();
    };
    // The expected log covers offsets 90 to 110 around the offset 100. Only 90 lies outside this
    // window.
    station.setContactWindow(91, 130);
    ChipTest test;
    test.startUp();
    test.values.chipSide = ChipOnFrontSide;
    test.values.contactOffset = 100;
    test.searchContactPosition();
    std::string expected = "Offset 90: failed\r\n";
    for (int o = 91; o <= 110; ++o)
        expected += "Offset " + std::to_string(o) + ": ok\r\n";
    EXPECT_EQ(FileText("Chipposition.log"), expected);
    EXPECT_TRUE(prompt.shown.empty()) << ::testing::PrintToString(prompt.texts());
    CloseComPort(g_ComHandle);
    board.stop();
}

} // namespace
