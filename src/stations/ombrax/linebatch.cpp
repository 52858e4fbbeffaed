/*
 * Runs one batch of the card line. start opens the affixer and encoder ports and the printers and
 * sends the affixer its set-up; run repeats pass until run.stop is set; end and closeAll release
 * everything. Each pass moves the encoder state machine one step, reads at most one affixer line
 * and may send a sheet. The sides meet in m_values: fed cards raise cardsInLine and sheetDemand,
 * affixer lines lower cardsInLine and sheetsInLine, and sheets go out while demand and sheetStore
 * allow. In run.cardSideState, nonzero asks the card side to finish, 2 marks its last card and 3
 * its finished station.
 */
#include "linebatch.h"

#include "clock.h"
#include "dateddebuglog.h"
#include "devicestatus.h"
#include "linereset.h"
#include "seriallink.h"
#include "unitstatus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Waits that keep the window alive (the run's settles and the card printer's pause).
void WaitPumping(int64_t ms)
{
    // Runs until the clock passes end, handling one event per round and then sleeping at most the
    // time left; a zero or negative ms returns at once.
    const int64_t end = appClock().nowMs() + ms;
    for (int64_t now = appClock().nowMs(); now < end; now = appClock().nowMs()) {
        PumpOneEvent();
        WaitForPortOrEvent(nullptr, PortWait::Readable, end - now);
    }
}

// Unsigned subtraction floored at zero, so a surplus done line cannot wrap a count: takeAway(1, 2)
// is 0.
uint32_t takeAway(uint32_t value, uint32_t amount)
{
    return value > amount ? value - amount : 0;
}

std::string fiveDigits(uint32_t value)
{
    // %05u pads to at least five digits, so 42 gives "00042" and larger numbers keep all their
    // digits; 16 bytes hold any 32-bit value.
    char text[16];
    std::snprintf(text, sizeof text, "%05u", value);
    return text;
}

// Passes the answers of the message boxes through and remembers the last one, so the
// affixer step can tell the card check's Cancel from its Yes.
class AnswerWatch : public Prompt {
public:
    // Installs itself as the prompt for its lifetime and then restores the prompt it wrapped, so a
    // watch should live only around the message boxes it observes.
    AnswerWatch() : m_inner(prompt()) { setPrompt(this); }
    ~AnswerWatch() override { setPrompt(&m_inner); }
    MsgResult message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption) override
    {
        last = m_inner.message(text, icon, buttons, caption);
        return last;
    }
    int confirm(const std::string& question) override { return m_inner.confirm(question); }
    // Starts as Ok, so a status that showed no box never reads as Cancel.
    MsgResult last = MsgResult::Ok;

private:
    Prompt& m_inner;
};

const char* const kFeedCard = "10\r\n";
const char* const kFeedCardMag = "11\r\n";
const char* const kCardStatus = "38\r\n";
const char* const kSensorStates = "02\r\n";
const char* const kReadTrack2 = "152\r\n";
const char* const kEjectCard = "13\r\n";
const char* const kPassCard = "16\r\n";
const char* const kFinishCard = "1C\r\n";

// The feeder sensors a "wait for online feeder" run watches in the sensor states.
constexpr size_t kFeederSensorA = 26;
constexpr size_t kFeederSensorB = 27;

} // namespace

// positions is row-major, four rows of three columns. Each chosen position adds '0' + 4*(row-1) +
// column to the sequence and sets bit 1, 2 or 4 of its row mask for column 1, 2 or 3. When columns
// 1 and 2 of a row are both chosen, the column-1 character also gets 0x40. Example: row 2 with
// columns 1 and 2 gives '5' | 0x40 = 'u', then '6', and mask bits 3.
PlacementPlan PlanPlacements(const std::array<int, kCardPositions>& positions)
{
    PlacementPlan plan;
    for (int row = 1; row <= 4; ++row) {
        size_t leftAt = std::string::npos;
        for (int column = 1; column <= 3; ++column) {
            if (!positions[static_cast<size_t>(3 * (row - 1) + column - 1)]) continue;
            plan.sequence.push_back(static_cast<char>('0' + 4 * (row - 1) + column));
            const int bit = column == 1 ? 1 : column == 2 ? 2 : 4;
            plan.rowMasks[static_cast<size_t>(row - 1)] =
                static_cast<char>(plan.rowMasks[static_cast<size_t>(row - 1)] | bit);
            if (column == 1) leftAt = plan.sequence.size() - 1;
            if (column == 2 && leftAt != std::string::npos)
                plan.sequence[leftAt] = static_cast<char>(plan.sequence[leftAt] | 0x40);
        }
    }
    return plan;
}

// A fixed template whose index 4 becomes '1' when readMag or omron is set, and whose index 5 in
// card-reject mode picks pass-through '2', card printer '1' or '0'. With readMag and pass-through
// this gives "6F.31200\r\n".
std::string ProcessCardRequest(const OmbraxConfig& options, int runMode, bool cardPrinterActive)
{
    std::string request = "6F.30000\r\n";
    if (options.readMag || options.omron) request[4] = '1';
    if (runMode == RUN_CARD_REJECT)
        request[5] = options.cardPassthrough ? '2' : cardPrinterActive ? '1' : '0';
    return request;
}

