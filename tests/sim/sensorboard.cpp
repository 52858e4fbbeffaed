/*
 * Simulates the polled side of a board on a SimBoard. The constructor registers handlers for the
 * "02" and "05" polls and for the "FC"/"FB" configuration requests. All of them share one State
 * through a shared_ptr, so the board's thread can keep it alive. Test code sets the current
 * states, analogue values and E2 register, and queues Steps, through the setters. Each poll takes
 * one Step from the shared queue, builds its record under the mutex, and lets deliver decide how
 * it goes out. The poll counters let tests see how often each poll arrived.
 */
#include "sensorboard.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

// Data shared by the handlers and the setters; the setters, the poll handlers and the
// configuration handler read and write it under mutex, which is mutable so the const poll counters
// can lock it.
struct SensorBoardSim::State {
    SimBoard* board = nullptr;
    mutable std::mutex mutex;
    // Starts as 36 '0' characters, so a board whose states were never set still reports a
    // full-length record.
    std::string states = std::string(36, '0');
    std::array<int, 4> analog{0, 0, 0, 0};
    char separator = ',';
    bool hasE2 = false;
    uint8_t e2High = 0, e2Low = 0;
    // One queue for both poll kinds: a "02" poll and a "05" poll each take the next step,
    // whichever comes first.
    std::deque<Step> steps;
    int sensorPolls = 0;
    int analogPolls = 0;

    // An empty queue yields a default Step, which is Whole with empty states, so unscripted polls
    // get their current record unchanged.
    Step nextStep()
    {
        if (steps.empty()) return Step{};
        Step s = steps.front();
        steps.pop_front();
        return s;
    }

    // Turns a built record into the handler's reply: a returned value is written by the board as
    // the reply, and nullopt means the board writes nothing itself. Chunked writes its pieces
    // directly through board->send and returns nullopt, so the record is not sent twice.
    SimBoard::Reply deliver(const Step& step, const std::vector<uint8_t>& record)
    {
        switch (step.how) {
        case Delivery::Whole:
            return record;
        case Delivery::Silent:
            return std::nullopt;
        case Delivery::ErrorCode:
            // The scripted bytes replace the record entirely, and no NUL is added.
            return SimBoard::bytes(step.bytes);
        case Delivery::Double: {
            std::vector<uint8_t> two = record;
            two.insert(two.end(), record.begin(), record.end());
            return two;
        }
        case Delivery::Chunked: {
            // Rounding up keeps the count at or below chunks; e.g. a 39-byte sensor record ("02",
            // 36 states, NUL) with chunks 3 gives three 13-byte pieces. A chunks of 0 or less is
            // treated as 1.
            const size_t pieces = static_cast<size_t>(step.chunks > 0 ? step.chunks : 1);
            const size_t size = (record.size() + pieces - 1) / pieces;
            for (size_t i = 0; i < record.size(); i += size) {
                // The pause falls between pieces only, so the first piece goes out at once.
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
                const size_t end = std::min(record.size(), i + size);
                board->send(std::vector<uint8_t>(record.begin() + static_cast<long>(i),
                                                 record.begin() + static_cast<long>(end)));
            }
            return std::nullopt;
        }
        }
        // Reached only for a value outside the enum's listed members.
        return std::nullopt;
    }
};

// "02", the state characters as given, then NUL; the length is not checked, so 32- and
// 36-character strings both pass through.
std::vector<uint8_t> SensorBoardSim::SensorRecord(const std::string& states)
{
    return SimBoard::nulReply("02" + states);
}

// Each value is printed as three digits after taking it modulo 1000; e.g. {7, 42, 999, 1000} with
// ',' gives "05007,042,999,000" and a NUL, 18 bytes in all.
std::vector<uint8_t> SensorBoardSim::AnalogRecord(const std::array<int, 4>& values, char separator)
{
    char text[32];
    std::snprintf(text, sizeof text, "05%03d%c%03d%c%03d%c%03d", values[0] % 1000, separator,
                  values[1] % 1000, separator, values[2] % 1000, separator, values[3] % 1000);
    return SimBoard::nulReply(text);
}

