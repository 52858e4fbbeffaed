#include "waitbench.h"

#ifdef QUORVEL_BENCH_GUI
#include "framing.h"
#include "guibench.h"
#include "ptyline.h"
#include "qtseams.h"
#include "seriallink.h"
#include "uiseams.h"

#include <QApplication>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kEventPort = 11;
// How often the other thread posts, and how many events it posts at most.
constexpr int kPostEveryMs = 7;
constexpr int kEvents = 150;

double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void UseProgramWaits(bool on)
{
    if (on) {
        BenchApplication();
        InstallQtWaits();
    } else {
        setEventPump(nullptr);
        setPortWait(nullptr);
    }
}

bool WaitEventLatencyMs(const std::string& folder, double* ms)
{
    PtyLine line; // nobody on the other side
    ComHandle h;
    if (!line.start(folder, kEventPort) || !OpenComPort(kEventPort, &h, 9600, 8, 0, 0)) {
        std::fprintf(stderr, "quorvel-bench: cannot open a pseudo-terminal for wait_event_latency_ms\n");
        return false;
    }
    const double timeout = g_ReplyTimeout;
    // Two seconds at one post every 7 ms leaves room for about 285 posts, more than the 150 the
    // poster makes, so all of them fall inside the wait.
    g_ReplyTimeout = 2.0;
    const auto request = FrameRequest("FF", FRAMING_NUL);
    const uint32_t length = static_cast<uint32_t>(request.size());
    PurgeComPort(h);
    if (!WriteCommand(h, request.data(), &length)) return false;

    std::vector<double> samples;
    std::atomic<bool> reading{true};
    {
        // Events still queued for the receiver when it goes are dropped with it.
        QObject receiver;
        std::thread poster([&] {
            for (int i = 0; i < kEvents && reading; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPostEveryMs));
                const double posted = steadyMs();
                QMetaObject::invokeMethod(
                    &receiver,
                    [&samples, &reading, posted] {
                        // Events that run after reading turns false add no sample.
                        if (reading) samples.push_back(steadyMs() - posted);
                    },
                    Qt::QueuedConnection);
            }
        });
        uint32_t count = 0;
        ReadReply(h, READ_TO_NUL, g_ReplyBuffer, &count); // times out: nobody answers
        // Set before join so the poster stops early if the wait ended before all its posts.
        reading = false;
        poster.join();
    }
    g_ReplyTimeout = timeout;
    CloseComPort(h);
    // Fewer than 75 samples means the wait hardly ran any events.
    if (samples.size() < kEvents / 2) {
        std::fprintf(stderr, "quorvel-bench: only %zu events ran during the wait\n", samples.size());
        return false;
    }
    std::sort(samples.begin(), samples.end());
    *ms = samples[samples.size() / 2];
    return true;
}

#else

void UseProgramWaits(bool) {}

bool WaitEventLatencyMs(const std::string&, double*)
{
    return false;
}

#endif