// The request is "1B" plus a mode character and its data: '0' in paper-reject mode, ':' for a page
// followed by a further page, '5'+masks+';'+id or '1'+masks with cards on sheets, and otherwise
// "6;"+id or '2'. A sheet feeder sets 0x40 on the mode character, so "1B2" becomes "1Br".
std::string SheetRequest(int runMode, bool furtherPage, bool readBarcode, bool sheetFeeder,
                         const std::string& rowMasks, const std::string& identifier)
{
    std::string request = "1B";
    if (runMode == RUN_PAPER_REJECT)
        request += "0";
    else if (furtherPage)
        request += ":";
    else if (runMode == RUN_CARD_AND_PAPER)
        request += readBarcode ? "5" + rowMasks + ";" + identifier : "1" + rowMasks;
    else
        request += readBarcode ? "6;" + identifier : "2";
    if (sheetFeeder) request[2] = static_cast<char>(request[2] | 0x40);
    return request;
}

PaperLine ClassifyPaperLine(const uint8_t* line, size_t length)
{
    // Only the first two characters decide. An empty line falls to UnitStatus, as does every first
    // character not listed.
    const char first = length > 0 && line ? static_cast<char>(line[0]) : 0;
    const char second = length > 1 ? static_cast<char>(line[1]) : 0;
    switch (first) {
    case 'C':
        if (second == '0' || second == '1') return PaperLine::CardDone;
        if (second == '2') return PaperLine::TwoCardsDone;
        return PaperLine::OtherCard;
    case 'S':
        return PaperLine::SheetDone;
    case 'E':
    case 'F':
    case 'O':
        return PaperLine::Information;
    default:
        return PaperLine::UnitStatus;
    }
}

// Gives the log name of a step; a value outside the enum gets "?".
const char* CardStepName(CardStep step)
{
    switch (step) {
    case CardStep::Feed:
        return "feed";
    case CardStep::CardQuery:
        return "card query";
    case CardStep::CardQueryReply:
        return "card query reply";
    case CardStep::SensorQuery:
        return "sensor query";
    case CardStep::SensorReply:
        return "sensor reply";
    case CardStep::FeedReply:
        return "feed reply";
    case CardStep::TrackRequest:
        return "track request";
    case CardStep::TrackReply:
        return "track reply";
    case CardStep::Placement:
        return "placement";
    case CardStep::ProcessReply:
        return "process reply";
    case CardStep::EjectReply:
        return "eject reply";
    case CardStep::Finish:
        return "finish";
    case CardStep::FinishReply:
        return "finish reply";
    case CardStep::Idle:
        return "idle";
    }
    return "?";
}

LineBatchEnvironment DefaultLineBatchEnvironment()
{
    LineBatchEnvironment env;
    // Every port of the batch is opened with the shared g_LineSettings.
    env.openPort = [](unsigned port, ComHandle& handle) {
        return OpenComPort(port, &handle, g_LineSettings.baud, g_LineSettings.dataBits, g_LineSettings.parity,
                           g_LineSettings.stopBits);
    };
    env.openSheetPrinter = [](const SheetPrinterSetUp& setUp) {
        return printerSetUp().openSheetPrinter(setUp);
    };
    // This environment has no card printer, so a run with enablePrinterDriverCard set shows the
    // message and its start fails.
    env.openCardPrinter = [](const PageFonts&) -> std::unique_ptr<PageSink> {
        ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
        return nullptr;
    };
    return env;
}

LineBatch::LineBatch(OmbraxModel& model, std::function<void()> show, LineBatchEnvironment environment)
    : m_model(model), m_show(std::move(show)), m_env(std::move(environment))
{
    // An empty callback becomes a no-op, so m_show can be called without checks.
    if (!m_show) m_show = [] {};
}

LineBatch::~LineBatch()
{
    // Ports and printers are released even when the batch is destroyed without end having run.
    closeAll();
}

bool LineBatch::run()
{
    // A second run while one is active is refused. A failed start closes what it opened, and the
    // loop ends only when run.stop is set.
    if (m_model.run.active) return false;
    if (!start()) {
        closeAll();
        return false;
    }
    while (!m_model.run.stop)
        pass();
    end();
    return true;
}