SensorBoardSim::SensorBoardSim(SimBoard& board) : m_state(std::make_shared<State>())
{
    m_state->board = &board;
    auto state = m_state; // the handlers may outlive this object on the board's thread
    board.on("02", [state](const SimRequest&) -> SimBoard::Reply {
        Step step;
        std::vector<uint8_t> record;
        {
            std::lock_guard lock(state->mutex);
            // Counted before the step is applied, so Silent and ErrorCode polls still show in
            // sensorPolls.
            ++state->sensorPolls;
            step = state->nextStep();
            // A step's states stick: they replace the current states for this record and every
            // later one.
            if (!step.states.empty()) state->states = step.states;
            record = SensorRecord(state->states);
        }
        // deliver runs after the lock is released, so a Chunked step's pauses do not hold up the
        // setters or the other handlers.
        return state->deliver(step, record);
    });
    board.on("05", [state](const SimRequest&) -> SimBoard::Reply {
        Step step;
        std::vector<uint8_t> record;
        {
            std::lock_guard lock(state->mutex);
            ++state->analogPolls;
            step = state->nextStep();
            // Analogue polls ignore the step's states field; only the delivery settings apply.
            record = AnalogRecord(state->analog, state->separator);
        }
        return state->deliver(step, record);
    });
    // Shared by "FC" and "FB": the reply echoes the request's first two characters, then one
    // record per register (code, high, low), then NUL.
    const auto block = [state](const SimRequest& r) -> SimBoard::Reply {
        std::lock_guard lock(state->mutex);
        // One register besides E2, so the reader has to pick E2 out.
        std::vector<std::array<uint8_t, 3>> records{{0xE0, 0x01, 0x02}};
        if (state->hasE2) records.push_back({0xE2, state->e2High, state->e2Low});
        std::vector<uint8_t> reply{static_cast<uint8_t>(r.text[0]), static_cast<uint8_t>(r.text[1])};
        // A request with an address prefix gets each value byte as two bytes of 0x30 plus one
        // nibble; e.g. high 0x5A becomes 0x35 0x3A.
        const bool nibbles = !r.prefix.empty();
        for (const auto& rec : records) {
            reply.push_back(rec[0]);
            if (nibbles) {
                // The upper halves carry nothing; fill them so a reader must drop them.
                reply.push_back(static_cast<uint8_t>(0x30 | (rec[1] >> 4)));
                reply.push_back(static_cast<uint8_t>(0x30 | (rec[1] & 0x0F)));
                reply.push_back(static_cast<uint8_t>(0x30 | (rec[2] >> 4)));
                reply.push_back(static_cast<uint8_t>(0x30 | (rec[2] & 0x0F)));
            } else {
                reply.push_back(rec[1]);
                reply.push_back(rec[2]);
            }
        }
        reply.push_back(0);
        return reply;
    };
    board.on("FC", block);
    board.on("FB", block);
}

// Used by every later sensor record unless a step supplies its own states.
void SensorBoardSim::setStates(const std::string& states)
{
    std::lock_guard lock(m_state->mutex);
    m_state->states = states;
}

void SensorBoardSim::setAnalog(const std::array<int, 4>& values, char separator)
{
    std::lock_guard lock(m_state->mutex);
    m_state->analog = values;
    m_state->separator = separator;
}

// Once set, E2 stays in every configuration block; nothing here removes it.
void SensorBoardSim::setConfigE2(uint8_t high, uint8_t low)
{
    std::lock_guard lock(m_state->mutex);
    m_state->hasE2 = true;
    m_state->e2High = high;
    m_state->e2Low = low;
}

// Appends rather than replaces, so unused steps from earlier calls run first.
void SensorBoardSim::script(std::vector<Step> steps)
{
    std::lock_guard lock(m_state->mutex);
    for (auto& s : steps)
        m_state->steps.push_back(std::move(s));
}

// Counts every "02" poll handled since construction, whatever its step did.
int SensorBoardSim::sensorPolls() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->sensorPolls;
}

int SensorBoardSim::analogPolls() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->analogPolls;
}
