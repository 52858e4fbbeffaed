// The sniffer's reader threads on real pseudo-terminal pairs: two devices talking through
// ports A and B, a window that drains and clears while they read, closes right after data
// and at once after the start, a port that vanishes. `make test-tsan` runs these under
// ThreadSanitizer.
#include "globals.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "settings.h"
#include "sniffercore.h"
#include "snifferline.h"
#include "sniffersetup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr unsigned kPortA = 3;
constexpr unsigned kPortB = 4;

std::string shown(const std::vector<uint8_t>& bytes)
{
    std::string s;
    for (uint8_t b : bytes)
        s.push_back(SnifferShownChar(b));
    return s;
}

std::string withoutLineFeeds(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    return s;
}

// What a window would have shown: everything drained, per port and as the panes read.
struct Drained {
    std::string hexPane, charPane;
    std::string charsA, charsB;
    bool lostA = false, lostB = false;
    void take(const SnifferOutput& out)
    {
        for (const auto& p : out.pieces) {
            hexPane += p.hex;
            charPane += p.chars;
            (p.side == SnifferSide::A ? charsA : charsB) += withoutLineFeeds(p.chars);
        }
        lostA = lostA || out.lostA;
        lostB = lostB || out.lostB;
    }
};

// A window's timer on a thread of its own: drains every few milliseconds.
class Drainer {
public:
    Drainer()
        : m_thread([this] {
              while (m_running) {
                  const SnifferOutput out = TakeSnifferOutput();
                  {
                      std::lock_guard lock(m_mutex);
                      m_drained.take(out);
                  }
                  std::this_thread::sleep_for(2ms);
              }
          })
    {
    }
    ~Drainer() { stop(); }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
        m_drained.take(TakeSnifferOutput());
    }
    Drained drained()
    {
        std::lock_guard lock(m_mutex);
        return m_drained;
    }
    // Waits until pred holds for what has been drained.
    bool waitFor(const std::function<bool(const Drained&)>& pred, std::chrono::milliseconds limit = 5s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (pred(drained())) return true;
            std::this_thread::sleep_for(5ms);
        }
        return pred(drained());
    }

private:
    std::atomic<bool> m_running{true};
    std::mutex m_mutex;
    Drained m_drained;
    std::thread m_thread;
};

class SnifferThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        ResetComSettings();
        ResetSnifferState();
        previous = fs::current_path();
        folder = fs::path(::testing::TempDir()) / ("quorvel-sniffer-threads-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        ASSERT_TRUE(line.start(ports.path(), kPortA, kPortB));
        line.device().setReleaseText("04.10 - 12.03.2019 Inputmodul Simulated");
    }
    void TearDown() override
    {
        StopSnifferThreads();
        CloseComPort(g_ComHandle2);
        CloseComPort(g_ComHandle);
        line.stop();
        ResetSnifferState();
        fs::current_path(previous);
        fs::remove_all(folder);
        ResetComSettings();
        ResetSharedState();
    }
    void openBoth()
    {
        ASSERT_TRUE(OpenComPort(kPortA, &g_ComHandle, 9600, 8, 0, 0));
        ASSERT_TRUE(OpenComPort(kPortB, &g_ComHandle2, 9600, 8, 0, 0));
    }
    // The bytes of one port in the day's log so far ("->" port A, "<-" port B).
    size_t loggedBytes(const std::string& arrow) const
    {
        const std::regex logLine(R"(\d\d:\d\d:\d\d,\d\d\d (->|<-) (.*)\r)");
        std::istringstream log(todaysLog());
        std::string text;
        size_t bytes = 0;
        while (std::getline(log, text)) {
            std::smatch m;
            if (std::regex_match(text, m, logLine) && m[1] == arrow) bytes += m[2].length();
        }
        return bytes;
    }
    std::string todaysLog() const
    {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".LOG") {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
        return {};
    }

    fs::path previous, folder;
    TempPortsFolder ports;
    SnifferLine line;
    RecordingPrompt prompt;
};

// The whole road: Start opens COM3 and COM4 by number, the window's threads watch a host
// and a board talk, the window drains meanwhile, and OK stops the threads before the
// ports close.
TEST_F(SnifferThreads, TwoDevicesTalkingEndToEnd)
{
    SnifferSetupValues v;
    v.portA = "COM3";
    v.portB = "COM4";
    v.baud = "9600";
    v.dataBits = "8";
    Drained seen;
    bool stoppedBeforeClose = false;
    const SnifferStart result = StartSnifferRun(v, [&](bool hexMode) {
        BeginSnifferRun(hexMode);
        StartSnifferThreads(g_ComHandle, g_ComHandle2);
        Drainer window;
        for (const char* request : {"FF", "F9", "FA", "FF"})
            line.exchange(SimBoard::nulReply(request));
        const std::string host = shown(line.hostSent());
        const std::string device = shown(line.deviceSent());
        EXPECT_TRUE(window.waitFor([&](const Drained& d) { return d.charsA == host && d.charsB == device; }))
            << window.drained().charsA << " / " << window.drained().charsB;
        StopSnifferThreads();
        stoppedBeforeClose = !SnifferThreadsRunning() && g_ComHandle && g_ComHandle2;
        window.stop();
        seen = window.drained();
    });
    ASSERT_EQ(result, SnifferStart::Ran);
    EXPECT_TRUE(stoppedBeforeClose);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_TRUE(prompt.shown.empty());

    // Both panes break after every 20th byte, whatever its port.
    std::istringstream hexLines(seen.hexPane), charLines(seen.charPane);
    std::string hexLine, charLine;
    size_t lines = 0;
    while (std::getline(charLines, charLine)) {
        ASSERT_TRUE(std::getline(hexLines, hexLine));
        const bool full = !charLines.eof() || seen.charPane.back() == '\n';
        if (full) {
            EXPECT_EQ(charLine.size(), 20u) << charLine;
            EXPECT_EQ(hexLine.size(), 59u) << hexLine;
        }
        ++lines;
    }
    EXPECT_GT(lines, 3u);
    EXPECT_EQ(seen.charsB.substr(0, 14), "FF04.10 - 12.0");

    // One log line per chunk, the host's with "->", the board's with "<-"; together they
    // hold every byte in order.
    const std::regex logLine(R"((\d\d):(\d\d):(\d\d),(\d\d\d) (->|<-) (.*)\r)");
    std::istringstream log(todaysLog());
    std::string text, fromA, fromB;
    while (std::getline(log, text)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, logLine)) << text;
        (m[5] == "->" ? fromA : fromB) += m[6].str();
    }
    EXPECT_EQ(fromA, shown(line.hostSent()));
    EXPECT_EQ(fromB, shown(line.deviceSent()));
}

