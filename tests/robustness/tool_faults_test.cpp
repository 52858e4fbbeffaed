// Every tool against a board that misbehaves, end to end on a pseudo-terminal: the
// board stays silent, answers noise, streams without end (more than the reply buffer),
// or its port vanishes while the request is on its way. For each tool and fault: no
// hang beyond the reply time-out, no crash, the fault reported with the boxes the row
// names (no flood), nothing of the fault shown as data, and the tool usable afterwards
// (the line works again once the board does, or the vanished line is refused without a
// wait). A tool that prints also meets a printer that refuses its jobs.
#include "framing.h"
#include "recordingprompt.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "adccheck.h"
#include "c165flash.h"
#include "c165sim.h"
#include "cardruns.h"
#include "chipstation.h"
#include "chiptest.h"
#include "commandline.h"
#include "devicedetection.h"
#include "directrequests.h"
#include "editormodel.h"
#include "fakelocalclock.h"
#include "flashview.h"
#include "global.h"
#include "cardlabeler.h"
#include "chip2.h"
#include "chip8.h"
#include "globalexit.h"
#include "globalv3.h"
#include "hextext.h"
#include "linebatch.h"
#include "lanvikcc.h"
#include "lanviklong.h"
#include "mailingline.h"
#include "mailinglinebatch.h"
#include "motorcheck.h"
#include "ombraxmodel.h"
#include "ombrel.h"
#include "sensorcheck.h"
#include "tempworkdir.h"
#include <unistd.h>
#include "xc800flash.h"
#include "xc800sim.h"

#include "boardservice.h"
#include "serviceboard.h"
#include "sniffercore.h"

#include "feederdevice.h"
#include "feedertest.h"
#include "fm204scanner.h"
#include "fm204test.h"
#include "lanvikmachine.h"
#include "lanviktest.h"
#include "ombrelcommands.h"
#include "ombrelmachine.h"
#include "recordingprinter.h"
#include "recordingstatusline.h"
#include "serveremulation.h"
#include "serveridentifiers.h"
#include "servermachine.h"

namespace {

using Fault = SimBoard::Fault;
constexpr unsigned kPort = 6;

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::Silent:
        return "Silent";
    case Fault::Garbage:
        return "Garbage";
    case Fault::Endless:
        return "Endless";
    case Fault::HangUpOnRequest:
        return "HangUp";
    case Fault::None:
        return "LineWorks";
    default:
        return "Other";
    }
}

// The faulty board on COM6, opened into g_ComHandle the way the main frame's port guard
// opens it, with a one-second reply time-out.
class FaultyLine {
public:
    explicit FaultyLine(Fault fault)
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        started = board.start(folder.path(), kPort);
        board.setReleaseText("04.10 - 12.03.2019 Inputmodul Simulated");
        board.setFault(fault);
        g_CurrentPort = kPort;
        g_PortPresent[kPort] = 1;
        opened = started && OpenComPort(kPort, &g_ComHandle, 9600, 8, 0, 0);
    }
    ~FaultyLine()
    {
        CloseComPort(g_ComHandle);
        board.stop();
        ResetSharedState();
    }
    // The board behaves again; what the fault left on the line is gone by the next purge.
    void heal() { board.setFault(Fault::None); }
    TempPortsFolder folder;
    SimBoard board;
    bool started = false;
    bool opened = false;
};

// Polls a check the way its window timer does.
template <class Check> void tick(Check& check, int ticks, int periodMs)
{
    for (int i = 0; i < ticks; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
        check.OnTimer();
    }
}

struct ToolRow {
    const char* tool;
    Fault fault;
    // Message boxes the fault brings, in order (each a text the message begins with).
    std::vector<std::string> messages;
    // Instead, for reports that come again with each request a fault spoils: every message
    // begins with one of `messages`, there is at least one and at most `repeating`.
    size_t repeating = 0;
    // Runs the tool on the faulty line, checks what the tool itself must hold.
    std::function<void(FaultyLine&, const ToolRow&)> run;
};

void PrintTo(const ToolRow& row, std::ostream* os)
{
    *os << row.tool << "/" << faultName(row.fault);
}

class ToolFaults : public ::testing::TestWithParam<ToolRow> {};

TEST_P(ToolFaults, ReportedWithoutHangUsableAfterwards)
{
    const ToolRow& row = GetParam();
    FaultyLine line(row.fault);
    ASSERT_TRUE(line.opened);
    RecordingPrompt prompt;
    const auto start = std::chrono::steady_clock::now();
    row.run(line, row);
    // Generous: every wait of a tool is bounded by the one-second time-out or its ticks.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    std::vector<std::string> shown = prompt.texts();
    if (row.repeating > 0) {
        EXPECT_FALSE(shown.empty());
        EXPECT_LE(shown.size(), row.repeating) << ::testing::PrintToString(shown);
        for (const auto& text : shown) {
            bool known = false;
            for (const auto& m : row.messages)
                known = known || text.rfind(m, 0) == 0;
            EXPECT_TRUE(known) << text;
        }
        return;
    }
    ASSERT_EQ(shown.size(), row.messages.size()) << ::testing::PrintToString(shown);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].rfind(row.messages[i], 0), 0u) << shown[i] << " should begin " << row.messages[i];
}

