// The RS232 command line's window on a device that never stops talking: status lines, or
// noise with line ends among it.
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
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

using SteadyClock = std::chrono::steady_clock;

// A port for each stream: a line's link stays in the ports folder until the bench ends.
constexpr unsigned kLinesPort = 20;
constexpr unsigned kRandomPort = 21;
constexpr long kBytesPerSecond = 960; // 9600 baud, ten bits a byte

// A status line with CR LF, again and again: about 40 lines a second at 9600 baud.
constexpr char kStatusLine[] = "00_STATUS_OK_0123456789\r\n";

char statusLineByte(size_t, long n)
{
    return kStatusLine[static_cast<size_t>(n) % (sizeof kStatusLine - 1)];
}

// Bytes 1 to 255 from a fixed seed, the same on every run: control bytes shown as dots,
// characters of every kind, and an ETX or LF ending a line now and then.
char randomByte(size_t, long n)
{
    uint64_t z = 0x2545F4914F6CDD1DULL + static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<char>(1 + z % 255);
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

bool CommandLineStreamCpuPercent(const std::string& folder, CommandLineStream stream, int seconds,
                                 double* cpuPercent)
{
    const unsigned port = stream == CommandLineStream::StatusLines ? kLinesPort : kRandomPort;
    PtyLine line;
    if (!line.start(folder, port)) {
        std::fprintf(stderr, "quorvel-bench: cannot create the command line's line\n");
        return false;
    }
    QApplication& app = BenchApplication();
    g_CurrentPort = static_cast<uint8_t>(port);
    if (!OpenComPort(port, &g_ComHandle, 9600, 8, 0, 0)) {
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
        if (!StartPacedFeed({line.master()}, kBytesPerSecond, seconds,
                            stream == CommandLineStream::StatusLines ? statusLineByte : randomByte, &device))
            return false;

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
