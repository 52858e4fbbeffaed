#include "sniffercore.h"

#include "datedlog.h"

#include <chrono>
#include <thread>

std::mutex g_SnifferLock;
int g_SnifferRunA = 0;
int g_SnifferRunB = 0;
int g_SnifferAliveA = 0;
int g_SnifferAliveB = 0;
int g_SnifferHexMode = 0;
int g_SnifferLineCount = 0;

namespace {

// How long a reader thread sleeps on its line before it looks at its run flag again.
constexpr int kWaitSliceMs = 10;
// After a read that took bytes, how long a reader thread lets the next ones gather before
// it looks again. Without it a busy line wakes its thread for every few bytes the driver
// hands on (about a thousand times a second at 115200 baud), and the waking costs far
// more than the bytes. The window shows what came a few times a second anyway; 20 ms
// are 230 bytes at 115200 baud, well inside the driver's buffer. The first bytes on a
// quiet line are still taken at once; while a line streams, the order between the two
// ports' chunks holds to within this time.
constexpr auto kGatherTime = std::chrono::milliseconds(20);

// Guarded by g_SnifferLock as well.
SnifferOutput queued;
size_t queuedLineEnds = 0; // pieces in the queue that end a line
std::string logFolder;
// The day's log stays open from one chunk to the next; the end of a run closes it.
KeptOpenLog dayLog;
std::thread threadA;
std::thread threadB;

const char kHexDigits[] = "0123456789ABCDEF";

void appendHex(std::string& out, uint8_t b)
{
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0F]);
}

bool endsLine(const SnifferPiece& piece)
{
    return !piece.hex.empty() && piece.hex.back() == '\n';
}

void emptyQueue(SnifferOutput& queue)
{
    queue = SnifferOutput{};
    queuedLineEnds = 0;
}

// Keeps the queue's newest kSnifferPaneLines lines: each piece holds at most one line's
// bytes, so the oldest whole line is the pieces up to the first line end.
void boundQueue()
{
    const auto lines = [] { return queuedLineEnds + (endsLine(queued.pieces.back()) ? 0 : 1); };
    while (!queued.pieces.empty() && lines() > kSnifferPaneLines) {
        while (!endsLine(queued.pieces.front()))
            queued.pieces.pop_front();
        queued.pieces.pop_front();
        --queuedLineEnds;
        queued.dropped = true;
    }
}

int& runFlag(SnifferSide side)
{
    return side == SnifferSide::A ? g_SnifferRunA : g_SnifferRunB;
}

int& aliveFlag(SnifferSide side)
{
    return side == SnifferSide::A ? g_SnifferAliveA : g_SnifferAliveB;
}

void readerThread(SnifferSide side, ComHandle port)
{
    for (;;) {
        // Sleeps until bytes arrive, the line hangs up or the slice ends.
        if (port) port->waitReadable(kWaitSliceMs);
        const SnifferRead r = port ? SnifferReadOnce(side, *port) : SnifferRead::Lost;
        {
            std::lock_guard lock(g_SnifferLock);
            if (r == SnifferRead::Lost) {
                (side == SnifferSide::A ? queued.lostA : queued.lostB) = true;
                break;
            }
            if (runFlag(side) != 1) break;
        }
        if (r == SnifferRead::Data) std::this_thread::sleep_for(kGatherTime);
    }
    std::lock_guard lock(g_SnifferLock);
    aliveFlag(side) = 0;
}

} // namespace

char SnifferShownChar(uint8_t byte)
{
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) return '.';
    return static_cast<char>(byte);
}

std::string SnifferLogText(const uint8_t* data, size_t count, bool hexMode)
{
    std::string text;
    text.reserve(hexMode ? count * 3 : count);
    for (size_t i = 0; i < count; ++i) {
        if (hexMode) {
            if (i > 0) text.push_back(' ');
            appendHex(text, data[i]);
        } else {
            text.push_back(SnifferShownChar(data[i]));
        }
    }
    return text;
}

std::vector<SnifferPiece> SnifferPanePieces(SnifferSide side, const uint8_t* data, size_t count,
                                            int& lineCount)
{
    std::vector<SnifferPiece> pieces;
    SnifferPiece line{side, {}, {}};
    for (size_t i = 0; i < count; ++i) {
        appendHex(line.hex, data[i]);
        if (lineCount != kSnifferLineBytes - 1) line.hex.push_back(' ');
        line.chars.push_back(SnifferShownChar(data[i]));
        if (++lineCount >= kSnifferLineBytes) {
            line.hex.push_back('\n');
            line.chars.push_back('\n');
            pieces.push_back(std::move(line));
            line = SnifferPiece{side, {}, {}};
            lineCount = 0;
        }
    }
    // The next chunk, of either port, continues this line.
    if (!line.hex.empty()) pieces.push_back(std::move(line));
    return pieces;
}

