// The RS232 command line's window on a device that never stops talking.
#include "benchsupport.h"
#include "figures.h"
#include "guibench.h"
#include "pacedfeed.h"
#include "ptyline.h"

#include "crs232commandlinedlg.h"
#include "globals.h"
#include "seriallink.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kStreamPort = 20;
constexpr long kBytesPerSecond = 960; // 9600 baud, ten bits a byte

// Letters and no line end.
char streamByte(size_t, long n)
{
    return static_cast<char>('A' + n % 26);
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

bool CommandLineStreamCpuPercent(const std::string& folder, int seconds, double* cpuPercent)
{
    PtyLine line;
    if (!line.start(folder, kStreamPort)) {
        std::fprintf(stderr, "quorvel-bench: cannot create the command line's line\n");
        return false;
    }
    QApplication& app = BenchApplication();
    g_CurrentPort = static_cast<uint8_t>(kStreamPort);
    if (!OpenComPort(kStreamPort, &g_ComHandle, 9600, 8, 0, 0)) {
        std::fprintf(stderr, "quorvel-bench: cannot open the command line's port\n");
        return false;
    }
    const std::string logFolder = folder + "/commandline-log";
    std::filesystem::create_directories(logFolder);
    bool done = false;
    {
        CRS232CommandLineDlg dialog(logFolder);
        dialog.OnInitDialog();
        dialog.show();
        app.processEvents();

        const double cpu0 = ProcessCpuSeconds();
        const auto wall0 = SteadyClock::now();
        PacedFeed device;
        if (!StartPacedFeed({line.master()}, kBytesPerSecond, seconds, streamByte, &device)) return false;

        // SEND FF once the stream runs, as the technician does; the window then shows
        // the stream until the device stops.
        QTimer::singleShot(1000, &dialog, [&dialog] {
            if (auto* sendFF = dialog.findChild<QPushButton*>(QStringLiteral("id3"))) sendFF->click();
        });
        while (!PacedFeedEnded(device))
            runEventsFor(100);
        const double wall = std::chrono::duration<double>(SteadyClock::now() - wall0).count();
        const double cpu = ProcessCpuSeconds() - cpu0;
        PacedFeedCounts counts;
        const bool reported = PacedFeedResult(device, &counts);
        // The last bytes may still be on their way into the log.
        const std::string log = logFolder + "/" + ReplyLogName();
        std::error_code ec;
        for (int i = 0; i < 50 && static_cast<long>(std::filesystem::file_size(log, ec)) < counts.sent; ++i)
            runEventsFor(20);
        const long logged = static_cast<long>(std::filesystem::file_size(log, ec));
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1936"));
        // The SEND went out ("FF" and its zero byte), every byte reached the log, the list
        // shows the stream.
        done = reported && counts.received == 3 && logged == counts.sent && list && list->count() > 0;
        if (!done)
            std::fprintf(stderr, "quorvel-bench: command line: sent %ld, logged %ld, SEND bytes %ld\n",
                         counts.sent, logged, counts.received);
        *cpuPercent = 100.0 * cpu / wall;
        dialog.accept();
    }
    CloseComPort(g_ComHandle);
    std::filesystem::remove_all(logFolder);
    return done;
}