std::string nameOf(const ::testing::TestParamInfo<ToolRow>& p)
{
    std::string n = std::string(p.param.tool) + "_" + faultName(p.param.fault);
    for (auto& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

std::vector<ToolRow> rows();

INSTANTIATE_TEST_SUITE_P(Table, ToolFaults, ::testing::ValuesIn(rows()), nameOf);

const Fault kFaults[] = {Fault::Silent, Fault::Garbage, Fault::Endless, Fault::HangUpOnRequest};
bool lineSurvives(Fault f)
{
    return f != Fault::HangUpOnRequest;
}

// Noise of the Garbage fault, and the endless stream's bytes: never shown as data.
bool showsFault(const std::string& text)
{
    return text.find("@~%") != std::string::npos || text.find("XXX") != std::string::npos;
}

// The direct requests of the Test menu: a missing or broken reply is "No reply"; the
// message line never shows bytes of it. Afterwards the same request works again (or,
// on a vanished line, is refused at once).
void directRequest(DirectRequest request, FaultyLine& line, const ToolRow& row)
{
    const DirectResult result = RunDirectRequest(g_ComHandle, request);
    if (request == DirectRequest::Reset) {
        EXPECT_EQ(result, DirectResult::Ok); // nothing is read after a reset
        return;
    }
    EXPECT_EQ(result, DirectResult::NoReply);
    EXPECT_FALSE(showsFault(statusLine().text())) << statusLine().text();
    if (request != DirectRequest::GlobalCounter) {
        EXPECT_EQ(statusLine().text(), "");
    }

    line.heal();
    RecordingPrompt after;
    const DirectResult again = RunDirectRequest(g_ComHandle, request);
    if (lineSurvives(row.fault)) {
        EXPECT_EQ(again, DirectResult::Ok);
        EXPECT_TRUE(after.shown.empty());
        if (request == DirectRequest::SerialNumber) {
            EXPECT_EQ(statusLine().text(), "123456");
        }
    } else {
        EXPECT_EQ(again, DirectResult::WriteFailed);
        EXPECT_EQ(after.texts(), std::vector<std::string>{"Cannot write to COM"});
    }
}

// The search of the port set-up: a port whose device misbehaves is listed without any of
// its noise, or skipped; a vanished port ends the search. The technician's time-out and
// the busy flag come back whatever happens.
void deviceSearch(FaultyLine&, const ToolRow& row)
{
    CloseComPort(g_ComHandle); // the port set-up runs without the main line open
    g_ReplyTimeout = 2.5;
    std::vector<DetectedDevice> found;
    const bool completed = SearchDevices([&](const DetectedDevice& d) { found.push_back(d); });
    EXPECT_EQ(completed, lineSurvives(row.fault));
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(g_ReplyTimeout, 2.5);
    EXPECT_FALSE(g_ComHandle);
    for (const auto& d : found)
        EXPECT_FALSE(showsFault(d.text)) << d.text;
    if (row.fault == Fault::Silent) {
        EXPECT_TRUE(found.empty());
    }
}

// A motor check: the start-up without an identity names no line; a click whose echo does
// not come says so in the message line and frees the check for the next click.
void motorCheck(FaultyLine& line, const ToolRow& row)
{
    MotorCheck check(V3MotorProfile());
    check.startUp();
    EXPECT_EQ(check.identity(), "");
    EXPECT_EQ(check.title(), V3MotorProfile().caption);
    size_t r = 0;
    while (r < check.rowCount() && !check.view(r).enabled)
        ++r;
    ASSERT_LT(r, check.rowCount());
    const uint8_t stateBefore = g_MotorLineState[check.row(r).stateIndex];
    const MotorCheck::Outcome outcome = check.toggle(r);
    EXPECT_FALSE(check.requestRunning());
    if (lineSurvives(row.fault)) {
        EXPECT_EQ(outcome, MotorCheck::Outcome::NoReply);
        EXPECT_EQ(statusLine().text().rfind("No echo to request ", 0), 0u);
    } else {
        EXPECT_EQ(outcome, MotorCheck::Outcome::WriteFailed);
        EXPECT_EQ(g_MotorLineState[check.row(r).stateIndex], stateBefore);
    }
    (void)line;
}

// A parameter editor: values stay as they were when no block comes, and Get works once
// the board answers again.
void parameterEditorOf(const EditorDescription& description, FaultyLine& line, const ToolRow& row)
{
    ParameterEditorModel model(description);
    std::vector<int64_t> before;
    for (size_t f = 0; f < description.fields.size(); ++f)
        before.push_back(model.value(static_cast<int>(f)));
    model.startUp();
    for (size_t f = 0; f < before.size(); ++f)
        EXPECT_EQ(model.value(static_cast<int>(f)), before[f]) << "field " << f;
    EXPECT_FALSE(showsFault(model.releaseText()));
    if (!lineSurvives(row.fault)) return;

    // The board answers again: Get reads its block.
    line.heal();
    line.board.on("FC", [](const SimRequest&) -> SimBoard::Reply {
        return std::vector<uint8_t>{'F', 'C', 0xE0, 0x01, 0x02, 0xE7, 0x01, 0x02, 0x00};
    });
    RecordingPrompt after;
    model.get();
    bool decoded = false;
    for (size_t f = 0; f < before.size(); ++f)
        decoded = decoded || model.value(static_cast<int>(f)) == 258;
    EXPECT_TRUE(decoded);
    EXPECT_TRUE(after.shown.empty());
}

void parameterEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(GlobalV3Description(), line, row);
}

// The earlier controllers' input-module editor: without an identity no counter is asked
// and every slot stays "rfu".
void earlierParameterEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(GlobalDescription(), line, row);
    EXPECT_EQ(g_ModuleType, kModuleUnknown);
}

// The card channel's editor: its fixed-length replies are taken only whole and echoed.
void cardChannelParameterEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(LanvikCCDescription(), line, row);
}

void longitudinalParameterEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(LanvikLongDescription(), line, row);
}

void cardMailingParameterEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(OmbrelDescription(), line, row);
}

// The other earlier editors: the card labeler, the double-chip and multichip stations and
// the output modules.
void cardLabelerEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(CardLabelerDescription(), line, row);
}
void chip2Editor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(Chip2Description(), line, row);
}
void chip8Editor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(Chip8Description(), line, row);
}
void globalExitEditor(FaultyLine& line, const ToolRow& row)
{
    parameterEditorOf(GlobalExitDescription(), line, row);
}

class NoTimer : public PollTimer {
public:
    void kill() override {}
    void arm(int) override {}
};

// The sensor check: polls on, reports what went wrong, stops on a vanished line, and
// closes when asked.
void sensorCheck(FaultyLine&, const ToolRow&)
{
    NoTimer timer;
    SensorCheck check(timer);
    check.start();
    EXPECT_EQ(check.identity(), "unknown device");
    EXPECT_EQ(check.title(), "Sensor Test unknown device");
    tick(check, 24, SensorCheck::kDefaultPeriodMs);
    check.stop();
    EXPECT_EQ(check.OnTimer(), PollFrame::Tick::Stopped);
}

void adcCheck(FaultyLine&, const ToolRow&)
{
    NoTimer timer;
    AdcCheck check(timer, true);
    const std::string log = ::testing::TempDir() + "robust_adc-" + std::to_string(getpid()) + ".csv";
    std::remove(log.c_str());
    check.setLogPath(log);
    check.start();
    tick(check, 24, AdcCheck::kDefaultPeriodMs);
    EXPECT_EQ(check.values()[0], 0);
    EXPECT_EQ(check.bars()[0], 0);
    check.stop();
    EXPECT_EQ(check.OnTimer(), PollFrame::Tick::Stopped);
    // Nothing but complete records is logged.
    std::FILE* f = std::fopen(log.c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
}

// The card-mailing line's resets, which open the side's port themselves (the faulty board
// is COM6): an answer that does not come shows as the time-out status, or as "No reply"
// where the answer means nothing beyond its arrival; a vanished line is said once. The
// port is closed again and the next reset works once the side answers.
void lineReset(bool cardSide, int firmware, FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle); // the line dialog runs without the main port
    std::unique_ptr<CardSideSim> card;
    std::unique_ptr<PaperSideSim> paper;
    if (cardSide)
        card = std::make_unique<CardSideSim>(line.board);
    else
        paper = std::make_unique<PaperSideSim>(
            line.board, firmware == FIRMWARE_LANVIK_WIN   ? PaperSideSim::Firmware::LanvikWin
                        : firmware == FIRMWARE_LANVIK_DOS ? PaperSideSim::Firmware::LanvikDos
                                                          : PaperSideSim::Firmware::Ombrax);
    OmbraxModel model("unused.cfg");
    model.config.cardPort = model.config.paperPort = "COM6";
    model.config.firmware = firmware;
    auto reset = [&] { return cardSide ? model.resetCardSide() : model.resetPaperSide(); };
    EXPECT_EQ(reset(), OmbraxModel::Reset::Failed);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_EQ(model.run.active, 0);
    EXPECT_FALSE(showsFault(g_StatusText)) << g_StatusText;
    if (!lineSurvives(row.fault)) return; // its pseudo-terminal is gone for good

    line.heal();
    RecordingPrompt after;
    EXPECT_EQ(reset(), OmbraxModel::Reset::Done);
    EXPECT_TRUE(after.shown.empty()) << ::testing::PrintToString(after.texts());
}

