// The RS232 command line's window on a device that never stops talking.
#include "benchsupport.h"
#include "figures.h"
#include "guibench.h"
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
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kStreamPort = 20;
constexpr long kBytesPerSecond = 960; // 9600 baud, ten bits a byte

// The device, in a process of its own so that the window's processor time is measured
// alone: every millisecond it sends what the baud rate has made due, letters and no line
// end, and takes what the program sends. Writes the bytes sent and received to the pipe.
[[noreturn]] void runDevice(int master, int seconds, int pipeOut)
{
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    long sent = 0, received = 0;
    char buffer[64];
    const auto start = SteadyClock::now();
    for (auto tick = start;; tick += std::chrono::milliseconds(1)) {
        std::this_thread::sleep_until(tick);
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
        const long due = static_cast<long>(std::min<double>(elapsed, seconds) * kBytesPerSecond);
        const long n = std::min<long>(due - sent, sizeof buffer);
        for (long i = 0; i < n; ++i)
            buffer[i] = static_cast<char>('A' + (sent + i) % 26);
        const ssize_t w = n > 0 ? ::write(master, buffer, static_cast<size_t>(n)) : 0;
        sent += std::max<ssize_t>(w, 0);
        const ssize_t r = ::read(master, buffer, sizeof buffer);
        received += std::max<ssize_t>(r, 0);
        if (elapsed >= seconds && sent >= due) break;
    }
    const long result[2] = {sent, received};
    ssize_t w = ::write(pipeOut, result, sizeof result);
    (void)w;
    _exit(0);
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

        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        const double cpu0 = ProcessCpuSeconds();
        const auto wall0 = SteadyClock::now();
        const pid_t device = fork();
        if (device < 0) return false;
        if (device == 0) runDevice(line.master(), seconds, pipeFds[1]);
        ::close(pipeFds[1]);

        // SEND FF once the stream runs, as the technician does; the window then shows
        // the stream until the device stops.
        QTimer::singleShot(1000, &dialog, [&dialog] {
            if (auto* sendFF = dialog.findChild<QPushButton*>(QStringLiteral("id3"))) sendFF->click();
        });
        int status = 0;
        while (waitpid(device, &status, WNOHANG) == 0)
            runEventsFor(100);
        const double wall = std::chrono::duration<double>(SteadyClock::now() - wall0).count();
        const double cpu = ProcessCpuSeconds() - cpu0;
        long result[2] = {0, 0};
        const bool reported = ::read(pipeFds[0], result, sizeof result) == sizeof result;
        ::close(pipeFds[0]);
        // The last bytes may still be on their way into the log.
        const std::string log = logFolder + "/" + ReplyLogName();
        std::error_code ec;
        for (int i = 0; i < 50 && static_cast<long>(std::filesystem::file_size(log, ec)) < result[0]; ++i)
            runEventsFor(20);
        const long logged = static_cast<long>(std::filesystem::file_size(log, ec));
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1936"));
        // The SEND went out ("FF" and its zero byte), every byte reached the log, the list
        // shows the stream.
        done = reported && result[1] == 3 && logged == result[0] && list && list->count() > 0;
        if (!done)
            std::fprintf(stderr, "quorvel-bench: command line: sent %ld, logged %ld, SEND bytes %ld\n",
                         result[0], logged, result[1]);
        *cpuPercent = 100.0 * cpu / wall;
        dialog.accept();
    }
    CloseComPort(g_ComHandle);
    std::filesystem::remove_all(logFolder);
    return done;
}