bool LineBatch::start()
{
    LineRunStatus& run = m_model.run;
    if (run.active) return false;
    run.message.clear();
    run.messageIsCardData = false;
    m_show();

    m_values = LineRunValues{};
    LineRunValues& v = m_values;
    v.options = m_model.config;
    // The run works from a copy of the configuration taken here, and a cardAction outside 0..3 is
    // clamped into the run modes.
    v.runMode = std::clamp(m_model.config.cardAction, 0, 3);
    const OmbraxConfig& o = v.options;

    g_PortNumberA = PortNumberOfText(o.cardPort);
    g_PortNumberB = PortNumberOfText(o.paperPort);
    // A port number of 0 means no port was chosen. The affixer port is opened first, and each open
    // sets its flag so that closeAll closes only these ports.
    if (g_PortNumberB == 0 || !m_env.openPort(g_PortNumberB, g_ComHandle2)) {
        ShowMessage("Cannot open com port for AFFIXER", MsgIcon::Exclamation);
        return false;
    }
    m_paperOpened = true;
    if (g_PortNumberA == 0 || !m_env.openPort(g_PortNumberA, g_ComHandle)) {
        ShowMessage("Cannot open com port for ENCODER", MsgIcon::Exclamation);
        closeAll();
        return false;
    }
    m_cardOpened = true;
    // After a 100 ms settle both lines are purged so that stale bytes are not taken for replies.
    DelayMs(100);
    PurgeComPort(g_ComHandle2);
    PurgeComPort(g_ComHandle);

    // Cards on sheets need at least one position, and then every sheet holds as many cards as
    // there are chosen positions; other modes keep the default cardsPerSheet.
    v.plan = PlanPlacements(o.positions);
    if (v.runMode == RUN_CARD_AND_PAPER) {
        if (v.plan.sequence.empty()) {
            ShowMessage("Please select a plugging position", MsgIcon::Exclamation);
            closeAll();
            return false;
        }
        v.cardsPerSheet = static_cast<uint32_t>(v.plan.sequence.size());
    }
    // Without cards on sheets every sheet (or card) counts as one.
    v.sheetCountdown = v.cardsPerSheet;
    // Clears the stop request, the finish state and all four rate values for the new run.
    run.stop = 0;
    run.cardSideState = 0;
    run.averageRate = run.actualRate = run.averageShown = run.actualShown = 0;

    // A sheet printer is opened only in modes with sheets and only when no sheet feeder supplies
    // them; if it fails to open, the start fails.
    if (v.runMode > RUN_CARD_REJECT && !o.sheetFeeder) {
        SheetPrinterSetUp setUp;
        setUp.duplex = o.printDuplex != 0;
        m_sheetPrinter = m_env.openSheetPrinter(setUp);
        if (!m_sheetPrinter) {
            closeAll();
            return false;
        }
    }
    if (o.enablePrinterDriverCard) {
        // The cards take the sheet printer's faces when the sheet printer is in the run.
        m_cardPrinter = m_env.openCardPrinter(m_sheetPrinter ? kSheetFonts : kLineCardFonts);
        if (!m_cardPrinter) {
            closeAll();
            return false;
        }
    }

    // The lamp and the active flag are shown before the affixer is set up, and the lines are
    // purged again after a 200 ms pause.
    run.lampGreen = true;
    run.active = 1;
    m_show();
    WaitPumping(200);
    PurgeComPort(g_ComHandle2);
    PurgeComPort(g_ComHandle);

    // With barcode reading on, the affixer first gets its set-up request and two seconds to act on
    // it.
    if (o.readBarcode) {
        writePaper("1F02;00\r\n");
        WaitPumping(2000);
    }
    // Offsets go out as five digits clamped to 0..99999, 100 ms apart: a yOffset[0] of 123 sends
    // "1D100123\r\n" and -5 sends "1D100000\r\n". A failed write calls stopRun, and once run.stop
    // is set the loop breaks.
    const struct {
        const char* format;
        int value;
    } offsets[] = {{"1D1%05d\r\n", o.yOffset[0]}, {"1D2%05d\r\n", o.yOffset[1]},
                   {"1D3%05d\r\n", o.yOffset[2]}, {"1D4%05d\r\n", o.yOffset[3]},
                   {"1E1%05d\r\n", o.xOffset[0]}, {"1E2%05d\r\n", o.xOffset[1]},
                   {"1E3%05d\r\n", o.xOffset[2]}};
    for (const auto& offset : offsets) {
        if (run.stop) break;
        char request[32];
        std::snprintf(request, sizeof request, offset.format, std::clamp(offset.value, 0, 99999));
        writePaper(request);
        WaitPumping(100);
    }
    if (o.enablePlugCheck && !run.stop) {
        writePaper("2E1\r\n");
        WaitPumping(100);
    }

    // All three clocks start together, and the card side starts at Feed. Because lastSheetClock is
    // set to now, the first sheet also waits out the print delay.
    const int64_t now = appClock().nowMs();
    v.startMs = v.actualRateMs = v.statisticsStartMs = now;
    run.cards = std::to_string(v.cardCounter);
    run.average = std::to_string(run.averageRate);
    run.elapsed = "00:00:00";
    v.shownSeconds = 0;
    m_show();
    m_cardStep = CardStep::Feed;
    m_waitSince = now;
    v.lastSheetClock = now;
    return true;
}

void LineBatch::pass()
{
    // m_activity is cleared here and set by any read or write during the pass; idle() is then
    // asked whether to sleep.
    m_activity = false;
    PumpOneEvent();
    // The run mode is the one the run started with; the dialog locks its radios.
    if (m_values.runMode < RUN_PAPER_REJECT && !m_model.run.stop) cardStep();
    // Each step is skipped once run.stop is set, because an earlier step of the same pass may have
    // stopped the run. The affixer is read in every mode, sheets are sent only in modes with
    // sheets.
    if (!m_model.run.stop) affixerStep();
    if (m_values.runMode > RUN_CARD_REJECT && !m_model.run.stop) sheetStep();
    // Statistics and the deferred message refresh run even in the pass that stopped the run.
    statistics();
    if (m_values.messageChanged) {
        m_values.messageChanged = false;
        m_show();
    }
    if (idle() && !m_model.run.stop) waitForInput();
}

void LineBatch::waitForInput()
{
    // Nothing moved on this pass: sleep briefly on the lines instead of spinning.
    if (m_values.runMode < RUN_PAPER_REJECT && g_ComHandle)
        WaitForPortOrEvent(g_ComHandle, PortWait::Readable, 2);
    // The affixer line is always waited on, up to 3 ms after the encoder's 2 ms, so an idle pass
    // sleeps at most 5 ms.
    if (g_ComHandle2) WaitForPortOrEvent(g_ComHandle2, PortWait::Readable, 3);
}

void LineBatch::end()
{
    LineRunStatus& run = m_model.run;
    // Each change gets its own refresh: message cleared, then lamp off, then the closed state.
    // active is cleared before closeAll so that closeAll's reset branch is skipped, and stop is
    // cleared last so the next run starts fresh.
    run.message.clear();
    m_show();
    run.lampGreen = false;
    m_show();
    run.active = 0;
    closeAll();
    run.stop = 0;
    m_show();
}

