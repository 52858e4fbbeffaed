// Figures of the serial link against a simulated board on a pseudo-terminal:
//   wait_cpu_percent   processor time per wall time while ReadReply waits on a silent board
//   reply_latency_us   median time from the board's last reply byte to ReadReply's return
//   read_512_bytes_us  median time ReadReply takes for 512 bytes that are already queued
//   wait_event_latency_ms  median time an event posted to the window waits while ReadReply
//                          waits on a silent board
// (with the Qt program built, all four with the program's Qt waits in a QApplication)
// and of the tools against their simulated devices:
//   c165_fast_flash_line_ratio  Flashtool C165's fast mode: bytes programmed x 10 / baud
//                               divided by the run's time, on a line paced at the baud rate
//   sniffer_loss_bytes          bytes of two ports at 115200 baud for 10 s that did not
//                               reach both the panes and the log
//   sniffer_cpu_percent         the sniffer's processor time per wall time meanwhile
//   sniffer_window_cpu_percent  the sniffer window itself (panes, timer, threads) on two
//                               ports at 115200 baud for 60 s: processor time per wall time
//   sniffer_window_rss_growth_mb_per_min  its memory's growth once the panes are full
//   batch_step_overhead_ms      the card-mailing line's fast batch run: the run loop's time
//                               per card beyond the time spent waiting for the simulated
//                               sides' answers
//   commandline_stream_cpu_percent  the RS232 command line's window while a device sends
//                               status lines (CR LF) without pause at 9600 baud for 30 s,
//                               after one SEND FF
//   commandline_random_cpu_percent  the same with pseudo-random bytes 1 to 255
#include "benchsupport.h"
#include "figures.h"
#include "framing.h"
#include "ptyline.h"
#include "seriallink.h"
#include "simboard.h"
#include "waitbench.h"
#ifdef QUORVEL_BENCH_GUI
#include "guibench.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kPort = 9;
constexpr unsigned kSilentPort = 10;