// The card-mailing line's batch run with one side on the faulty board (COM6) and the other
// a healthy simulated side (COM7), in a card-reject run. A card side that does not answer
// shows the time-out, asks "Continue ?" (No) and finishes; a paper side whose line never
// ends stops the run at its first line; a silent paper side is not waited for. Either way
// the run ends with both ports closed and the lamp red, and the next batch runs once the
// side answers again.
void lineBatch(bool faultyCardSide, FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle); // the line dialog runs without the main port
    SimBoard healthy;
    ASSERT_TRUE(healthy.start(line.folder.path(), 7));
    std::unique_ptr<LineCardSideSim> card;
    std::unique_ptr<LinePaperSideSim> paper;
    auto* answers = dynamic_cast<RecordingPrompt*>(&prompt());
    ASSERT_TRUE(answers);
    if (faultyCardSide) {
        paper = std::make_unique<LinePaperSideSim>(healthy);
        answers->answers = {MsgResult::Ok, MsgResult::No}; // the time-out, then "Continue ?"
    } else {
        card = std::make_unique<LineCardSideSim>(healthy);
        card->setFeederStock(1);
        answers->answers = {MsgResult::Ok, MsgResult::No}; // "no cards in Feeder", "Continue ?"
    }
    OmbraxModel model("unused.cfg");
    model.config.cardPort = faultyCardSide ? "COM6" : "COM7";
    model.config.paperPort = faultyCardSide ? "COM7" : "COM6";
    auto runBatch = [&] {
        LineBatch batch(model, nullptr, DefaultLineBatchEnvironment());
        return batch.run();
    };
    EXPECT_TRUE(runBatch());
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_EQ(model.run.active, 0);
    EXPECT_FALSE(model.run.lampGreen);
    EXPECT_FALSE(showsFault(g_StatusText)) << g_StatusText;
    EXPECT_FALSE(showsFault(model.run.message)) << model.run.message;
    if (!lineSurvives(row.fault)) return; // its pseudo-terminal is gone for good

    line.heal();
    RecordingPrompt after;
    std::unique_ptr<LineCardSideSim> healedCard;
    std::unique_ptr<LinePaperSideSim> healedPaper;
    if (faultyCardSide) {
        healedCard = std::make_unique<LineCardSideSim>(line.board);
        healedCard->setFeederStock(1);
    } else {
        healedPaper = std::make_unique<LinePaperSideSim>(line.board);
        if (card) card->setFeederStock(1);
    }
    after.answers = {MsgResult::Ok, MsgResult::No};
    EXPECT_TRUE(runBatch());
    EXPECT_EQ(model.run.cardSideState, 3);
    EXPECT_EQ(after.texts(), (std::vector<std::string>{"29 - no cards in Feeder", "Continue ?"}));
}

// Flashtool C165, whose run opens its own port. The board fails from the start (the run
// keeps synchronising until the technician aborts, or reports the vanished line once),
// once its loader runs (the erase is not confirmed) or after the first block of the
// image (the next block is not confirmed). Either way the run ends red,
// the controller gets no end byte and the port is closed; once the board is reset, the
// next run flashes it.
enum class FlashFault { FromTheStart, OnceLoaded, AfterFirstBlock };

void flashC165(FlashFault when, FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle); // the tool opens its own port
    ResetFlashState();
    const std::string hex = line.folder.path() + "/robust-c165.hex"; // one per row: rows run side by side
    WriteTextFile(hex, HexFileFor({{0x0100, Pattern(40, 1)}, {0x10000, Pattern(40, 2)}}));
    // The controllers outlive the board's thread, which is stopped before they go.
    std::deque<SimC165> controllers;
    auto attach = [&](bool armed) {
        SimC165& c = controllers.emplace_back(static_cast<uint32_t>(controllers.size() + 1));
        auto pending = std::make_shared<std::atomic<bool>>(armed);
        line.board.setByteHandler(
            [&c, &line, pending, when, fault = row.fault](const std::vector<uint8_t>& in) -> SimBoard::Reply {
                auto out = c.take(in);
                // The fault takes over from the next bytes on.
                const bool due = when == FlashFault::AfterFirstBlock ? c.frames('4') >= 1
                                                                     : c.phase() == SimC165::Phase::Loaded;
                if (due && pending->exchange(false)) line.board.setFault(fault);
                if (out.empty()) return std::nullopt;
                return out;
            });
        return &c;
    };
    const bool armed = when != FlashFault::FromTheStart;
    if (armed) line.board.setFault(Fault::None);
    SimC165* controller = attach(armed);

    RecordingFlashView<C165Members> view;
    view.keepShown = false;
    C165FlashTool tool(view);
    g_PortPresent[kPort] = 1;
    tool.members().portText = "COM" + std::to_string(kPort);
    tool.members().firmwareFile = hex;
    // The technician gives up after a second of synchronising.
    view.onShow = [&](const C165Members& m) {
        if (m.status.rfind("trying to synchronize", 0) == 0 && g_FlashTicks >= 2) tool.OnOK();
    };
    tool.OnFlash();
    EXPECT_EQ(view.last.lamp, FlashLamp::Red);
    EXPECT_FALSE(showsFault(view.last.status)) << view.last.status;
    EXPECT_FALSE(controller->endByteReceived());
    EXPECT_FALSE(g_ComHandle);
    EXPECT_EQ(g_Flashing, 0);

    // The board reset (and plugged in anew): the next run flashes it.
    line.board.stop();
    line.board.setFault(Fault::None);
    ASSERT_TRUE(line.board.start(line.folder.path(), kPort));
    controller = attach(false);
    RecordingPrompt after;
    tool.OnFlash();
    EXPECT_TRUE(after.shown.empty()) << after.texts().front();
    EXPECT_EQ(view.last.lamp, FlashLamp::Green);
    EXPECT_TRUE(controller->protocolErrors().empty());
    line.board.stop();
    std::remove(hex.c_str());
}

// Flashtool XC800, whose run opens its own port. The board fails from the start (the run
// keeps synchronising until the technician aborts, says once that the line has gone, or
// stops at the first byte that is no answer of the loader) or once the loader has
// answered the synchronisation (the identification or the erase goes wrong). Either way
// the run ends red, the program is never started and the port is closed; once the board is
// reset, the next run flashes it.
void flashXC800(FlashFault when, FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle); // the tool opens its own port
    ResetFlashState();
    // In the line's own folder: the rows run side by side in processes of their own.
    const std::string hex = line.folder.path() + "/robust-xc800.hex";
    WriteTextFile(hex, HexFileFor({{0x0100, Pattern(200, 1)}}));
    // The controllers outlive the board's thread, which is stopped before they go.
    std::deque<SimXC800> controllers;
    auto arrived = std::make_shared<std::atomic<size_t>>(0); // bytes the board has taken
    auto attach = [&](bool armed) {
        SimXC800& c = controllers.emplace_back(static_cast<uint32_t>(controllers.size() + 1));
        auto pending = std::make_shared<std::atomic<bool>>(armed);
        line.board.setByteHandler([&c, &line, pending, arrived,
                                   fault = row.fault](const std::vector<uint8_t>& in) -> SimBoard::Reply {
            *arrived += in.size();
            auto out = c.take(in);
            // The fault takes over from the next bytes on.
            if (c.phase() == SimXC800::Phase::Loader && pending->exchange(false)) line.board.setFault(fault);
            if (out.empty()) return std::nullopt;
            return out;
        });
        return &c;
    };
    if (when == FlashFault::OnceLoaded) line.board.setFault(Fault::None);
    SimXC800* controller = attach(when == FlashFault::OnceLoaded);

    RecordingFlashView<XC800Members> view;
    view.keepShown = false;
    XC800FlashTool tool(view);
    g_PortPresent[kPort] = 1;
    tool.members().portText = "COM" + std::to_string(kPort);
    tool.members().baudText = "115200";
    tool.members().firmwareFile = hex;
    // A run that keeps synchronising with a silent board: the technician gives up once it
    // has tried a second time. Every other run ends by itself, with its message.
    setEventPump([&] {
        if (row.messages.empty() && g_Flashing && !g_FlashAbort && *arrived >= 2) tool.OnOK();
    });
    tool.OnFlash();
    setEventPump(nullptr);
    EXPECT_EQ(view.last.lamp, FlashLamp::Red);
    EXPECT_FALSE(showsFault(view.last.status)) << view.last.status;
    EXPECT_NE(controller->phase(), SimXC800::Phase::Running);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_EQ(g_Flashing, 0);

    // The board reset (and plugged in anew): the next run flashes it.
    line.board.stop();
    line.board.setFault(Fault::None);
    ASSERT_TRUE(line.board.start(line.folder.path(), kPort));
    controller = attach(false);
    RecordingPrompt after;
    tool.OnFlash();
    EXPECT_TRUE(after.shown.empty()) << after.texts().front();
    EXPECT_EQ(view.last.lamp, FlashLamp::Green);
    EXPECT_EQ(controller->phase(), SimXC800::Phase::Running);
    EXPECT_TRUE(controller->protocolErrors().empty());
    line.board.stop();
}