void LineBatch::closeAll()
{
    // Printers are released before the ports. Clearing the flags makes a second call close
    // nothing.
    m_cardPrinter.reset();
    m_sheetPrinter.reset();
    // Only the ports this run opened: a run that never started leaves the others alone.
    if (m_paperOpened) CloseComPort(g_ComHandle2);
    if (m_cardOpened) CloseComPort(g_ComHandle);
    m_paperOpened = m_cardOpened = false;
    // A run dropped while still active has its active flag and lamp cleared here.
    if (m_model.run.active) {
        m_model.run.active = 0;
        m_model.run.lampGreen = false;
    }
}

void LineBatch::statistics()
{
    LineRunValues& v = m_values;
    LineRunStatus& run = m_model.run;
    const int64_t now = appClock().nowMs();
    // Whole seconds since the start; they drive the once-a-second refresh of the shown values.
    const int64_t elapsed = (now - v.startMs) / 1000;

    // The actual rate is taken whenever the card counter moves and is past 1. The time since the
    // last move divided by cardsPerSheet gives ms per card, and 3600000 divided by that gives
    // cards per hour. Example: 4 cards per sheet and 6000 ms give 1500 ms per card, so 2400 per
    // hour.
    if (v.cardCounter != v.actualRateCount && v.cardCounter > 1) {
        const uint64_t perCard = static_cast<uint64_t>(now - v.actualRateMs) / v.cardsPerSheet;
        if (perCard != 0) run.actualRate = static_cast<uint32_t>(3600000 / perCard);
        v.actualRateMs = now;
        v.actualRateCount = v.cardCounter;
    }
    // There is nothing more to do unless an item was done or a whole second has passed.
    if (v.doneCount == v.doneCountUsed && elapsed == v.shownSeconds) return;
    if (v.statisticsStarted && v.doneCount != 0) {
        // The average adds 2000 ms to the time since the first done item: 10 items after 58000 ms
        // give 60000 / 10 = 6000 ms each, so 600 per hour.
        const uint64_t ms = static_cast<uint64_t>(now - v.statisticsStartMs) + 2000;
        const uint64_t perItem = ms / v.doneCount;
        run.averageRate = perItem ? static_cast<uint32_t>(3600000 / perItem) : 0;
        v.doneCountUsed = v.doneCount;
    }
    if (elapsed != v.shownSeconds) {
        // Elapsed seconds are shown as hours, minutes and seconds: 3725 gives "01:02:05".
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(elapsed / 3600),
                      static_cast<int>(elapsed % 3600 / 60), static_cast<int>(elapsed % 60));
        run.elapsed = text;
        run.cards = std::to_string(v.cardCounter);
        run.average = std::to_string(run.averageRate);
        run.actual = std::to_string(run.actualRate);
        v.shownSeconds = elapsed;
        m_show();
    }
}

void LineBatch::setMessage(const std::string& text, bool cardData)
{
    // Keeps at most 255 characters; the window is refreshed at the end of the pass, not here.
    m_model.run.message = text.substr(0, 255);
    m_model.run.messageIsCardData = cardData;
    m_values.messageChanged = true;
}

bool LineBatch::writeTo(const ComHandle& handle, const char* log, const std::string& request)
{
    // Any write counts as activity. A failed write is reported and stops the run; only written
    // requests reach the debug log.
    m_activity = true;
    if (!WritePlain(handle, request.data(), static_cast<uint32_t>(request.size()))) {
        ReportPortFailure(handle, "Cannot write to COM", MsgIcon::Exclamation);
        stopRun();
        return false;
    }
    WriteDebugLog(log, false, request.data(), request.size());
    return true;
}

bool LineBatch::writeCard(const std::string& request)
{
    return writeTo(g_ComHandle, kEncoderLog, request);
}

bool LineBatch::writePaper(const std::string& request)
{
    return writeTo(g_ComHandle2, kAffixerLog, request);
}

// ---- Paper side ---------------------------------------------------------------------------