TEST_F(SnifferThreads, CloseAtOnceAfterTheStartEndsBothThreads)
{
    openBoth();
    for (int i = 0; i < 20; ++i) {
        BeginSnifferRun(false);
        StartSnifferThreads(g_ComHandle, g_ComHandle2);
        StopSnifferThreads();
        std::lock_guard lock(g_SnifferLock);
        ASSERT_EQ(g_SnifferAliveA, 0);
        ASSERT_EQ(g_SnifferAliveB, 0);
        ASSERT_EQ(g_SnifferRunA, 0);
        ASSERT_EQ(g_SnifferRunB, 0);
    }
}

TEST_F(SnifferThreads, CloseRightAfterDataWaitsForTheChunkInHand)
{
    openBoth();
    BeginSnifferRun(true);
    StartSnifferThreads(g_ComHandle, g_ComHandle2);
    line.tapA().send(std::vector<uint8_t>(3000, 0x5A));
    line.tapB().send(std::vector<uint8_t>(3000, 0xA5));
    std::this_thread::sleep_for(1ms);
    StopSnifferThreads();
    EXPECT_FALSE(SnifferThreadsRunning());
    Drained d;
    d.take(TakeSnifferOutput());
    // Nothing comes after the close; what was shown was logged, chunk by chunk.
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(TakeSnifferOutput().pieces.empty());
    const std::string log = todaysLog();
    auto pairs = [&log](const char* hex) {
        size_t n = 0;
        for (size_t at = log.find(hex); at != std::string::npos; at = log.find(hex, at + 2))
            ++n;
        return n;
    };
    EXPECT_EQ(pairs("5A"), d.charsA.size());
    EXPECT_EQ(pairs("A5"), d.charsB.size());
}

TEST_F(SnifferThreads, WindowClearingWhileBothPortsStream)
{
    openBoth();
    BeginSnifferRun(false);
    StartSnifferThreads(g_ComHandle, g_ComHandle2);
    std::atomic<bool> streaming{true};
    std::atomic<size_t> sentA{0}, sentB{0};
    std::thread sender([&] {
        for (int i = 0; streaming && i < 200; ++i) {
            const std::string request = std::string("host request ") + std::to_string(i);
            const std::string answer = std::string("board answer ") + std::to_string(i) + "\n";
            line.tapA().send(request);
            line.tapB().send(answer);
            sentA += request.size();
            sentB += answer.size();
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int i = 0; i < 30; ++i) {
        ClearSnifferLines();
        TakeSnifferOutput();
        std::this_thread::sleep_for(3ms);
    }
    streaming = false;
    sender.join();
    // The readers take what is still on its way (on a loaded machine that can be a while);
    // the window is cleared once every byte sent has been taken, as the log tells.
    for (int i = 0; i < 6000 && (loggedBytes("->") < sentA || loggedBytes("<-") < sentB); ++i) {
        TakeSnifferOutput();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(loggedBytes("->"), sentA);
    ASSERT_EQ(loggedBytes("<-"), sentB);
    ClearSnifferLines();
    TakeSnifferOutput();
    line.tapB().send(std::string(20, 'b'));
    Drained d;
    for (int i = 0; i < 6000 && d.charPane.find('\n') == std::string::npos; ++i) {
        d.take(TakeSnifferOutput());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(d.charPane, std::string(20, 'b') + "\n");
    StopSnifferThreads();
}

TEST_F(SnifferThreads, VanishedPortIsToldAndTheOtherGoesOn)
{
    openBoth();
    BeginSnifferRun(false);
    StartSnifferThreads(g_ComHandle, g_ComHandle2);
    Drainer window;
    line.tapA().hangUp();
    ASSERT_TRUE(window.waitFor([](const Drained& d) { return d.lostA; }));
    {
        std::lock_guard lock(g_SnifferLock);
        EXPECT_EQ(g_SnifferAliveA, 0);
        EXPECT_EQ(g_SnifferAliveB, 1);
    }
    line.tapB().send(std::string("still here"));
    EXPECT_TRUE(window.waitFor([](const Drained& d) { return d.charsB == "still here"; }));
    EXPECT_FALSE(window.drained().lostB);
    StopSnifferThreads();
    EXPECT_FALSE(SnifferThreadsRunning());
}

} // namespace