int64_t nowUs()
{
    using std::chrono::microseconds;
    return std::chrono::duration_cast<microseconds>(SteadyClock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

bool sendRequest(const ComHandle& h, const char* text)
{
    const auto bytes = FrameRequest(text, FRAMING_NUL);
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    return WriteCommand(h, bytes.data(), &length);
}

// ReadReply waiting ~3 s for a reply that never comes.
bool waitCpuPercent(const std::string& folder, double* percent)
{
    PtyLine line; // nobody on the other side
    ComHandle h;
    if (!line.start(folder, kSilentPort) || !OpenComPort(kSilentPort, &h, 9600, 8, 0, 0)) return false;
    g_ReplyTimeout = 3.0;
    PurgeComPort(h);
    if (!sendRequest(h, "FF")) return false;
    uint32_t count = 0;
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = SteadyClock::now();
    const bool ok = ReadReply(h, READ_TO_NUL, g_ReplyBuffer, &count);
    const double wall = std::chrono::duration<double>(SteadyClock::now() - wall0).count();
    const double cpu = ProcessCpuSeconds() - cpu0;
    if (ok || wall < 1.0) return false;
    *percent = 100.0 * cpu / wall;
    return true;
}

// The board notes the time just after writing the last byte of its reply.
bool replyLatencyUs(const ComHandle& h, SimBoard& board, double* us)
{
    std::atomic<int64_t> written{0};
    board.on("FF", [&](const SimRequest&) -> SimBoard::Reply {
        board.send(SimBoard::nulReply("FF04.10 - 12.03.2019 Inputmodul"));
        written = nowUs();
        return std::nullopt;
    });
    g_ReplyTimeout = 2.0;
    std::vector<double> samples;
    for (int i = 0; i < 250; ++i) {
        PurgeComPort(h);
        written = 0;
        if (!sendRequest(h, "FF")) return false;
        uint32_t count = 0;
        if (!ReadReply(h, READ_TO_NUL, g_ReplyBuffer, &count)) return false;
        const int64_t returned = nowUs();
        // The board's thread may not have noted its time yet when the read returns.
        for (int spin = 0; written == 0 && spin < 1000; ++spin)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (written == 0) return false;
        samples.push_back(static_cast<double>(returned - written));
    }
    *us = median(samples);
    return true;
}

// 512 bytes already in the input queue, read with READ_COUNT.
bool read512Us(const ComHandle& h, SimBoard& board, double* us)
{
    const std::vector<uint8_t> block(512, 'R');
    // A request code the board has no other answer for.
    board.on("F8", [&](const SimRequest&) -> SimBoard::Reply { return block; });
    g_ReplyTimeout = 2.0;
    std::vector<double> samples;
    for (int i = 0; i < 100; ++i) {
        PurgeComPort(h);
        if (!sendRequest(h, "F8")) return false;
        SerialPort::QueueState state;
        const auto deadline = SteadyClock::now() + std::chrono::seconds(2);
        while (h->queueState(state) && state.inQueue < block.size() && SteadyClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (state.inQueue < block.size()) return false;
        uint32_t count = static_cast<uint32_t>(block.size());
        const auto t0 = SteadyClock::now();
        const bool ok = ReadReply(h, READ_COUNT, g_ReplyBuffer, &count);
        const auto t1 = SteadyClock::now();
        if (!ok || count != block.size()) return false;
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    *us = median(samples);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A word on the command line runs only the figures whose names contain it.
    const std::string only = argc > 1 ? argv[1] : "";
    auto wanted = [&only](const char* name) {
        return only.empty() || std::string(name).find(only) != std::string::npos;
    };
    TempPortsFolder folder;
    int failures = 0;
    double value = 0.0;
    UseProgramWaits(true);
    if (wanted("wait_cpu_percent")) {
        if (waitCpuPercent(folder.path(), &value))
            std::printf("wait_cpu_percent %.2f %%\n", value);
        else
            ++failures, std::fprintf(stderr, "quorvel-bench: wait_cpu_percent not measured\n");
        std::fflush(stdout);
    }

    if (wanted("reply_latency_us") || wanted("read_512_bytes_us")) {
        SimBoard board;
        if (!board.start(folder.path(), kPort)) {
            std::fprintf(stderr, "quorvel-bench: cannot create a pseudo-terminal\n");
            return 1;
        }
        ComHandle h;
        if (!OpenComPort(kPort, &h, 9600, 8, 0, 0)) {
            std::fprintf(stderr, "quorvel-bench: cannot open the simulated port\n");
            return 1;
        }
        if (!wanted("reply_latency_us")) {
        } else if (replyLatencyUs(h, board, &value)) {
            std::printf("reply_latency_us %.0f us\n", value);
        } else {
            ++failures, std::fprintf(stderr, "quorvel-bench: reply_latency_us not measured\n");
        }
        std::fflush(stdout);
        if (!wanted("read_512_bytes_us")) {
        } else if (read512Us(h, board, &value)) {
            std::printf("read_512_bytes_us %.0f us\n", value);
        } else {
            ++failures, std::fprintf(stderr, "quorvel-bench: read_512_bytes_us not measured\n");
        }
        CloseComPort(h);
        board.stop();
        std::fflush(stdout);
    }
#ifdef QUORVEL_BENCH_GUI
    if (!wanted("wait_event_latency_ms")) {
    } else if (WaitEventLatencyMs(folder.path(), &value)) {
        std::printf("wait_event_latency_ms %.2f ms\n", value);
    } else {
        ++failures, std::fprintf(stderr, "quorvel-bench: wait_event_latency_ms not measured\n");
    }
    std::fflush(stdout);
#endif
    UseProgramWaits(false);

    double seconds = 0.0;
    if (!wanted("c165_fast_flash_line_ratio")) {
    } else if (C165FastFlashLineRatio(folder.path(), &value, &seconds)) {
        std::printf("c165_fast_flash_line_ratio %.3f (run %.1f s)\n", value, seconds);
    } else {
        ++failures, std::fprintf(stderr, "quorvel-bench: c165_fast_flash_line_ratio not measured\n");
    }
    std::fflush(stdout);
    long lost = 0;
    if (!wanted("sniffer_loss_bytes") && !wanted("sniffer_cpu_percent")) {
    } else if (SnifferLossAndCpu(folder.path(), 10, &lost, &value)) {
        std::printf("sniffer_loss_bytes %ld bytes\n", lost);
        std::printf("sniffer_cpu_percent %.2f %%\n", value);
    } else {
        ++failures, std::fprintf(stderr, "quorvel-bench: sniffer figures not measured\n");
    }
    std::fflush(stdout);
#ifdef QUORVEL_BENCH_GUI
    double fullCpu = 0.0, growth = 0.0;
    if (!wanted("sniffer_window_cpu_percent") && !wanted("sniffer_window_rss_growth_mb_per_min")) {
    } else if (SnifferWindowCpuAndGrowth(folder.path(), 60, &value, &fullCpu, &growth)) {
        std::printf("sniffer_window_cpu_percent %.2f %% (%.2f %% once the panes were full; %s)\n", value,
                    fullCpu, BenchWindowConditions().c_str());
        std::printf("sniffer_window_rss_growth_mb_per_min %.2f MB/min\n", growth);
    } else {
        ++failures, std::fprintf(stderr, "quorvel-bench: sniffer window figures not measured\n");
    }
    std::fflush(stdout);
#endif
    double cardMs = 0.0;
    double sleptMs = 0.0;
    if (!wanted("batch_step_overhead_ms")) {
    } else if (BatchStepOverheadMs(folder.path(), 500, &value, &cardMs, &sleptMs)) {
        std::printf("batch_step_overhead_ms %.3f ms (%.3f ms a card in all; %.3f ms asleep on one line "
                    "while the other held an answer)\n",
                    value, cardMs, sleptMs);
    } else {
        ++failures, std::fprintf(stderr, "quorvel-bench: batch_step_overhead_ms not measured\n");
    }
#ifdef QUORVEL_BENCH_GUI
    const std::pair<const char*, CommandLineStream> commandLineFigures[] = {
        {"commandline_stream_cpu_percent", CommandLineStream::StatusLines},
        {"commandline_random_cpu_percent", CommandLineStream::RandomBytes},
    };
    for (const auto& [name, stream] : commandLineFigures) {
        if (!wanted(name)) {
        } else if (CommandLineStreamCpuPercent(folder.path(), stream, 30, &value)) {
            std::printf("%s %.2f %% (%s)\n", name, value, BenchWindowConditions().c_str());
        } else {
            ++failures, std::fprintf(stderr, "quorvel-bench: %s not measured\n", name);
        }
        std::fflush(stdout);
    }
#endif
    return failures == 0 ? 0 : 1;
}
