// The card-mailing line's batch run in its fast mode against both simulated sides.
#include "figures.h"

#include "globals.h"
#include "linebatch.h"
#include "mailinglinebatch.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "simboard.h"
#include "tempworkdir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kCardPort = 12;
constexpr unsigned kPaperPort = 13;

// The time the run spends blocked on its lines, shared by both lines.
struct LineWaits {
    std::vector<SerialPort*> lines;
    SteadyClock::duration devices{}; // nothing had arrived for the run on the other line
    SteadyClock::duration loop{};    // the run slept on one line while the other held input
};

// A line that adds up the time the program spends blocked on it, waiting for an answer or
// for the line to take its output. A wait at whose end the other line holds nothing
// belongs to the devices; a wait while an answer lay on the other line is the run loop's.
class WaitTimingPort : public SerialPort {
public:
    WaitTimingPort(ComHandle line, LineWaits& waits) : m_line(std::move(line)), m_waits(waits)
    {
        m_waits.lines.push_back(m_line.get());
    }
    ~WaitTimingPort() override
    {
        auto& lines = m_waits.lines;
        lines.erase(std::remove(lines.begin(), lines.end(), m_line.get()), lines.end());
    }
    bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) override
    {
        return m_line->configure(baud, dataBits, parity, stopBits);
    }
    bool queueState(QueueState& state) override { return m_line->queueState(state); }
    long read(uint8_t* data, size_t max) override { return m_line->read(data, max); }
    long write(const uint8_t* data, size_t length) override { return m_line->write(data, length); }
    bool purge() override { return m_line->purge(); }
    bool discardInput() override { return m_line->discardInput(); }
    bool cts(bool& present) override { return m_line->cts(present); }
    bool setBreak(bool on) override { return m_line->setBreak(on); }
    void waitReadable(int ms) override
    {
        const auto start = SteadyClock::now();
        m_line->waitReadable(ms);
        note(SteadyClock::now() - start);
    }
    void waitWritable(int ms) override
    {
        const auto start = SteadyClock::now();
        m_line->waitWritable(ms);
        note(SteadyClock::now() - start);
    }
    bool outputPending(bool& pending) override { return m_line->outputPending(pending); }
    int64_t outputLineTimeMs() override { return m_line->outputLineTimeMs(); }
    bool vanished() const override { return m_line->vanished(); }

private:
    void note(SteadyClock::duration waited)
    {
        for (SerialPort* other : m_waits.lines) {
            QueueState state;
            if (other != m_line.get() && other->queueState(state) && state.inQueue > 0) {
                m_waits.loop += waited;
                return;
            }
        }
        m_waits.devices += waited;
    }

    ComHandle m_line;
    LineWaits& m_waits;
};

} // namespace

bool BatchStepOverheadMs(const std::string& folder, int cards, double* overheadMs, double* cardMs,
                         double* sleptMs)
{
    ResetSharedState();
    TempWorkDir workDir; // the run's logs
    RecordingPrompt prompt;
    g_ReplyTimeout = 1.0;
    g_PrintDelay = 0;
    SimBoard cardBoard;
    SimBoard paperBoard;
    if (!cardBoard.start(folder, kCardPort) || !paperBoard.start(folder, kPaperPort)) {
        std::fprintf(stderr, "quorvel-bench: cannot create the line's ports\n");
        return false;
    }
    // Both sides answer at once; the feeder holds more cards than the batch takes.
    LineCardSideSim cardSide(cardBoard);
    LinePaperSideSim paperSide(paperBoard);
    cardSide.setFeederStock(cards + 10);

    OmbraxModel model(workDir.path() + "/OMBRAX.CFG");
    model.config.cardPort = "COM" + std::to_string(kCardPort);
    model.config.paperPort = "COM" + std::to_string(kPaperPort);
    model.config.cardAction = RUN_CARD_REJECT;
    model.config.fastMode = 1;
    model.config.readMag = 1;

    LineWaits waits;
    LineBatchEnvironment env = DefaultLineBatchEnvironment();
    env.openPort = [&waits](unsigned port, ComHandle& handle) {
        ComHandle line;
        if (!OpenComPort(port, &line, g_LineSettings.baud, g_LineSettings.dataBits, g_LineSettings.parity,
                         g_LineSettings.stopBits))
            return false;
        handle = std::make_shared<WaitTimingPort>(std::move(line), waits);
        return true;
    };
    LineBatch batch(model, nullptr, env);
    if (!batch.start()) {
        std::fprintf(stderr, "quorvel-bench: the batch did not start\n");
        return false;
    }
    // The loop alone, from the first feed until the paper side has reported the last card.
    waits.devices = waits.loop = {};
    const uint32_t target = static_cast<uint32_t>(cards);
    const auto start = SteadyClock::now();
    const auto deadline = start + std::chrono::seconds(60);
    while (!model.run.stop && batch.values().doneCount < target && SteadyClock::now() < deadline)
        batch.pass();
    const auto took = SteadyClock::now() - start;
    const auto devices = waits.devices;
    const auto slept = waits.loop;
    const uint32_t done = batch.values().doneCount;
    const std::string message = model.run.message;
    model.run.stop = 1;
    batch.end();
    cardBoard.stop();
    paperBoard.stop();
    ResetSharedState();

    if (done < target) {
        std::fprintf(stderr, "quorvel-bench: the batch ended after %u of %d cards: %s\n", done, cards,
                     message.c_str());
        return false;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    *cardMs = Ms(took).count() / cards;
    *overheadMs = Ms(took - devices).count() / cards;
    *sleptMs = Ms(slept).count() / cards;
    return true;
}