// The hidden service dialog's buttons read no reply, so a board that stays silent or
// answers noise changes nothing: each request reaches it whole. Each button opens the port
// anew, so a board that vanished is "Cannot open COM" at the next button.
void boardService(FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle); // the buttons open the selected port themselves
    ServiceBoard service(line.board);
    EXPECT_EQ(RunServiceRequest(ServiceRequest::ClearCardCounter, 0), ServiceOutcome::Sent);
    EXPECT_TRUE(line.board.waitForRequests(1));
    const ServiceOutcome second = RunServiceRequest(ServiceRequest::SetSerialBytes, 0x0D0A);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_EQ(g_Busy, 0);
    if (!lineSurvives(row.fault)) {
        EXPECT_EQ(second, ServiceOutcome::OpenFailed);
        return;
    }
    EXPECT_EQ(second, ServiceOutcome::Sent);
    EXPECT_TRUE(service.waitUntilHandled(2));
    EXPECT_EQ(service.counterClears(), 1);
    EXPECT_EQ(service.serialNumber(), std::optional<uint16_t>(0x0D0A));
}

// How a card run meets the fault: at its first feed, at its card wait ("wait for card"
// ticked), or at its first feed with STOP pressed while that feed waits for its reply.
enum class RunStart { Feed, CardWait, StopDuringFeed };

// The chip station's card runs: the first request meets the fault and ends the run with
// it said once; afterwards a run handles the one card the feeder holds (or, on a
// vanished line, ends at once and quietly).
void chipRun(bool eight, RunStart how, FaultyLine& line, const ToolRow& row)
{
    TempWorkDir dir; // the debug trace
    ChipStationSim station(&line.board);
    station.setFeederStock(1);
    station.setStations(2);
    ChipTest test;
    test.values.stationCount = "2";
    test.values.contactDelayMs = 0;
    test.values.waitForCard = how == RunStart::CardWait;
    if (how == RunStart::StopDuringFeed) {
        // The technician presses STOP once the feed has reached the station.
        setEventPump([&line] {
            if (!line.board.requests().empty()) g_StopRequest = 1;
        });
    }
    auto run = [&] { eight ? EightStationRun(test) : SingleStationRun(test); };
    run();
    setEventPump(nullptr);
    EXPECT_EQ(test.values.cards, "0");
    EXPECT_EQ(g_Busy, 0);

    test.values.waitForCard = false;
    line.heal();
    RecordingPrompt after;
    after.answers = {MsgResult::Ok, MsgResult::No};
    // A far reply time-out: a refusal that waited for it stands out from a busy machine.
    g_ReplyTimeout = 10.0;
    const int64_t start = appClock().nowMs();
    run();
    EXPECT_EQ(g_Busy, 0);
    if (lineSurvives(row.fault)) {
        EXPECT_EQ(test.values.cards, "1");
        EXPECT_EQ(after.texts(), (std::vector<std::string>{"29 - no cards in Feeder", "Continue ?"}));
    } else {
        EXPECT_TRUE(after.shown.empty()) << ::testing::PrintToString(after.texts());
        EXPECT_LT(appClock().nowMs() - start, ReplyTimeoutMs() / 2);
    }
}

// The chip station test: its start-up, a single command, a reader request and a position
// set on the faulty line; each handler's failed reply is shown once as a time-out, never
// as data. Afterwards the station answers again (or the vanished line is refused at once,
// quietly).
void chipTest(FaultyLine& line, const ToolRow& row)
{
    TempWorkDir dir; // the debug trace
    ChipStationSim station(&line.board);
    ChipTest test;
    test.startUp();
    EXPECT_EQ(test.values.releaseText, "");
    test.singleCommand(*ChipCommandById(4));
    test.readerRequest(kChipReaderButtons[1]);
    test.setPosition(true);
    EXPECT_FALSE(showsFault(test.values.track1)) << test.values.track1;
    EXPECT_EQ(g_Busy, 0);

    line.heal();
    RecordingPrompt after;
    // A far reply time-out: a refusal that waited for it stands out from a busy machine.
    g_ReplyTimeout = 10.0;
    const int64_t start = appClock().nowMs();
    test.singleCommand(*ChipCommandById(4));
    test.readerRequest(kChipReaderButtons[1]);
    if (lineSurvives(row.fault)) {
        EXPECT_EQ(test.values.track1, ChipStationSim::CardData().track1);
        EXPECT_TRUE(after.shown.empty()) << ::testing::PrintToString(after.texts());
    } else {
        EXPECT_EQ(test.values.track1, "Cannot Write to COM-Port !");
        EXPECT_TRUE(after.shown.empty());
        EXPECT_LT(appClock().nowMs() - start, ReplyTimeoutMs() / 2);
    }
}

// The RS232 command line: a raw terminal shows whatever the board sends (noise included,
// as it came) and says nothing about silence; a tick takes at most one read, so an
// endless stream neither blocks nor floods the list; a vanished line is said once and
// then left alone. Once the board answers again, so does the list.
void commandLine(FaultyLine& line, const ToolRow& row)
{
    const std::string logs = ::testing::TempDir();
    CommandLine terminal(logs);
    EXPECT_EQ(terminal.sendFixed("FF", TERMINATION_NUL), CommandLine::SendResult::Sent);
    const std::string garbage = "\x7f#q@~%Zk!j";
    // Everything the board sends has come (the noise, the stream up to the longest line,
    // the hang-up).
    auto allCame = [&] {
        const auto& e = terminal.replies().entries();
        switch (row.fault) {
        case Fault::Garbage:
            return e.size() == 1 && e[0].size() >= garbage.size();
        case Fault::Endless:
            return e.size() == 1 && e[0].size() >= ReplyList::kMaxLine;
        case Fault::HangUpOnRequest:
            return terminal.lineLost();
        default:
            return true;
        }
    };
    // At least a second of ticks, longer than the reply time-out, so whatever the terminal
    // would wrongly say about silence has its time; then on until everything has come.
    for (int i = 0; i < 100 || (!allCame() && i < 3000); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        terminal.OnTimer();
    }
    const auto& entries = terminal.replies().entries();
    switch (row.fault) {
    case Fault::Silent:
        EXPECT_TRUE(entries.empty());
        break;
    case Fault::Garbage:
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], garbage);
        break;
    case Fault::Endless:
        // One line still coming, held at its longest; later bytes go to the log only.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], std::string(ReplyList::kMaxLine, 'X'));
        EXPECT_TRUE(terminal.replies().lastUnfinished());
        break;
    default:
        EXPECT_TRUE(terminal.lineLost());
        EXPECT_TRUE(entries.empty());
        // Sending on is quiet: the vanished line was said once.
        EXPECT_EQ(terminal.sendFixed("FF", TERMINATION_NUL), CommandLine::SendResult::WriteFailed);
        return;
    }
    EXPECT_FALSE(terminal.lineLost());
    EXPECT_EQ(g_Busy, 0);

    line.heal();
    // What the fault left on the line is read, then the technician clears the list.
    for (int i = 0; i < 1000 && terminal.OnTimer(); ++i) {
    }
    terminal.clear();
    RecordingPrompt after;
    EXPECT_EQ(terminal.sendFixed("FF", TERMINATION_NUL), CommandLine::SendResult::Sent);
    for (int i = 0; i < 3000 && (terminal.replies().entries().empty() || terminal.replies().lastUnfinished());
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        terminal.OnTimer();
    }
    ASSERT_FALSE(terminal.replies().entries().empty());
    EXPECT_EQ(terminal.replies().entries().back(), "FF04.10 - 12.03.2019 Inputmodul Simulated");
    EXPECT_TRUE(after.shown.empty());
}