void LineBatch::affixerStep()
{
    LineRunValues& v = m_values;
    SerialPort::QueueState state;
    if (!g_ComHandle2 || !g_ComHandle2->queueState(state)) {
        // A line that has gone stays gone: the run cannot go on without its paper side.
        ReportPortFailure(g_ComHandle2, "Cannot read from COM", MsgIcon::Exclamation);
        stopRun();
        return;
    }
    auto startStatistics = [&v] {
        if (v.statisticsStarted) return;
        v.statisticsStarted = true;
        v.statisticsStartMs = appClock().nowMs();
    };
    // At most one LF-terminated line is read per pass, and only when bytes are waiting.
    if (state.inQueue > 0) {
        m_activity = true;
        g_ReplyLength = 0;
        const bool read = ReadReply(g_ComHandle2, READ_TO_LF, g_ReplyBuffer, &g_ReplyLength);
        // A failed read on a port that is still there goes on with the buffer; only a vanished
        // port stops the run here.
        if (!read && PortVanished(g_ComHandle2)) {
            ReportPortFailure(g_ComHandle2, "Cannot read from COM", MsgIcon::Exclamation);
            stopRun();
            return;
        }
        WriteDebugLog(kAffixerLog, true, g_ReplyBuffer, g_ReplyLength);
        // A failed read leaves the time-out status in the buffer: a unit status like any other.
        const size_t length = strnlen(reinterpret_cast<const char*>(g_ReplyBuffer), sizeof g_ReplyBuffer);
        switch (ClassifyPaperLine(g_ReplyBuffer, length)) {
        // Done cards lower cardsInLine and count as done items; the first done item starts the
        // average's clock.
        case PaperLine::CardDone:
            v.cardsInLine = takeAway(v.cardsInLine, 1);
            v.doneCount += 1;
            startStatistics();
            break;
        case PaperLine::TwoCardsDone:
            v.cardsInLine = takeAway(v.cardsInLine, 2);
            v.doneCount += 2;
            startStatistics();
            break;
        // A finished sheet frees its place in the line, but it counts as a done item only in
        // RUN_PAPER_REJECT and the modes above it; in the other modes the card lines are counted
        // instead.
        case PaperLine::SheetDone:
            v.sheetsInLine = takeAway(v.sheetsInLine, 1);
            if (v.runMode >= RUN_PAPER_REJECT) {
                v.doneCount += 1;
                startStatistics();
            }
            break;
        case PaperLine::OtherCard:
        case PaperLine::Information:
            break;
        case PaperLine::UnitStatus: {
            // The watch wraps the prompt for this one status, so last holds the answer of any box
            // that ShowUnitStatus showed.
            char text[256] = {};
            uint32_t code = 0;
            AnswerWatch watch;
            ShowUnitStatus(g_ReplyBuffer, &code, text);
            switch (code) {
            case UNITSTAT_OKAY:
                break;
            case UNITSTAT_CARD_CHECK:
                // Cancel on the card check stops the run; only Yes passes the card.
                if (watch.last == MsgResult::Cancel)
                    stopRun();
                else
                    writePaper("2C1\r\n");
                break;
            case UNITSTAT_CARD_CHECK_REJECT:
                writePaper("2C0\r\n");
                break;
            case UNITSTAT_MODULE_NOT_READY:
                setMessage("Folder/output modul not ready", false);
                break;
            // Status 29 only clears the message. Statuses 32, 34 and 36, and 41 and 42, ask before
            // sending their continue requests, and a No stops the run.
            case 29:
                setMessage("", false);
                break;
            case 32:
            case 34:
            case 36:
                if (AskConfirmation("Continue ?") == 1)
                    writePaper("18\r\n");
                else
                    stopRun();
                break;
            case 41:
            case 42:
                if (AskConfirmation("Continue ?") == 1)
                    writePaper("1A\r\n");
                else
                    stopRun();
                break;
            // Any unit status not listed stops the run.
            default:
                stopRun();
                break;
            }
            break;
        }
        }
    }
    // In paper modes the affixer side raises sheet demand itself while the card side still runs.
    // It adds one per pass until sheets in line plus demand reach sheetStore, and a negative store
    // counts as 0. With a store of 3, one sheet in line and one demanded, this pass adds one and
    // the next adds none.
    if (v.runMode >= RUN_PAPER_REJECT && m_model.run.cardSideState == 0 &&
        v.sheetsInLine + v.sheetDemand < static_cast<uint32_t>(std::max(v.options.sheetStore, 0))) {
        v.sheetDemand += 1;
        m_activity = true;
    }
}

void LineBatch::sheetStep()
{
    LineRunValues& v = m_values;
    const OmbraxConfig& o = v.options;
    // A sheet goes out only while the line holds fewer than sheetStore sheets and something is
    // demanded, and only after the print delay (a negative delay counts as 0) has passed since
    // lastSheetClock.
    if (v.sheetsInLine < static_cast<uint32_t>(std::max(o.sheetStore, 0)) && v.sheetDemand != 0) {
        if (!TimeElapsed(v.lastSheetClock, static_cast<int64_t>(g_PrintDelay > 0 ? g_PrintDelay : 0))) return;
        // sheetCountdown equals cardsPerSheet only at a sheet's first demand, which sends the
        // sheet; the sheet's other cards only use up demand. With 3 cards per sheet, countdown 3
        // sends the sheet and drops to 2, then 2 goes to 1, and 1 goes to 0, which resets it to 3.
        if (v.sheetCountdown != v.cardsPerSheet) {
            // A further card of the sheet under way.
            v.sheetDemand -= 1;
            if (--v.sheetCountdown == 0) v.sheetCountdown = v.cardsPerSheet;
            m_activity = true;
            return;
        }
        if (--v.sheetCountdown == 0) v.sheetCountdown = v.cardsPerSheet;
        // The identifier is the card counter before this order's cards are added.
        const std::string identifier = fiveDigits(v.cardCounter);
        if (!o.sheetFeeder) {
            // Only a printed sheet restarts the delay clock; with a sheet feeder the clock stays
            // at the start time.
            v.lastSheetClock = appClock().nowMs();
            SheetOptions sheet;
            sheet.runMode = v.runMode;
            sheet.pagesPerOrder = o.pagesPerOrder;
            // Positions map from the row-major list into rows of three: index 4 becomes row 1,
            // column 1, counting from zero.
            for (int i = 0; i < kCardPositions; ++i)
                sheet.positions[i / 3][i % 3] = o.positions[static_cast<size_t>(i)] != 0;
            std::copy(o.xOffset.begin(), o.xOffset.end(), sheet.xOffset);
            std::copy(o.yOffset.begin(), o.yOffset.end(), sheet.yOffset);
            sheet.printData = o.printData != 0;
            sheet.printText = o.printText != 0;
            sheet.printSheetFrame = o.printSheetFrame != 0;
            sheet.printCardFrame = o.printCardFrame != 0;
            sheet.printDuplex = o.printDuplex != 0;
            // A job the printer refused has been said by the printer; the sheet still goes.
            if (m_sheetPrinter)
                m_sheetPrinter->print(SheetPage{sheet, static_cast<int>(v.cardCounter), v.pageCounter + 1});
        }
        // Every sheet is a page of its order, printed or not, so orders always complete.
        v.pageCounter += 1;
        // An order is complete after pagesPerOrder pages (at least 1), and only then do the card
        // counter and the demand move. The request is built after this, so every page except the
        // order's last goes out as a further page ':'. With two pages per order, page 1 sends ':'
        // and page 2 sends the mode's full request.
        if (v.pageCounter >= std::max(o.pagesPerOrder, 1)) {
            v.cardCounter += v.cardsPerSheet;
            v.sheetDemand -= 1;
            v.pageCounter = 0;
        }
        // The sheet is counted in the line before its request is written; a failed write stops the
        // run.
        v.sheetsInLine += 1;
        const std::string request = SheetRequest(v.runMode, v.pageCounter != 0, o.readBarcode != 0,
                                                 o.sheetFeeder != 0, v.plan.rowMasks, identifier);
        writePaper(request + "\r\n");
    }
    // The paper side ends the run when the line is empty and nothing is demanded, provided the
    // card side has finished (above 2) or, in modes after card-and-paper, cardSideState is 1.
    const uint8_t cardSide = m_model.run.cardSideState;
    if (v.sheetsInLine == 0 && v.sheetDemand == 0 &&
        (cardSide > 2 || (cardSide == 1 && v.runMode > RUN_CARD_AND_PAPER)))
        stopRun();
}

