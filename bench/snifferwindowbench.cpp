// The sniffer window itself on two busy lines: the window with its panes, its timer and
// its reader threads in the bench's own process, on the offscreen platform, while a
// separate process sends on both ports at 115200 baud.
#include "benchsupport.h"
#include "csnifferdlg.h"
#include "figures.h"
#include "globals.h"
#include "guibench.h"
#include "ptyline.h"
#include "seriallink.h"
#include "snifferfeed.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Ports of their own: the reader threads' figure links COM12 and COM13.
constexpr unsigned kPortA = 14;
constexpr unsigned kPortB = 15;

double secondsSince(SteadyClock::time_point t)
{
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

// The memory the process holds: what the allocator keeps free goes back first. Freed
// blocks of the panes' documents otherwise stay resident for a while and come and go
// by megabytes, which would hide what the window keeps.
double heldRssMb()
{
    malloc_trim(0);
    return ProcessRssMb();
}

} // namespace

bool SnifferWindowCpuAndGrowth(const std::string& folder, int seconds, double* cpuPercent,
                               double* fullCpuPercent, double* growthMbPerMin)
{
    BenchApplication();
    // Both lines together fill the panes in fillSeconds; the growth is measured from twice
    // that on, when the oldest lines have long been leaving.
    const double fillSeconds =
        double(kSnifferPaneLines * kSnifferLineBytes) / (2 * kSnifferFeedBytesPerSecond);
    const double fullAfter = 2.0 * fillSeconds;
    if (fullAfter + 10.0 > seconds) {
        std::fprintf(stderr, "quorvel-bench: %d s are too short for the sniffer window's panes\n", seconds);
        return false;
    }
    PtyLine lineA, lineB;
    if (!lineA.start(folder, kPortA) || !lineB.start(folder, kPortB) ||
        !OpenComPort(kPortA, &g_ComHandle, 115200, 8, 0, 0) ||
        !OpenComPort(kPortB, &g_ComHandle2, 115200, 8, 0, 0)) {
        std::fprintf(stderr, "quorvel-bench: cannot open the sniffer window's lines\n");
        return false;
    }
    const std::string logFolder = folder + "/sniffer-window-log";
    std::filesystem::create_directories(logFolder);
    ResetSnifferState();
    SetSnifferLogFolder(logFolder);

    bool measured = false;
    {
        CSnifferDlg window(static_cast<int>(kPortA), static_cast<int>(kPortB));
        window.show();
        window.OnInitDialog();
        const double cpu0 = ProcessCpuSeconds();
        const auto wall0 = SteadyClock::now();
        PacedFeed feed;
        if (StartSnifferFeed(lineA.master(), lineB.master(), seconds, &feed)) {
            double cpuFull = 0.0, wallFull = 0.0, rssFull = 0.0;
            QEventLoop loop;
            QTimer watch;
            // Seldom: the bench's own wake-ups count in the process's processor time.
            watch.setInterval(500);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (wallFull == 0.0 && secondsSince(wall0) >= fullAfter) {
                    rssFull = heldRssMb();
                    wallFull = secondsSince(wall0);
                    cpuFull = ProcessCpuSeconds();
                }
                if (PacedFeedEnded(feed)) loop.quit();
            });
            watch.start();
            loop.exec();
            const double wall = secondsSince(wall0);
            const double cpu = ProcessCpuSeconds();
            const double rss = heldRssMb();
            PacedFeedCounts counts;
            measured = PacedFeedResult(feed, &counts) && counts.sent > 0 && wallFull > 0.0 && rssFull > 0.0;
            *cpuPercent = 100.0 * (cpu - cpu0) / wall;
            *fullCpuPercent = 100.0 * (cpu - cpuFull) / (wall - wallFull);
            *growthMbPerMin = (rss - rssFull) * 60.0 / (wall - wallFull);
        }
        window.done(0);
    }
    CloseComPort(g_ComHandle2);
    CloseComPort(g_ComHandle);
    ResetSnifferState();
    if (!measured) std::fprintf(stderr, "quorvel-bench: the sniffer window's devices did not finish\n");
    return measured;
}