// The sniffer: the faulty board is the device on port A (the sniffer sends nothing, so
// the fault is played here: silence, noise, a stream without end, a hang-up); a second
// board talks on port B. Whatever A does, B goes on, every byte is logged, the threads
// stop at once when the window closes, and a vanished line ends only its own thread.
void sniffer(FaultyLine& line, const ToolRow& row)
{
    SimBoard other;
    ASSERT_TRUE(other.start(line.folder.path(), kPort + 1));
    ASSERT_TRUE(OpenComPort(kPort + 1, &g_ComHandle2, 9600, 8, 0, 0));
    ResetSnifferState();
    SetSnifferLogFolder(::testing::TempDir());
    BeginSnifferRun(false);
    StartSnifferThreads(g_ComHandle, g_ComHandle2);
    std::string shownA, shownB;
    bool lostA = false;
    auto drain = [&] {
        const SnifferOutput out = TakeSnifferOutput();
        for (const auto& p : out.pieces)
            for (char c : p.chars)
                if (c != '\n') (p.side == SnifferSide::A ? shownA : shownB).push_back(c);
        lostA = lostA || out.lostA;
        EXPECT_FALSE(out.lostB);
    };
    std::atomic<bool> streaming{row.fault == Fault::Endless};
    size_t streamed = 0;
    std::thread stream([&] {
        while (streaming) {
            line.board.send(std::string(64, 'X'));
            streamed += 64;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    if (row.fault == Fault::Garbage) line.board.send(std::string("\x7f#q@~%Zk!j"));
    if (row.fault == Fault::HangUpOnRequest) line.board.hangUp();
    for (int i = 0; i < 30; ++i) {
        other.send(std::string("B") + std::to_string(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        drain();
    }
    streaming = false;
    stream.join();
    std::string expectedB;
    for (int i = 0; i < 30; ++i)
        expectedB += "B" + std::to_string(i);
    // The last bytes may still be on their way through the pseudo-terminals (on a busy
    // machine that can be a while).
    for (int i = 0;
         i < 6000 && (shownB != expectedB || (row.fault == Fault::Endless && shownA.size() < streamed)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        drain();
    }
    const auto closing = std::chrono::steady_clock::now();
    StopSnifferThreads();
    // At once is one wait slice of the readers (10 ms); the bound only tells a stop that
    // waits on the line from a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(5));
    EXPECT_FALSE(SnifferThreadsRunning());
    drain();

    EXPECT_EQ(shownB, expectedB);
    switch (row.fault) {
    case Fault::Silent:
        EXPECT_EQ(shownA, "");
        break;
    case Fault::Garbage:
        EXPECT_EQ(shownA, ".#q@~%Zk!j");
        break;
    case Fault::Endless:
        EXPECT_EQ(shownA, std::string(streamed, 'X'));
        break;
    default:
        EXPECT_TRUE(lostA);
        break;
    }
    CloseComPort(g_ComHandle2);
    other.stop();
    ResetSnifferState();
}

// The feeder test's multi-card run: a feeder that is silent, answers noise or streams
// without end gives one "no reply" and ends the run with nothing counted; a vanished line
// is said once. Once the feeder answers again the next run feeds its cards.
void feeder(FaultyLine& line, const ToolRow& row)
{
    FeederDevice device(line.board);
    device.setCards(2);
    FeederTest test;
    EXPECT_EQ(test.multiCard(), 0);
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(device.cards(), 2);
    RecordingPrompt after;
    if (!lineSurvives(row.fault)) {
        EXPECT_EQ(test.multiCard(), 0);
        EXPECT_TRUE(after.shown.empty()) << after.texts().front();
        return;
    }
    line.heal();
    EXPECT_EQ(test.multiCard(), 2);
    EXPECT_EQ(after.texts(), std::vector<std::string>{"No cards in Feeder"});
}

// The FM204 scanner test: nothing of a fault is shown as a barcode; a scanner that
// answers again is read.
void fm204(FaultyLine& line, const ToolRow& row)
{
    Fm204Scanner scanner(line.board);
    scanner.setBarcode("ABC123");
    Fm204Test test;
    test.start();
    EXPECT_EQ(test.text(), "cannot read barcode");
    if (!lineSurvives(row.fault)) return;
    line.heal();
    RecordingPrompt after;
    test.start();
    EXPECT_EQ(test.text(), "ABC123");
    EXPECT_TRUE(after.shown.empty());
}

// The card-labeling machine test opens its own ports. A mechanic command on the faulty
// mechanic (protocol 0) reports the missing reply once, never an error code; the card feed
// with the faulty encoder shows the time-out status and ends before the mechanic is asked.
// Afterwards both work again, or the vanished port is refused when it is opened.
void lanvikCommand(FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle);
    g_MechanicProtocol = 0;
    LanvikMechanic mechanic(line.board);
    mechanic.setErrorCode("093", 0);
    LanvikTest test;
    test.mechanicPort = static_cast<int>(kPort);
    const MechButton& belt = kMechanicButtons[3];
    test.mechanicCommand(belt);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_EQ(g_Busy, 0);
    RecordingPrompt after;
    if (!lineSurvives(row.fault)) {
        test.mechanicCommand(belt);
        EXPECT_EQ(after.texts(), std::vector<std::string>{"Cannot open com port for MECHANIC"});
        return;
    }
    line.heal();
    test.mechanicCommand(belt);
    EXPECT_TRUE(after.shown.empty()) << after.texts().front();
}

void lanvikFeed(FaultyLine& line, const ToolRow& row)
{
    CloseComPort(g_ComHandle);
    g_MechanicProtocol = 0;
    LanvikEncoder encoder(line.board);
    SimBoard mechanicBoard;
    ASSERT_TRUE(mechanicBoard.start(line.folder.path(), kPort + 1));
    LanvikMechanic mechanic(mechanicBoard);
    encoder.onEject([&mechanic] { mechanic.cardArrived(); });
    LanvikTest test;
    test.encoderPort = static_cast<int>(kPort);
    test.mechanicPort = static_cast<int>(kPort + 1);
    test.feedCard();
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_EQ(g_Busy, 0);
    EXPECT_TRUE(mechanicBoard.requests().empty());
    if (lineSurvives(row.fault)) {
        line.heal();
        RecordingPrompt after;
        test.feedCard();
        EXPECT_TRUE(after.shown.empty()) << after.texts().front();
        EXPECT_EQ(mechanicBoard.requestTexts(), std::vector<std::string>{"04"});
    }
    mechanicBoard.stop();
}

// The card-mailing machine's single commands: init shows the time-out status once, the
// barcode read shows nothing of the fault as a barcode. Afterwards both work again.
void ombrel(FaultyLine& line, const ToolRow& row)
{
    OmbrelMachine machine(line.board);
    machine.setBarcodeAnswer(std::string("ABC123\r\n"));
    OmbrelCommands commands;
    commands.init();
    commands.readBarcode();
    EXPECT_TRUE(commands.values.barcode == "" || commands.values.barcode == "Cannot Read Barcode !")
        << commands.values.barcode;
    EXPECT_EQ(g_Busy, 0);
    if (!lineSurvives(row.fault)) return;
    line.heal();
    RecordingPrompt after;
    commands.init();
    commands.readBarcode();
    EXPECT_EQ(commands.values.barcode, "ABC123\r\n");
    EXPECT_TRUE(after.shown.empty()) << after.texts().front();
}

// The server emulation only answers, so the faulty board plays the machine that asks it:
// it stays silent, sends noise without ETX and falls silent, streams a request without end,
// or its line vanishes. Silence and an endless request are no failure (the endless one is
// answered once with NAK, as soon as it cannot be a request any more); noise that stops
// half-way is a request that stopped coming; a vanished line ends the loop. Nothing of the
// fault is printed. Once the machine behaves (after the purge the main frame's next open
// does), a request gets the first identifier.
void serverEmulation(FaultyLine& line, const ToolRow& row)
{
    RecordingPrinterSetUp printers;
    ServerMachine machine(line.board);
    line.board.setFault(Fault::None);
    // Silence and an endless request are no failure: the loop runs on until it is
    // stopped, after a while longer than the one-second time-out (and the endless request
    // once it has been answered). Noise and a vanished line end the loop by themselves;
    // the stop after 20 s only ends a loop that does not.
    auto stopWhenDue = [&machine, fault = row.fault] {
        const auto started = std::chrono::steady_clock::now();
        setEventPump([&machine, fault, started] {
            const auto ran = std::chrono::steady_clock::now() - started;
            const bool quietRunOver = ran > std::chrono::milliseconds(1500) &&
                                      (fault == Fault::Silent ||
                                       (fault == Fault::Endless && !machine.answers().empty()));
            if (quietRunOver || ran > std::chrono::seconds(20)) g_ServerStop = 1;
        });
    };
    std::atomic<bool> streaming{row.fault == Fault::Endless};
    std::thread stream([&] {
        while (streaming) {
            line.board.send(std::string(64, 'X'));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    if (row.fault == Fault::Garbage) line.board.send(std::string("\x7f#q@~%Zk!j"));
    if (row.fault == Fault::HangUpOnRequest) line.board.hangUp();
    stopWhenDue();
    ServerEmulation server;
    const ServerEmulation::End end = server.run();
    streaming = false;
    stream.join();
    setEventPump(nullptr);

    EXPECT_TRUE(printers.sink.offered.empty());
    EXPECT_EQ(g_ServerRunning, 0);
    EXPECT_EQ(g_ServerStop, 0);
    switch (row.fault) {
    case Fault::Silent:
        EXPECT_EQ(end, ServerEmulation::End::Stopped);
        EXPECT_TRUE(machine.answers().empty());
        break;
    case Fault::Garbage:
        EXPECT_EQ(end, ServerEmulation::End::ReadFailed);
        EXPECT_TRUE(machine.answers().empty());
        break;
    case Fault::Endless:
        EXPECT_EQ(end, ServerEmulation::End::Stopped);
        machine.waitForAnswers(1, 500);
        EXPECT_EQ(machine.answers(), std::vector<std::string>{"NAK"});
        break;
    default:
        EXPECT_EQ(end, ServerEmulation::End::PortFailed);
        // Starting again on the vanished line ends at once, without a second report.
        EXPECT_EQ(server.run(), ServerEmulation::End::PortFailed);
        return;
    }

    line.heal();
    PurgeComPort(g_ComHandle);
    machine.send(ServerMachine::frame("AFTER"));
    setEventPump([&machine] {
        if (!machine.answers().empty() && machine.answers().back() != "NAK") g_ServerStop = 1;
    });
    RecordingPrompt after;
    const size_t before = machine.answers().size();
    EXPECT_EQ(server.run(), ServerEmulation::End::Stopped);
    setEventPump(nullptr);
    const auto answers = machine.answers();
    ASSERT_EQ(answers.size(), before + 1);
    EXPECT_EQ(answers.back(), ServerIdentifier(0));
    ASSERT_EQ(printers.sink.printed.size(), 1u);
    EXPECT_EQ(std::get<ServerSheetPage>(printers.sink.printed[0]),
              (ServerSheetPage{ServerIdentifier(0), "AFTER"}));
    EXPECT_TRUE(after.shown.empty());
}

// The server emulation's printer refuses every job for a while (the machine behaves):
// each request is answered with NAK and each refusal said once in the message line, never
// in a box, and no identifier is used up; once the printer takes jobs again, the next
// request gets the first identifier.
void serverEmulationPrinterRefuses(FaultyLine& line, const ToolRow&)
{
    RecordingPrinterSetUp printers;
    printers.sink.documentName = "Tavo Sheet";
    printers.sink.refuse = {0, 1, 2};
    RecordingStatusLine status;
    ServerMachine machine(line.board);
    ServerEmulation server;
    auto serveUntil = [&](size_t answers) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        setEventPump([&machine, answers, until] {
            if (machine.answers().size() >= answers || std::chrono::steady_clock::now() > until)
                g_ServerStop = 1;
        });
        EXPECT_EQ(server.run(), ServerEmulation::End::Stopped);
        setEventPump(nullptr);
    };
    for (const char* data : {"ONE", "TWO", "THREE"})
        machine.send(ServerMachine::frame(data));
    serveUntil(3);
    EXPECT_EQ(machine.answers(), std::vector<std::string>(3, "NAK"));
    EXPECT_EQ(printers.sink.offered.size(), 3u);
    EXPECT_TRUE(printers.sink.printed.empty());
    EXPECT_EQ(status.count("Printer refused the job \"Tavo Sheet\""), 3u);

    machine.send(ServerMachine::frame("FOUR"));
    serveUntil(4);
    ASSERT_EQ(machine.answers().size(), 4u);
    EXPECT_EQ(machine.answers().back(), ServerIdentifier(0));
    ASSERT_EQ(printers.sink.printed.size(), 1u);
    EXPECT_EQ(std::get<ServerSheetPage>(printers.sink.printed[0]),
              (ServerSheetPage{ServerIdentifier(0), "FOUR"}));
}

// The card-mailing line's batch run with cards on sheets, both sides behaving (the card
// side on COM6, the paper side on COM7), and a sheet printer that refuses every job: each
// refusal is said once in the message line and never in a box, and the line goes on: every
// sheet is still requested and filled, and the run finishes when asked.
void lineBatchPrinterRefuses(FaultyLine& line, const ToolRow&)
{
    CloseComPort(g_ComHandle); // the line dialog runs without the main port
    SimBoard paperBoard;
    ASSERT_TRUE(paperBoard.start(line.folder.path(), 7));
    LineCardSideSim card(line.board);
    LinePaperSideSim paper(paperBoard);
    RecordingPrinterSetUp printers;
    printers.sink.documentName = "Tavo Sheet";
    for (int i = 0; i < 50; ++i)
        printers.sink.refuse.push_back(i);
    RecordingStatusLine status;
    OmbraxModel model("unused.cfg");
    model.config.cardPort = "COM6";
    model.config.paperPort = "COM7";
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = {};
    model.config.positions[0] = 1;
    LineBatch batch(model, nullptr, DefaultLineBatchEnvironment());
    // Finish once three cards are fed; the run has 20 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    setEventPump([&] {
        if (!model.run.active) return;
        if (batch.values().cardsInLine + batch.values().doneCount >= 3) model.finish();
        if (std::chrono::steady_clock::now() > until) model.run.stop = 1;
    });
    EXPECT_TRUE(batch.run());
    setEventPump(nullptr);
    paperBoard.stop();
    EXPECT_EQ(model.run.cardSideState, 3);
    EXPECT_GE(batch.values().doneCount, 3u);
    const size_t sheets = static_cast<size_t>(paper.sheetsRequested());
    EXPECT_EQ(static_cast<size_t>(paper.sheetsReported()), sheets);
    EXPECT_EQ(printers.sink.offered.size(), sheets);
    EXPECT_TRUE(printers.sink.printed.empty());
    EXPECT_EQ(status.count("Printer refused the job \"Tavo Sheet\""), sheets);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_EQ(printers.sinksOpen, 0);
}

// The chip station's card runs with "Print" on a behaving station and a card printer that
// refuses every job: each refusal is said once in the message line and never in a box,
// and the run goes on until the feeder is empty.
void chipRunPrinterRefuses(bool eight, FaultyLine& line, const ToolRow&)
{
    TempWorkDir dir; // the debug trace
    ChipStationSim station(&line.board);
    station.setFeederStock(3);
    station.setStations(2);
    RecordingPrinterSetUp printers;
    for (int i = 0; i < 50; ++i)
        printers.sink.refuse.push_back(i);
    RecordingStatusLine status;
    auto* answers = dynamic_cast<RecordingPrompt*>(&prompt());
    ASSERT_TRUE(answers);
    answers->answers = {MsgResult::Ok, MsgResult::No}; // "no cards in Feeder", "Continue ?"
    ChipTest test;
    test.values.stationCount = "2";
    test.values.contactDelayMs = 0;
    test.values.action = ActionPrint;
    eight ? EightStationRun(test) : SingleStationRun(test);
    EXPECT_EQ(test.values.cards, "3");
    EXPECT_GE(printers.sink.offered.size(), 3u);
    EXPECT_TRUE(printers.sink.printed.empty());
    EXPECT_EQ(status.count("Printer refused the job \"Tavo Card\""), printers.sink.offered.size());
    EXPECT_EQ(printers.sinksOpen, 0);
    EXPECT_EQ(g_Busy, 0);
}

std::vector<ToolRow> rows()
{
    std::vector<ToolRow> t;
    struct Direct {
        const char* name;
        DirectRequest request;
    };
    for (Direct d :
         {Direct{"SerialNumber", DirectRequest::SerialNumber}, Direct{"Release", DirectRequest::Release},
          Direct{"GlobalCounter", DirectRequest::GlobalCounter}, Direct{"Reset", DirectRequest::Reset}})
        for (Fault f : kFaults) {
            std::vector<std::string> messages;
            if (d.request != DirectRequest::Reset) messages = {"No reply"};
            t.push_back({d.name, f, messages, 0,
                         [d](FaultyLine& l, const ToolRow& r) { directRequest(d.request, l, r); }});
        }
    for (Fault f : kFaults) {
        std::vector<std::string> messages;
        if (!lineSurvives(f)) messages = {"Cannot get COM-Properties"};
        t.push_back({"DeviceSearch", f, messages, 0, deviceSearch});
    }
    for (Fault f : kFaults) {
        std::vector<std::string> messages{"Cannot read from COM"};
        if (!lineSurvives(f)) messages.push_back("Cannot write to COM");
        t.push_back({"MotorCheck", f, messages, 0, motorCheck});
    }
    for (Fault f : kFaults) {
        // A reading tool reports a missing reply in the message line only. A vanished line
        // is said once, by the first write that finds it gone.
        if (lineSurvives(f))
            t.push_back({"ParameterEditor", f, {}, 0, parameterEditor});
        else
            t.push_back({"ParameterEditor", f, {"device not ready"}, 0, parameterEditor});
        t.push_back(
            {"EarlierParameterEditor", f,
             lineSurvives(f) ? std::vector<std::string>{} : std::vector<std::string>{"device not ready"}, 0,
             earlierParameterEditor});
        t.push_back(
            {"CardChannelParameterEditor", f,
             lineSurvives(f) ? std::vector<std::string>{} : std::vector<std::string>{"device not ready"}, 0,
             cardChannelParameterEditor});
        t.push_back(
            {"LongitudinalParameterEditor", f,
             lineSurvives(f) ? std::vector<std::string>{} : std::vector<std::string>{"device not ready"}, 0,
             longitudinalParameterEditor});
        t.push_back(
            {"CardMailingParameterEditor", f,
             lineSurvives(f) ? std::vector<std::string>{} : std::vector<std::string>{"device not ready"}, 0,
             cardMailingParameterEditor});
        using Runner = void (*)(FaultyLine&, const ToolRow&);
        for (auto [name, run] : {std::pair<const char*, Runner>{"CardLabelerEditor", cardLabelerEditor},
                                 std::pair<const char*, Runner>{"Chip2Editor", chip2Editor},
                                 std::pair<const char*, Runner>{"Chip8Editor", chip8Editor},
                                 std::pair<const char*, Runner>{"GlobalExitEditor", globalExitEditor}})
            t.push_back({name, f,
                         lineSurvives(f) ? std::vector<std::string>{} : std::vector<std::string>{"device not ready"},
                         0, run});
    }
    // A board that spoils every poll is reported for every poll, as the checks have always
    // done; the check keeps polling and closes when asked.
    const std::vector<std::string> pollReports{"Counter: ", "Attention ! Device replies with ErrorCode "};
    using Runner = void (*)(FaultyLine&, const ToolRow&);
    for (auto [name, run] : {std::pair<const char*, Runner>{"SensorCheck", sensorCheck},
                             std::pair<const char*, Runner>{"AdcCheck", adcCheck}}) {
        t.push_back({name, Fault::Silent, {"Counter: 0, Content "}, 0, run});
        t.push_back({name, Fault::Garbage, pollReports, 24, run});
        t.push_back({name, Fault::Endless, pollReports, 24, run});
    }
    // A vanished line stops the polling with one report. The sensor check finds it gone
    // already while writing its configuration request, which that write reports.
    t.push_back({"AdcCheck", Fault::HangUpOnRequest, {"Connection to COM-Port COM6 lost"}, 0, adcCheck});
    t.push_back({"SensorCheck", Fault::HangUpOnRequest, {"device not ready"}, 0, sensorCheck});
    // A board that never identifies itself keeps the run synchronising (no message) until
    // the technician aborts; a vanished one is said once.
    for (Fault f : kFaults) {
        std::vector<std::string> messages;
        if (!lineSurvives(f)) messages = {"Cannot retrieve COM data"};
        t.push_back({"FlashC165", f, messages, 0,
                     [](FaultyLine& l, const ToolRow& r) { flashC165(FlashFault::FromTheStart, l, r); }});
    }
    // Once the loader runs: a missing erase answer times out, noise is no erased sector.
    for (Fault f : kFaults) {
        const char* message =
            f == Fault::Garbage || f == Fault::Endless ? "Cannot erase flash" : "Timeout reading from Port";
        t.push_back({"FlashC165Loaded", f, {message}, 0, [](FaultyLine& l, const ToolRow& r) {
                         flashC165(FlashFault::OnceLoaded, l, r);
                     }});
    }
    // A board that stays silent keeps the run synchronising until the technician aborts;
    // noise is no answer of the loader and stops the run at its first byte ("#" after the
    // garbage's 0x7F, which asks for eight more bytes, is no acknowledge: passed over while
    // synchronising); a vanished line is said once.
    for (Fault f : kFaults) {
        std::vector<std::string> messages;
        if (f == Fault::Garbage || f == Fault::Endless) messages = {"unknown Byte received 0x"};
        if (!lineSurvives(f)) messages = {"Cannot retrieve COM data"};
        t.push_back({"FlashXC800", f, messages, 0,
                     [](FaultyLine& l, const ToolRow& r) { flashXC800(FlashFault::FromTheStart, l, r); }});
    }
    // Once the loader answered: a silent one is taken as an XC866 that then does not
    // acknowledge the erase; noise stops the run as before.
    for (Fault f : kFaults) {
        std::vector<std::string> messages{"No reply from controler"};
        if (f == Fault::Garbage || f == Fault::Endless) messages = {"unknown Byte received 0x"};
        if (!lineSurvives(f)) messages = {"Cannot retrieve COM data"};
        t.push_back({"FlashXC800Loaded", f, messages, 0, [](FaultyLine& l, const ToolRow& r) {
                         flashXC800(FlashFault::OnceLoaded, l, r);
                     }});
    }
    // While the image goes out: a block the loader does not confirm stops the run. A line
    // that vanishes is found by the wait for the confirmation or, when it goes while a
    // block is being sent, by the block's next write: one message either way.
    for (Fault f : kFaults) {
        const char* message = f == Fault::Garbage || f == Fault::Endless ? "Cannot write flash"
                                                                         : "Timeout by writting to flash";
        auto run = [](FaultyLine& l, const ToolRow& r) { flashC165(FlashFault::AfterFirstBlock, l, r); };
        if (lineSurvives(f))
            t.push_back({"FlashC165Blocks", f, {message}, 0, run});
        else
            t.push_back({"FlashC165Blocks", f, {message, "Cannot send data to COM-Port"}, 1, run});
    }
    for (Fault f : kFaults) {
        std::vector<std::string> messages;
        if (!lineSurvives(f)) messages = {"Cannot open COM"};
        t.push_back({"BoardService", f, messages, 0, boardService});
        // The identity that did not come, then a time-out per handler; a vanished line is
        // said once, by the read that found it gone.
        if (lineSurvives(f))
            t.push_back({"ChipTest",
                         f,
                         {"Cannot read from COM", "24 - Timeout", "24 - Timeout", "24 - Timeout"},
                         0,
                         chipTest});
        else
            t.push_back({"ChipTest", f, {"Cannot read from COM"}, 0, chipTest});
        // One run, one fault, one message: nothing after the request that met it says it again.
        const std::vector<std::string> runMessage{lineSurvives(f) ? "24 - Timeout" : "Cannot read from COM"};
        t.push_back({"ChipSingleStationRun", f, runMessage, 0,
                     [](FaultyLine& l, const ToolRow& r) { chipRun(false, RunStart::Feed, l, r); }});
        t.push_back({"ChipEightStationRun", f, runMessage, 0,
                     [](FaultyLine& l, const ToolRow& r) { chipRun(true, RunStart::Feed, l, r); }});
        t.push_back({"ChipSingleStationRunWaitingForCard", f, runMessage, 0,
                     [](FaultyLine& l, const ToolRow& r) { chipRun(false, RunStart::CardWait, l, r); }});
        t.push_back({"ChipEightStationRunWaitingForCard", f, runMessage, 0,
                     [](FaultyLine& l, const ToolRow& r) { chipRun(true, RunStart::CardWait, l, r); }});
        t.push_back({"ChipSingleStationRunStopped", f, runMessage, 0, [](FaultyLine& l, const ToolRow& r) {
                         chipRun(false, RunStart::StopDuringFeed, l, r);
                     }});
    }
    struct Reset {
        const char* name;
        bool cardSide;
        int firmware;
        const char* missing; // what a missing answer shows
    };
    for (Reset r : {Reset{"LineResetCardSide", true, FIRMWARE_OMBRAX, "24 - Timeout"},
                    Reset{"LineResetPaperSide", false, FIRMWARE_OMBRAX, "24 - Timeout"},
                    Reset{"LineResetPaperSideLanvik", false, FIRMWARE_LANVIK_WIN, "No reply"},
                    Reset{"LineResetPaperSideLanvikDos", false, FIRMWARE_LANVIK_DOS, "No reply"}})
        for (Fault f : kFaults)
            t.push_back(
                {r.name,
                 f,
                 {lineSurvives(f) ? r.missing : "Cannot read from COM"},
                 0,
                 [r](FaultyLine& l, const ToolRow& row) { lineReset(r.cardSide, r.firmware, l, row); }});
    // A vanished side is said once, by the read or the write that finds it gone.
    const std::vector<std::string> vanished = {"Cannot read from COM", "Cannot write to COM"};
    for (Fault f : kFaults) {
        const bool survives = lineSurvives(f);
        std::vector<std::string> card = vanished;
        std::vector<std::string> paper = vanished;
        if (survives) card = {"24 - Timeout", "Continue ?", "24 - Timeout"};
        if (f == Fault::Silent) paper = {"29 - no cards in Feeder", "Continue ?"};
        if (f == Fault::Garbage || f == Fault::Endless) paper = {"24 - Timeout"};
        const size_t repeating = survives ? 0 : 1;
        t.push_back({"LineBatchCardSide", f, card, repeating,
                     [](FaultyLine& l, const ToolRow& row) { lineBatch(true, l, row); }});
        t.push_back({"LineBatchPaperSide", f, paper, repeating,
                     [](FaultyLine& l, const ToolRow& row) { lineBatch(false, l, row); }});
    }
    // The serial diagnostics show what comes; only a vanished line is said (the sniffer's
    // window says it, from the flag its thread leaves).
    for (Fault f : kFaults) {
        std::vector<std::string> messages;
        if (!lineSurvives(f)) messages = {"Connection to COM-Port COM6 lost"};
        t.push_back({"CommandLine", f, messages, 0, commandLine});
        t.push_back({"Sniffer", f, {}, 0, sniffer});
    }
    for (Fault f : kFaults) {
        t.push_back({"Feeder", f, {lineSurvives(f) ? "no reply" : "receiving error"}, 0, feeder});
        std::vector<std::string> messages;
        if (!lineSurvives(f)) messages = {"Cannot read from COM"};
        t.push_back({"FM204", f, messages, 0, fm204});
        t.push_back({"LanvikCommand", f, {"No reply from MECHANIC"}, 0, lanvikCommand});
        t.push_back({"LanvikFeed", f, {"24 - Timeout"}, 0, lanvikFeed});
        // A scanner that sends something, noise included, is not "not responding".
        std::vector<std::string> ombrelMessages{"24 - Timeout"};
        if (f == Fault::Silent) ombrelMessages.push_back("barcodescanner not responding");
        if (f == Fault::HangUpOnRequest) ombrelMessages.push_back("device not ready");
        t.push_back({"Ombrel", f, ombrelMessages, 0, ombrel});
    }
    // A printer that refuses jobs, on a line that works.
    t.push_back({"ServerEmulationPrinterRefuses", Fault::None, {}, 0, serverEmulationPrinterRefuses});
    t.push_back({"LineBatchPrinterRefuses", Fault::None, {}, 0, lineBatchPrinterRefuses});
    const std::vector<std::string> feederEmpty{"29 - no cards in Feeder", "Continue ?"};
    t.push_back({"ChipSingleStationRunPrinterRefuses", Fault::None, feederEmpty, 0,
                 [](FaultyLine& l, const ToolRow& r) { chipRunPrinterRefuses(false, l, r); }});
    t.push_back({"ChipEightStationRunPrinterRefuses", Fault::None, feederEmpty, 0,
                 [](FaultyLine& l, const ToolRow& r) { chipRunPrinterRefuses(true, l, r); }});
    t.push_back({"ServerEmulation", Fault::Silent, {}, 0, serverEmulation});
    t.push_back({"ServerEmulation", Fault::Garbage, {"Cannot Read data COM "}, 0, serverEmulation});
    t.push_back({"ServerEmulation", Fault::Endless, {}, 0, serverEmulation});
    t.push_back({"ServerEmulation",
                 Fault::HangUpOnRequest,
                 {"Cannot retrieve COM-Porperties !"},
                 0,
                 serverEmulation});
    return t;
}

} // namespace