// ---- Card side ----------------------------------------------------------------------------

void LineBatch::setCardStep(CardStep next)
{
    // Every step change restarts the reply time-out clock.
    m_cardStep = next;
    m_waitSince = appClock().nowMs();
}

// Reads the reply a waiting state acts on into g_ReplyBuffer: false while none has come
// (or the line has gone, which stops the run). A reply that has not begun within the
// reply time, or a read that failed, leaves the time-out status there.
bool LineBatch::readCardReply(uint8_t mode)
{
    SerialPort::QueueState state;
    if (!g_ComHandle || !g_ComHandle->queueState(state)) {
        ReportPortFailure(g_ComHandle, "Cannot read from COM", MsgIcon::Exclamation);
        stopRun();
        return false;
    }
    // While nothing is waiting, the state keeps waiting until ReplyTimeoutMs has passed since the
    // step began.
    if (state.inQueue == 0 && appClock().nowMs() - m_waitSince <= ReplyTimeoutMs()) return false;
    m_activity = true;
    g_ReplyLength = 0;
    if (state.inQueue == 0) {
        // After the time-out the buffer gets those two status characters, logged as if the encoder
        // had sent them, with a reply length of 0.
        g_ReplyBuffer[0] = '2';
        g_ReplyBuffer[1] = '4';
        g_ReplyBuffer[2] = 0;
        WriteDebugLog(kEncoderLog, true, g_ReplyBuffer, 2);
        return true;
    }
    const bool read = ReadReply(g_ComHandle, mode, g_ReplyBuffer, &g_ReplyLength);
    if (!read && PortVanished(g_ComHandle)) {
        ReportPortFailure(g_ComHandle, "Cannot read from COM", MsgIcon::Exclamation);
        stopRun();
        return false;
    }
    // A failed read logs two bytes, the time-out status it left in the buffer, and then clears the
    // length.
    WriteDebugLog(kEncoderLog, true, g_ReplyBuffer, read ? g_ReplyLength : 2);
    if (!read) g_ReplyLength = 0;
    return true;
}

bool LineBatch::fastPathConditions() const
{
    const OmbraxConfig& o = m_values.options;
    // Fast mode holds only when nothing waits for cards. The process request then also brings in
    // the next card, and processReply counts that card without a feed.
    return o.fastMode && !o.waitForCard && !o.waitForOnlineFeeder && !o.wait2ForOnlineFeeder;
}

void LineBatch::feedRequest()
{
    const OmbraxConfig& o = m_values.options;
    // Sends "11" only when readMag is set without omron. The step moves on only after a successful
    // write, because a failed write has already stopped the run.
    if (writeCard(o.readMag && !o.omron ? kFeedCardMag : kFeedCard)) setCardStep(CardStep::FeedReply);
}