void SetSnifferLogFolder(const std::string& folder)
{
    std::lock_guard lock(g_SnifferLock);
    logFolder = folder;
}

std::string SnifferLogName()
{
    return DatedFileName(LocalNow(), ".LOG");
}

bool AppendSnifferLog(const std::string& text, SnifferSide side)
{
    const LocalTime now = LocalNow();
    std::string line = TimeOfDayText(now);
    line += side == SnifferSide::A ? " -> " : " <- ";
    line += text;
    line += "\r\n";
    return dayLog.append(PathInFolder(logFolder, DatedFileName(now, ".LOG")), line.data(), line.size());
}

void SnifferTakeChunk(SnifferSide side, const uint8_t* data, size_t count)
{
    std::lock_guard lock(g_SnifferLock);
    const std::string logText = SnifferLogText(data, count, g_SnifferHexMode == 1);
    if (AppendSnifferLog(logText, side))
        queued.logProblem.clear();
    else
        queued.logProblem = "Cannot write to " + SnifferLogName() + ", the traffic is not logged";
    for (auto& piece : SnifferPanePieces(side, data, count, g_SnifferLineCount)) {
        if (endsLine(piece)) ++queuedLineEnds;
        queued.pieces.push_back(std::move(piece));
    }
    boundQueue();
}

SnifferRead SnifferReadOnce(SnifferSide side, SerialPort& port)
{
    SerialPort::QueueState state;
    if (!port.queueState(state)) return SnifferRead::Lost;
    if (state.inQueue == 0) return SnifferRead::Nothing;
    static thread_local uint8_t buffer[kSnifferReadChunk];
    const size_t want = state.inQueue < kSnifferReadChunk ? state.inQueue : kSnifferReadChunk;
    const long n = port.read(buffer, want);
    if (n < 0) return SnifferRead::Lost;
    if (n == 0) return SnifferRead::Nothing;
    SnifferTakeChunk(side, buffer, static_cast<size_t>(n));
    return SnifferRead::Data;
}

void StartSnifferThreads(ComHandle portA, ComHandle portB)
{
    StopSnifferThreads();
    {
        std::lock_guard lock(g_SnifferLock);
        g_SnifferRunA = g_SnifferRunB = 1;
        g_SnifferAliveA = g_SnifferAliveB = 1;
    }
    threadA = std::thread(readerThread, SnifferSide::A, std::move(portA));
    threadB = std::thread(readerThread, SnifferSide::B, std::move(portB));
}

void StopSnifferThreads()
{
    {
        std::lock_guard lock(g_SnifferLock);
        g_SnifferRunB = 0;
        g_SnifferRunA = 0;
    }
    // Only the window's thread starts and joins them; the lock is not held while waiting.
    if (threadA.joinable()) threadA.join();
    if (threadB.joinable()) threadB.join();
    std::lock_guard lock(g_SnifferLock);
    dayLog.close();
}

bool SnifferThreadsRunning()
{
    std::lock_guard lock(g_SnifferLock);
    return g_SnifferAliveA != 0 || g_SnifferAliveB != 0;
}

SnifferOutput TakeSnifferOutput()
{
    std::lock_guard lock(g_SnifferLock);
    SnifferOutput out = std::move(queued);
    emptyQueue(queued);
    // The log's state stays until the next write tells otherwise.
    queued.logProblem = out.logProblem;
    return out;
}

void ClearSnifferLines()
{
    std::lock_guard lock(g_SnifferLock);
    g_SnifferLineCount = 0;
    queued.pieces.clear();
    queued.dropped = false;
    queuedLineEnds = 0;
}

void BeginSnifferRun(bool hexMode)
{
    StopSnifferThreads();
    std::lock_guard lock(g_SnifferLock);
    g_SnifferLineCount = 0;
    g_SnifferHexMode = hexMode ? 1 : 0;
    emptyQueue(queued);
}

void ResetSnifferState()
{
    StopSnifferThreads();
    std::lock_guard lock(g_SnifferLock);
    g_SnifferRunA = g_SnifferRunB = 0;
    g_SnifferAliveA = g_SnifferAliveB = 0;
    g_SnifferHexMode = 0;
    g_SnifferLineCount = 0;
    emptyQueue(queued);
    logFolder.clear();
}
