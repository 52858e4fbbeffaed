/*
 * Forks a child that plays the devices on pseudo-terminal masters, paced by wall time, and reports
 * its counts through a pipe. The parent polls PacedFeedEnded until the child exits, then reads the
 * counts once with PacedFeedResult.
 */
#include "pacedfeed.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

[[noreturn]] void runDevices(const std::vector<int>& masters, long bytesPerSecond, int seconds,
                             FeedByte byteOf, int pipeOut)
{
    // Non-blocking, so a full line drops its bytes as an overrun and an empty line returns from
    // read at once instead of stalling the tick.
    for (int fd : masters)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    PacedFeedCounts counts;
    char buffer[256];
    const auto start = SteadyClock::now();
    for (auto tick = start;; tick += std::chrono::milliseconds(1)) {
        std::this_thread::sleep_until(tick);
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
        // Example: at 960 bytes a second, 0.5 s in, 480 bytes are due; past the given seconds
        // nothing more falls due.
        const long due = static_cast<long>(std::min<double>(elapsed, seconds) * bytesPerSecond);
        // At most 256 bytes a tick; any shortfall is caught up on later ticks.
        const long n = std::min<long>(due - counts.sent, sizeof buffer);
        for (size_t device = 0; device < masters.size(); ++device) {
            for (long i = 0; i < n; ++i)
                buffer[i] = byteOf(device, counts.sent + i);
            const ssize_t w = n > 0 ? ::write(masters[device], buffer, static_cast<size_t>(n)) : 0;
            // A failed write counts all n bytes as lost.
            counts.overrun += n - std::max<ssize_t>(w, 0);
            const ssize_t r = ::read(masters[device], buffer, sizeof buffer);
            counts.received += std::max<ssize_t>(r, 0);
        }
        counts.sent += n;
        // Stops only once the time is up and everything due has been sent.
        if (elapsed >= seconds && counts.sent >= due) break;
    }
    ssize_t w = ::write(pipeOut, &counts, sizeof counts);
    (void)w;
    // _exit ends the child without running the parent's exit handlers or destructors.
    _exit(0);
}

} // namespace

bool StartPacedFeed(const std::vector<int>& masters, long bytesPerSecond, int seconds, FeedByte byteOf,
                    PacedFeed* feed)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const pid_t devices = fork();
    if (devices < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    // The child never returns from runDevices.
    if (devices == 0) runDevices(masters, bytesPerSecond, seconds, byteOf, pipeFds[1]);
    ::close(pipeFds[1]);
    feed->process = devices;
    feed->result = pipeFds[0];
    return true;
}

bool PacedFeedEnded(const PacedFeed& feed)
{
    int status = 0;
    // WNOHANG returns 0 while the child runs; an exit, which also reaps it, or an error both count
    // as ended.
    return waitpid(feed.process, &status, WNOHANG) != 0;
}

bool PacedFeedResult(PacedFeed& feed, PacedFeedCounts* counts)
{
    // A short or failed read yields false; the pipe is closed either way.
    const bool reported = ::read(feed.result, counts, sizeof *counts) == sizeof *counts;
    ::close(feed.result);
    feed.result = -1;
    return reported;
}