void LineBatch::cardStep()
{
    LineRunValues& v = m_values;
    LineRunStatus& run = m_model.run;
    uint32_t code = 0;
    switch (m_cardStep) {
    case CardStep::Feed:
        // The next card is fed at once, or only after the card station or the online feeder
        // reports one ready.
        if (v.options.waitForCard)
            setCardStep(CardStep::CardQuery);
        else if (v.options.waitForOnlineFeeder)
            setCardStep(CardStep::SensorQuery);
        else
            feedRequest();
        break;

    case CardStep::CardQuery:
    case CardStep::SensorQuery:
        // "Finish" while the line waits for a card: no card comes, the card side finishes.
        if (run.cardSideState != 0) {
            run.cardSideState = 2;
            setCardStep(CardStep::Finish);
            break;
        }
        // The query is sent again each time the previous answer said not ready, each time with a
        // fresh reply time-out.
        if (m_cardStep == CardStep::CardQuery) {
            if (writeCard(kCardStatus)) setCardStep(CardStep::CardQueryReply);
        } else if (writeCard(kSensorStates)) {
            setCardStep(CardStep::SensorReply);
        }
        break;

    case CardStep::CardQueryReply:
    case CardStep::SensorReply: {
        const bool cardQuery = m_cardStep == CardStep::CardQueryReply;
        // The card status reply ends at LF, and the sensor states end at a zero byte.
        if (!readCardReply(cardQuery ? READ_TO_LF : READ_TO_NUL)) break;
        // A reply that is the bare time-out status, with nothing after its two characters, stops
        // the run.
        if (ReadReplyCode(g_ReplyBuffer).valid && ReadReplyCode(g_ReplyBuffer).code == DEVSTAT_TIMEOUT &&
            g_ReplyBuffer[2] == 0) {
            ShowDeviceStatus(g_ReplyBuffer, &code, g_StatusText);
            stopRun();
            break;
        }
        // A reply too short to hold the flags says nothing: ask again.
        size_t length = strnlen(reinterpret_cast<const char*>(g_ReplyBuffer), g_ReplyLength);
        // The length counts up to the first zero byte within the read length, and trailing CR and
        // LF are then stripped.
        while (length > 0 && (g_ReplyBuffer[length - 1] == '\n' || g_ReplyBuffer[length - 1] == '\r'))
            --length;
        bool ready;
        // For card status, the card is ready when the fourth character is not '0'. For sensor
        // states, the feeder is ready when both feeder sensors read '0', so that reply needs at
        // least 28 characters.
        if (cardQuery)
            ready = length > 3 && g_ReplyBuffer[3] != '0';
        else
            ready = length > kFeederSensorB && g_ReplyBuffer[kFeederSensorA] == '0' &&
                    g_ReplyBuffer[kFeederSensorB] == '0';
        if (ready)
            feedRequest();
        else
            setCardStep(cardQuery ? CardStep::CardQuery : CardStep::SensorQuery);
        break;
    }

    case CardStep::FeedReply:
        if (!readCardReply(READ_TO_LF)) break;
        feedReply();
        break;

    case CardStep::TrackRequest:
        if (writeCard(kReadTrack2)) setCardStep(CardStep::TrackReply);
        break;

    case CardStep::TrackReply:
        if (!readCardReply(READ_TO_LF)) break;
        {
            const ReplyCode status = ReadReplyCode(g_ReplyBuffer);
            // A good reply's first three characters are skipped and its trailing CR/LF removed,
            // and the rest is shown as card data; min makes a reply shorter than three characters
            // give empty data.
            if (status.valid && status.code == DEVSTAT_OKAY) {
                std::string data(reinterpret_cast<const char*>(g_ReplyBuffer) +
                                     std::min<uint32_t>(g_ReplyLength, 3),
                                 reinterpret_cast<const char*>(g_ReplyBuffer) + g_ReplyLength);
                while (!data.empty() && (data.back() == '\n' || data.back() == '\r'))
                    data.pop_back();
                setMessage(data, true);
            } else {
                // No track data: the card still goes onto its place.
                ShowDeviceStatus(g_ReplyBuffer, &code, g_StatusText);
                setMessage("", true);
            }
        }
        setCardStep(CardStep::Placement);
        break;

    case CardStep::Placement:
        placement();
        break;

    case CardStep::ProcessReply:
        if (!readCardReply(READ_TO_LF)) break;
        processReply();
        break;

    case CardStep::EjectReply:
        if (!readCardReply(READ_TO_LF)) break;
        ShowDeviceStatus(g_ReplyBuffer, &code, g_StatusText);
        // A good eject status feeds the next card, or goes to Finish once cardSideState has
        // reached 2.
        if (code == DEVSTAT_OKAY)
            setCardStep(run.cardSideState < 2 ? CardStep::Feed : CardStep::Finish);
        else if (code == DEVSTAT_BUSY)
            setCardStep(CardStep::EjectReply); // the next status line follows
        else
            stopRun();
        break;

    case CardStep::Finish:
        if (writeCard(kFinishCard)) setCardStep(CardStep::FinishReply);
        break;

    case CardStep::FinishReply:
        if (!readCardReply(READ_TO_LF)) break;
        ShowDeviceStatus(g_ReplyBuffer, &code, g_StatusText);
        // Only a good finish marks the card side finished (3) and leaves it idle. In card-reject
        // mode no sheet side runs, so the run stops here.
        if (code == DEVSTAT_OKAY) {
            run.cardSideState = 3;
            setCardStep(CardStep::Idle);
            if (v.runMode == RUN_CARD_REJECT) stopRun();
        } else {
            stopRun();
        }
        break;

    case CardStep::Idle:
        break;
    }
}

void LineBatch::feedReply()
{
    LineRunValues& v = m_values;
    LineRunStatus& run = m_model.run;
    // Status '2','9' with wait2ForOnlineFeeder restarts the feed instead of being shown.
    if (v.options.wait2ForOnlineFeeder && g_ReplyBuffer[0] == '2' && g_ReplyBuffer[1] == '9') {
        setCardStep(CardStep::Feed); // the online feeder has no card yet
        return;
    }
    uint32_t code = 0;
    ShowDeviceStatus(g_ReplyBuffer, &code, g_StatusText);
    // A fed card enters the line and asks for its sheet place, then goes on to track reading or
    // straight to placement.
    if (code == DEVSTAT_OKAY) {
        v.cardsInLine += 1;
        v.sheetDemand += 1;
        setCardStep(v.options.readMag ? CardStep::TrackRequest : CardStep::Placement);
        return;
    }
    // On any other status the technician chooses: continue feeding, or make this the end of the
    // card side.
    if (AskConfirmation("Continue ?") == 1) {
        setCardStep(CardStep::Feed);
    } else {
        run.cardSideState = 2;
        setCardStep(CardStep::Finish);
    }
}

