// Flashtool C165's fast mode against a controller on a line as slow as a real one.
#include "figures.h"

#include "c165flash.h"
#include "c165sim.h"
#include "hextext.h"
#include "seriallink.h"
#include "simboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kFlashPort = 11;
// The rate the tool opens its port with.
constexpr int kFlashBaud = 57600;

// The program's end of a line at a real baud rate, ten bits a byte. A pseudo-terminal
// hands bytes over at once; here what the program writes takes its time on the wire (the
// output queue empties at the baud rate, as a UART's does), and what the controller sends
// back reaches the program only once it has come down the wire after the request. The
// simulated controller answers at once, so the run's time is the line's and the program's
// own, not the simulator thread's.
class BaudPacedPort : public SerialPort {
public:
    BaudPacedPort(ComHandle line, int baud)
        : m_line(std::move(line)), m_byteTime(std::chrono::nanoseconds(10'000'000'000LL / baud))
    {
    }
    bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) override
    {
        return m_line->configure(baud, dataBits, parity, stopBits);
    }
    bool queueState(QueueState& state) override
    {
        if (!pull()) return false;
        const auto now = SteadyClock::now();
        state.inQueue = static_cast<uint32_t>(arrived(now));
        state.outQueue =
            m_txFree > now
                ? static_cast<uint32_t>((m_txFree - now + m_byteTime - SteadyClock::duration(1)) / m_byteTime)
                : 0;
        state.outputHeld = false;
        return true;
    }
    long read(uint8_t* data, size_t max) override
    {
        if (!pull()) return -1;
        const size_t n = std::min(max, arrived(SteadyClock::now()));
        for (size_t i = 0; i < n; ++i) {
            data[i] = m_incoming.front().second;
            m_incoming.pop_front();
        }
        return static_cast<long>(n);
    }
    long write(const uint8_t* data, size_t length) override
    {
        const long n = m_line->write(data, length);
        if (n > 0) {
            const auto now = SteadyClock::now();
            m_txFree = std::max(m_txFree, now) + m_byteTime * n;
        }
        return n;
    }
    bool purge() override
    {
        m_incoming.clear();
        m_txFree = SteadyClock::now();
        return m_line->purge();
    }
    bool discardInput() override
    {
        m_incoming.clear();
        return m_line->discardInput();
    }
    bool cts(bool& present) override { return m_line->cts(present); }
    bool setBreak(bool on) override { return m_line->setBreak(on); }
    void waitReadable(int ms) override
    {
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (!pull()) return;
            const auto now = SteadyClock::now();
            if (arrived(now) > 0 || now >= deadline) return;
            if (!m_incoming.empty()) {
                std::this_thread::sleep_until(std::min(m_incoming.front().first, deadline));
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            m_line->waitReadable(static_cast<int>(std::max<int64_t>(left, 1)));
        }
    }
    void waitWritable(int ms) override { m_line->waitWritable(ms); }
    bool vanished() const override { return m_line->vanished(); }

private:
    // Takes what the controller has sent; each byte arrives one byte time after the
    // later of the request's end, the byte before it and its being there.
    bool pull()
    {
        QueueState state;
        if (!m_line->queueState(state)) return false;
        uint8_t buffer[512];
        while (state.inQueue > 0) {
            const long n = m_line->read(buffer, std::min<size_t>(sizeof buffer, state.inQueue));
            if (n < 0) return false;
            if (n == 0) break;
            state.inQueue -= static_cast<uint32_t>(n);
            const auto seen = SteadyClock::now();
            for (long i = 0; i < n; ++i) {
                m_rxFree = std::max({m_rxFree, m_txFree, seen}) + m_byteTime;
                m_incoming.emplace_back(m_rxFree, buffer[i]);
            }
        }
        return true;
    }
    size_t arrived(SteadyClock::time_point now) const
    {
        size_t n = 0;
        while (n < m_incoming.size() && m_incoming[n].first <= now)
            ++n;
        return n;
    }

    ComHandle m_line;
    SteadyClock::duration m_byteTime;
    SteadyClock::time_point m_txFree{};
    SteadyClock::time_point m_rxFree{};
    std::deque<std::pair<SteadyClock::time_point, uint8_t>> m_incoming;
};

class QuietView : public C165View {
public:
    void readControls(C165Members&) override {}
    void showMembers(const C165Members& m) override { last = m; }
    void setRunning(bool) override {}
    C165Members last;
};

} // namespace

bool C165FastFlashLineRatio(const std::string& folder, double* ratio, double* seconds)
{
    // 64 KB of firmware in two pieces, as a typical image lies: code from the start, tables
    // in a later sector.
    const HexPieces pieces{{0x00000, Pattern(0xC000, 1)}, {0x10000, Pattern(0x4000, 2)}};
    size_t imageBytes = 0;
    for (const auto& piece : pieces)
        imageBytes += piece.second.size();
    const std::string hex = folder + "/bench-c165.hex";
    WriteTextFile(hex, HexFileFor(pieces));

    SimBoard board;
    if (!board.start(folder, kFlashPort)) {
        std::fprintf(stderr, "quorvel-bench: cannot create the flash line\n");
        return false;
    }
    SimC165 controller;
    AttachC165(board, controller);

    ResetFlashState();
    g_PortPresent[kFlashPort] = 1;
    QuietView view;
    C165FlashTool tool(view);
    tool.setPortOpener([](unsigned port, ComHandle* handle) {
        ComHandle line;
        if (!OpenComPort(port, &line, kFlashBaud, 8, 0, 0)) return false;
        *handle = std::make_shared<BaudPacedPort>(std::move(line), kFlashBaud);
        return true;
    });
    tool.members().portText = "COM" + std::to_string(kFlashPort);
    tool.members().firmwareFile = hex;
    tool.members().fastMode = 1;
    const auto start = SteadyClock::now();
    tool.OnFlash();
    const double took = std::chrono::duration<double>(SteadyClock::now() - start).count();
    board.stop();

    if (view.last.lamp != FlashLamp::Green || !controller.endByteReceived()) {
        std::fprintf(stderr, "quorvel-bench: the flash run failed: %s\n", view.last.status.c_str());
        return false;
    }
    const std::vector<uint8_t> flash = controller.flash();
    for (const auto& [address, data] : pieces)
        if (!std::equal(data.begin(), data.end(), flash.begin() + address)) {
            std::fprintf(stderr, "quorvel-bench: the flash does not hold the image\n");
            return false;
        }
    *seconds = took;
    *ratio = static_cast<double>(imageBytes) * 10.0 / kFlashBaud / took;
    return true;
}
