// The sniffer's reader threads on two busy lines, and the two devices that keep them busy
// (snifferfeed.h).
#include "benchsupport.h"
#include "figures.h"
#include "ptyline.h"
#include "snifferfeed.h"

#include "seriallink.h"
#include "sniffercore.h"
#include "snifferpanes.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Each side's number goes both to PtyLine::start and to OpenComPort, so each port opens the line
// made for it.
constexpr unsigned kPortA = 12;
constexpr unsigned kPortB = 13;
constexpr int kDrainMs = 20; // a stand-in for the window drains as often as the threads gather

// Counts the bytes of a side that came in order; the first one out of order ends the count.
struct SideCount {
    long inOrder = 0;
    bool broken = false;
    // inOrder is also the index of the next expected byte; after the first mismatch nothing more
    // is counted, so the count stays at the length of the unbroken prefix.
    void take(SnifferSide side, char c)
    {
        if (broken || c != SnifferFeedByte(side, inOrder))
            broken = true;
        else
            ++inOrder;
    }
};

// What the day's log shows for each side: "hh:mm:ss,mmm -> text" (A) or "<-" (B).
void readLog(const std::string& path, SideCount& a, SideCount& b)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Shorter lines hold no text: twelve characters of time and four of arrow come before it,
        // so the text starts at index 16.
        if (line.size() < 16) continue;
        // Any line without " -> " at that place counts as side B.
        const bool sideA = line.compare(12, 4, " -> ") == 0;
        SideCount& count = sideA ? a : b;
        for (size_t i = 16; i < line.size(); ++i)
            count.take(sideA ? SnifferSide::A : SnifferSide::B, line[i]);
    }
}

} // namespace

char SnifferFeedByte(SnifferSide side, long n)
{
    // Example: side A's byte 27 is 'A' + 27 % 26 = 'B'; side B uses lower case, so the two sides
    // never send the same byte.
    return static_cast<char>((side == SnifferSide::A ? 'A' : 'a') + n % 26);
}

bool StartSnifferFeed(int masterA, int masterB, int seconds, PacedFeed* feed)
{
    return StartPacedFeed(
        {masterA, masterB}, kSnifferFeedBytesPerSecond, seconds,
        [](size_t device, long n) {
            // Device 0 is masterA; any other index gets side B's letters.
            return SnifferFeedByte(device == 0 ? SnifferSide::A : SnifferSide::B, n);
        },
        feed);
}

bool SnifferLossAndCpu(const std::string& folder, int seconds, long* lostBytes, double* cpuPercent)
{
    PtyLine lineA, lineB;
    if (!lineA.start(folder, kPortA) || !lineB.start(folder, kPortB)) {
        std::fprintf(stderr, "quorvel-bench: cannot create the sniffer's lines\n");
        return false;
    }
    ComHandle portA, portB;
    if (!OpenComPort(kPortA, &portA, 115200, 8, 0, 0) || !OpenComPort(kPortB, &portB, 115200, 8, 0, 0)) {
        std::fprintf(stderr, "quorvel-bench: cannot open the sniffer's ports\n");
        return false;
    }
    const std::string logFolder = folder + "/sniffer-log";
    std::filesystem::create_directories(logFolder);
    // The state is reset before the folder is set and the run is begun; the threads start before
    // cpu0 is taken, so their start-up is not in the processor figure.
    ResetSnifferState();
    SetSnifferLogFolder(logFolder);
    BeginSnifferRun(false);
    StartSnifferThreads(portA, portB);

    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = SteadyClock::now();
    PacedFeed feed;
    if (!StartSnifferFeed(lineA.master(), lineB.master(), seconds, &feed)) return false;

    // A stand-in for the window's drain: every 20 ms the queued pieces go into the two
    // panes' texts.
    PaneText hexPane, charPane;
    SideCount shownA, shownB;
    auto drain = [&] {
        const SnifferOutput out = TakeSnifferOutput();
        for (const SnifferPiece& piece : out.pieces) {
            hexPane.append(piece.side, piece.hex);
            charPane.append(piece.side, piece.chars);
            for (char c : piece.chars)
                if (c != '\n') (piece.side == SnifferSide::A ? shownA : shownB).take(piece.side, c);
        }
        return !out.lostA && !out.lostB;
    };
    bool linesStayed = true;
    while (!PacedFeedEnded(feed)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainMs));
        // drain() comes first so it still runs after a loss has made linesStayed false.
        linesStayed = drain() && linesStayed;
    }
    // The time and processor figures end with the feed, before the wait for the last bytes.
    const double wall = std::chrono::duration<double>(SteadyClock::now() - wall0).count();
    const double cpu = ProcessCpuSeconds() - cpu0;
    PacedFeedCounts counts;
    const bool reported = PacedFeedResult(feed, &counts);
    const long sent = counts.sent;
    const long overrun = counts.overrun;

    // The last bytes may still be on their way.
    for (int i = 0; i < 100 && (shownA.inOrder < sent || shownB.inOrder < sent); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainMs));
        linesStayed = drain() && linesStayed;
    }
    StopSnifferThreads();
    // A last drain takes what the threads queued before they stopped; its loss flags no longer
    // count.
    drain();
    CloseComPort(portA);
    CloseComPort(portB);

    SideCount loggedA, loggedB;
    // The counts carry on across every file in the log folder.
    for (const auto& entry : std::filesystem::directory_iterator(logFolder))
        readLog(entry.path().string(), loggedA, loggedB);
    ResetSnifferState();
    if (!reported || !linesStayed || sent <= 0) {
        std::fprintf(stderr, "quorvel-bench: the sniffer's devices did not finish\n");
        return false;
    }
    auto missing = [sent](const SideCount& c) { return sent - c.inOrder; };
    *lostBytes =
        overrun + std::max(missing(shownA), missing(loggedA)) + std::max(missing(shownB), missing(loggedB));
    *cpuPercent = 100.0 * cpu / wall;
    return true;
}