void LineBatch::placement()
{
    LineRunValues& v = m_values;
    LineRunStatus& run = m_model.run;
    // The card waits in the encoder while cardsInLine exceeds cardStore (a negative store counts
    // as 0); placement is retried every pass.
    if (v.cardsInLine > static_cast<uint32_t>(std::max(v.options.cardStore, 0))) return;

    char place = '0';
    bool sheetComplete = false;
    if (v.runMode != RUN_CARD_REJECT) {
        // Places cycle through the plan. With the plan "u6" and 2 cards per sheet, the first card
        // sends "1Cu" and the second sends "1C6", which completes the sheet. Card-reject mode
        // always sends place '0'.
        place = v.plan.sequence.empty() ? '0' : v.plan.sequence[v.placementIndex];
        if (++v.placementIndex >= v.cardsPerSheet) v.placementIndex = 0;
        sheetComplete = v.placementIndex == 0;
    } else {
        sheetComplete = true; // every card is a whole "sheet" in the reject box
    }
    if (!writePaper(std::string("1C") + place + "\r\n")) return;

    CardStep next;
    // The fast path sends the process request unless this is the last card of a finishing card
    // side. In reject mode the counter counts each card when its request is written.
    if (fastPathConditions() && !(run.cardSideState != 0 && sheetComplete)) {
        if (!writeCard(ProcessCardRequest(v.options, v.runMode, cardPrinterActive()))) return;
        if (v.runMode == RUN_CARD_REJECT) v.cardCounter += 1;
        next = CardStep::ProcessReply;
    } else {
        // "Finish" once the sheet is complete: this is the card side's last card.
        if (run.cardSideState != 0 && sheetComplete) run.cardSideState = 2;
        // With the card printer active, no eject request is written; the step waits for the
        // encoder's next status line as a process reply.
        if (cardPrinterActive()) {
            next = CardStep::ProcessReply;
        } else {
            if (!writeCard(v.options.cardPassthrough ? kPassCard : kEjectCard)) return;
            if (v.runMode == RUN_CARD_REJECT) v.cardCounter += 1;
            next = CardStep::EjectReply;
        }
    }
    setCardStep(next);

    // In modes with sheets, the card printer prints for every placed card, either a full card or a
    // number page, numbered by cardPrintCounter; that counter advances for every placed card,
    // printed or not. After the last card is printed, a 5 s wait is followed by Finish, which
    // replaces the step set above.
    if (cardPrinterActive() && v.runMode > RUN_CARD_REJECT) {
        const bool printed = m_cardPrinter->print(m_model.fullCardPrint()
                                                      ? FullCardPage(static_cast<int>(v.cardPrintCounter))
                                                      : NumberCardPage(static_cast<int>(v.cardPrintCounter)));
        if (printed && run.cardSideState == 2) {
            // The printer takes the last card before the station is finished.
            WaitPumping(5000);
            setCardStep(CardStep::Finish);
        }
    }
    v.cardPrintCounter += 1;
}

void LineBatch::processReply()
{
    LineRunValues& v = m_values;
    LineRunStatus& run = m_model.run;
    uint32_t code = 0;
    ShowDeviceStatus(g_ReplyBuffer, &code, g_StatusText);
    switch (code) {
    case DEVSTAT_OKAY:
        // While the card side is finishing, a good status goes back to placement when the card
        // printer is active, and otherwise to Finish.
        if (run.cardSideState >= 2) {
            setCardStep(cardPrinterActive() ? CardStep::Placement : CardStep::Finish);
        } else {
            // Otherwise each processed card asks for a sheet place; in fast mode the next card is
            // already in the line.
            v.sheetDemand += 1;
            if (fastPathConditions()) {
                v.cardsInLine += 1;
                setCardStep(v.options.readMag ? CardStep::TrackRequest : CardStep::Placement);
            } else {
                setCardStep(CardStep::Feed);
            }
        }
        break;
    // Status 3 sends the card back to placement.
    case 3:
        setCardStep(CardStep::Placement);
        break;
    case DEVSTAT_CANNOT_SEPARATE:
    case DEVSTAT_NO_CARDS:
        // These two statuses ask whether to feed again or end the card side.
        if (AskConfirmation("Continue ?") == 1) {
            setCardStep(CardStep::Feed);
        } else {
            run.cardSideState = 2;
            setCardStep(CardStep::Finish);
        }
        break;
    case DEVSTAT_BUSY:
        setCardStep(CardStep::ProcessReply); // the next status line follows
        break;
    default:
        // Any other status stops the run while the card side is running, but only asks during a
        // finish.
        if (run.cardSideState == 0) {
            stopRun();
        } else if (AskConfirmation("Continue ?") == 1) {
            setCardStep(CardStep::Feed);
        } else {
            run.cardSideState = 2;
            setCardStep(CardStep::Finish);
        }
        break;
    }
}

void InstallLineBatch(LineBatchEnvironment environment)
{
    // The environment is copied into the runner. Each batch gets its own LineBatch, whose
    // destructor closes whatever the run left open.
    batchRunner() = [environment](OmbraxModel& model, const std::function<void()>& show) {
        LineBatch batch(model, show, environment);
        batch.run();
    };
}
