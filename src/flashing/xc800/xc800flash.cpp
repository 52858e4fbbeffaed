/*
 * Drives one XC800 flash run from the dialog's handlers. The handlers copy the controls into
 * m_members and the g_FlashXC800 settings; OnFlash loads and checks the HEX image, opens the port
 * through m_open and calls run. run synchronises, identifies and programs in that order, each
 * frame going through send and, in the programming steps, exchange, whose answer
 * WaitBootstrapReply judges. Run state lives in globals: g_Flashing marks a run, g_FlashAbort is
 * set by stop or OnOK and ends every wait, and g_FlashTimerFired is set by OnTimer when m_timer
 * runs out. restore clears the run state after the port attempt.
 */
#include "xc800flash.h"

#include "clock.h"
#include "firmwarechooser.h"
#include "flashports.h"
#include "globals.h"
#include "seriallink.h"
#include "settings.h"
#include "uiseams.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const char* const kCannotSend = "Cannot send data to COM-Port";
const char* const kCannotRetrieve = "Cannot retrieve COM data";
const char* const kTimeoutReading = "Timeout reading from Port";
const char* const kXC866 = "XC866-4FFx";

constexpr uint8_t kPlainSync = 0x80;
// Answer windows in milliseconds: the plain sync byte and every programming frame get 500, a LIN
// sync try gets 2000.
constexpr int kAnswerMs = 500;
constexpr int kLinAnswerMs = 2000;
constexpr int kSettleMs = 100;

} // namespace

const char* const kXC800BaudRates[16] = {"110",   "300",    "600",    "1200",  "2400",  "4800",
                                         "9600",  "14400",  "19200",  "28800", "38400", "56000",
                                         "57600", "115200", "128000", "256000"};

// Skips leading spaces, then reads digits up to the first other character: "9600 baud" gives 9600,
// " 115200" gives 115200, "abc" gives 0. A value above INT32_MAX gives 0, so the int cast at every
// caller stays in range; the 64-bit sum cannot overflow before that check.
uint32_t XC800BaudFromText(const std::string& text)
{
    uint64_t value = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > std::numeric_limits<int32_t>::max()) return 0;
    }
    return static_cast<uint32_t>(value);
}

XC800FlashTool::XC800FlashTool(XC800View& view) : m_view(view), m_timer([this] { OnTimer(); })
{
    m_open = [](unsigned port, uint32_t baud, ComHandle* handle) {
        return OpenComPortLong(port, handle, baud, 8, 0, 0);
    };
}

void XC800FlashTool::OnInitDialog()
{
    m_ports = ProbeFlashPorts();
    m_members.portText = FlashPortText(g_FlashXC800.port);
    m_members.firmwareFile = g_FlashXC800.firmwareFile;
    m_members.linSupport = g_FlashXC800.linSupport;
    m_members.baudText = std::to_string(g_FlashXC800.baud);
    // Silver shows that no run has happened yet.
    m_members.lamp = FlashLamp::Silver;
    show();
    // Both run flags start cleared, so OnFlash and OnClose see no run in progress.
    g_Flashing = 0;
    g_FlashAbort = 0;
}

void XC800FlashTool::OnSelectFile()
{
    m_view.readControls(m_members);
    // No choice leaves the file and the settings as they were.
    const auto chosen = SelectFirmwareFile(g_FlashXC800.firmwareFile);
    if (!chosen) return;
    m_members.firmwareFile = *chosen;
    g_FlashXC800.firmwareFile = *chosen;
    show();
}

bool XC800FlashTool::OnOK()
{
    m_view.readControls(m_members);
    g_FlashXC800.firmwareFile = m_members.firmwareFile;
    g_FlashXC800.port = FlashPortFromText(m_members.portText);
    // The controls are stored before the g_Flashing test, so values changed during a run are kept
    // even though the dialog stays open.
    g_FlashXC800.baud = static_cast<int>(XC800BaudFromText(m_members.baudText));
    if (g_Flashing) {
        // The stop is only requested: the run's loops see the flag on their next pass, and
        // OnFlash's restore then clears g_Flashing.
        g_FlashAbort = 1;
        return false;
    }
    SaveComSettings();
    return true;
}

bool XC800FlashTool::OnClose()
{
    m_view.readControls(m_members);
    // Unlike OnOK, file and port are not stored here.
    g_FlashXC800.linSupport = m_members.linSupport;
    g_FlashXC800.baud = static_cast<int>(XC800BaudFromText(m_members.baudText));
    if (!g_Flashing) return true;
    ShowMessage("Cannot abort - Flashing Process is pending", MsgIcon::Information);
    return false;
}

void XC800FlashTool::OnDestroy()
{
    m_timer.kill();
    g_FlashXC800.linSupport = m_members.linSupport;
}

void XC800FlashTool::OnFastLinSupport()
{
    m_view.readControls(m_members);
    g_FlashXC800.linSupport = m_members.linSupport;
}

void XC800FlashTool::OnSelChangeBaudRate(const std::string& item)
{
    m_view.readControls(m_members);
    m_members.baudText = item;
    g_FlashXC800.baud = static_cast<int>(XC800BaudFromText(item));
    show();
}

void XC800FlashTool::OnTimer()
{
    // The timer is killed on its first tick; the waits look only at the flag.
    m_timer.kill();
    g_FlashTimerFired = 1;
}

void XC800FlashTool::OnFlash()
{
    // The waits pump window events, so a second click on Flash can arrive during a run; this
    // return drops it.
    if (g_Flashing) return; // one run at a time
    m_view.readControls(m_members);
    g_FlashXC800.firmwareFile = m_members.firmwareFile;
    g_FlashXC800.port = FlashPortFromText(m_members.portText);
    // The rate in the combo is the one the run uses, typed or chosen.
    g_FlashXC800.baud = static_cast<int>(XC800BaudFromText(m_members.baudText));

    XC800Image image;
    // A file that fails to load shows its message before g_Flashing is set, so no restore is
    // needed.
    if (!loadImage(image)) return;

    g_Flashing = 1;
    g_FlashAbort = 0;
    m_view.setRunning(true);
    m_view.readControls(m_members);
    // A negative stored rate becomes 0 and, like an unparsable text, is refused below with "Cannot
    // open COM".
    const auto baud = static_cast<uint32_t>(std::max(g_FlashXC800.baud, 0));
    // Only a port of the probed list: the typed text of the combo names no other line.
    if (!FlashPortPresent(g_FlashXC800.port) || baud == 0 ||
        !m_open(static_cast<unsigned>(g_FlashXC800.port), baud, &g_ComHandle)) {
        ShowMessage("Cannot open COM");
        restore();
        return;
    }
    run(image);
    restore();
}

bool XC800FlashTool::loadImage(XC800Image& image)
{
    // The file is read and checked once; everything the run sends comes from this image.
    HexProblem problem;
    const auto hex = ReadHexFile(m_members.firmwareFile, XC800HexLimits(), &problem);
    if (!hex) {
        if (problem.fault == HexFault::NoFile || problem.fault == HexFault::CannotOpen) {
            ShowMessage("Cannot open firmware file");
        } else if (problem.fault == HexFault::StartAddress) {
            const std::string tag = "wrong tag '" + std::to_string(problem.recordType) + "' in file";
            setStatus(tag);
            ShowMessage(tag + "\n" + problem.text);
        } else {
            ShowMessage("Firmware file not valid or existing\n" + problem.text);
        }
        return false;
    }
    std::string why;
    auto built = BuildXC800Image(*hex, &why);
    if (!built) {
        ShowMessage("Firmware file not valid or existing\n" + why);
        return false;
    }
    image = std::move(*built);
    return true;
}

void XC800FlashTool::run(const XC800Image& image)
{
    m_chip.clear();
    m_identified = false;
    // A byte still on its way from the controller is judged like any answer.
    startTimer(kSettleMs);
    WaitBootstrapReply(false);
    // Whatever the settling wait left unread is discarded before the first sync try.
    PurgeComPort(g_ComHandle);
    g_FlashTicks = 0;
    m_members.status = "trying to synchronize";
    m_members.lamp = FlashLamp::Blue;
    show();

    // After a failed synchronisation or identification g_FlashAbort is always set (every failure
    // path calls stop), so program's first exchange returns at once and nothing is erased.
    if (synchronise() && !g_FlashAbort) identify(image);
    m_members.progress = 0;
    show();
    // program's result is not used: g_FlashAbort alone decides the outcome below.
    program(image);

    CloseComPort(g_ComHandle);
    m_members.progress = 0;
    if (!g_FlashAbort) {
        // On an abort the status line keeps its last text and only the lamp turns red.
        m_members.status = (m_identified ? m_chip : std::string(kXC866)) + " - successfully loaded";
        m_members.lamp = FlashLamp::Green;
    } else {
        m_members.lamp = FlashLamp::Red;
    }
    show();
}

bool XC800FlashTool::synchronise()
{
    const bool lin = m_members.linSupport != 0;
    const int breakMs = LinBreakMs(static_cast<uint32_t>(g_FlashXC800.baud));
    while (!g_FlashAbort) {
        if (lin) {
            // The breaks and pauses are short and exact; they take no window events. Each
            // pause counts from the end of its frame on the line (send waits for it).
            SendBreak(g_ComHandle, breakMs);
            if (!send(kLinSyncFrame.data(), kLinSyncFrame.size())) return false;
            DelayMs(10);
            SendBreak(g_ComHandle, breakMs);
            if (!send(kLinSyncTail.data(), kLinSyncTail.size())) return false;
            DelayMs(40);
            startTimer(kLinAnswerMs);
        } else {
            if (!send(&kPlainSync, 1)) return false;
            startTimer(kAnswerMs);
        }
        // Not strict: a timeout or block error returns false quietly and the loop tries again,
        // while protection, checksum and unknown answers call stop, which ends the loop.
        if (WaitBootstrapReply(false)) return true;
        // A loader that answers at once but not with an acknowledge (a block error while it
        // still finds the baud rate) gets the rest of the period before the next try, so
        // the line is not flooded.
        while (!g_FlashTimerFired && !g_FlashAbort && m_timer.running())
            FlashWaitPass(m_timer);
    }
    return false;
}

void XC800FlashTool::identify(const XC800Image& image)
{
    // The identify header is followed by an acknowledge and four identification bytes; no
    // acknowledge means a controller that does not report its type.
    const auto header = XC800HeaderBlock(kXC800Identify, {});
    if (!send(header.data(), header.size())) return;
    startTimer(kAnswerMs);
    if (WaitBootstrapReply(false)) {
        m_identified = true;
        g_ReplyLength = 4;
        if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength)) {
            stop(kTimeoutReading);
            return;
        }
        // Big-endian: bytes 12 34 56 78 give 0x12345678.
        const uint32_t identification = static_cast<uint32_t>(g_ReplyBuffer[0]) << 24 |
                                        static_cast<uint32_t>(g_ReplyBuffer[1]) << 16 |
                                        static_cast<uint32_t>(g_ReplyBuffer[2]) << 8 | g_ReplyBuffer[3];
        const auto name = XC800ChipName(identification);
        // A derivative whose flash the tool does not know is not erased at a guess.
        if (!name) {
            setStatus(kXC800Unknown);
            stop(kXC800Unknown);
            return;
        }
        m_chip = *name;
        if (image.end >= kXC888End) {
            stop("File size exceeds P/D-Flash size of " + m_chip);
            return;
        }
        m_members.status = m_chip + " - loading firmware";
    } else {
        // No abort means the window passed without an acknowledge, so an XC866-4FFx is assumed and
        // its smaller P-Flash limit checked.
        if (g_FlashAbort) return; // the answer was an error, already said
        m_identified = false;
        m_chip = kXC866;
        if (image.end >= kXC866End) {
            stop("File size exceeds P-Flash size of XC866-4FFx");
            return;
        }
        m_members.status = "XC866 - 4FFx - loading firmware";
    }
    m_members.lamp = FlashLamp::Green;
    show();
}

bool XC800FlashTool::program(const XC800Image& image)
{
    const auto erase = XC800HeaderBlock(kXC800Erase, XC800EraseMasks(image.end, m_identified));
    if (!exchange(erase.data(), erase.size())) return false;
    // A second erase frame is sent only when the image reaches sectors the first mask set does not
    // cover.
    if (const auto upper = XC800UpperEraseMasks(image.end, m_identified)) {
        const auto second = XC800HeaderBlock(kXC800Erase, *upper);
        if (!exchange(second.data(), second.size())) return false;
    }
    const XC800Plan plan = PlanXC800Blocks(image.start, image.end);
    // total counts every data block plus each area's closing block, which is what progressed
    // counts.
    const uint32_t total = plan.frames();
    uint32_t done = 0;
    if (!programArea(image, image.start, plan.pFlashBlocks, 64, done, total)) return false;
    if (plan.upperArea && !programArea(image, plan.upperStart, plan.upperBlocks, 32, done, total))
        return false;
    if (g_FlashAbort) return false;
    DelayMs(100);
    const auto start = XC800HeaderBlock(kXC800Run, {});
    return exchange(start.data(), start.size());
}

bool XC800FlashTool::programArea(const XC800Image& image, uint32_t from, uint32_t blocks, size_t blockSize,
                                 uint32_t& done, uint32_t total)
{
    auto progressed = [&] {
        ++done;
        // A zero total shows 100; otherwise 5 of 10 frames give 50.
        m_members.progress = total == 0 ? 100 : static_cast<int>(100ull * done / total);
        g_FlashTicks = static_cast<uint32_t>(m_members.progress);
        show();
    };
    const auto header = XC800ProgramHeader(from, blockSize);
    if (!exchange(header.data(), header.size())) return false;
    for (uint32_t i = 0; i < blocks; ++i) {
        // Block i starts at from + i * blockSize in the image, so with 64-byte blocks from 0,
        // block 3 starts at byte 192.
        const auto block = XC800DataBlock(image.bytes.data() + from + i * blockSize, blockSize);
        if (!exchange(block.data(), block.size())) return false;
        progressed();
    }
    const auto closing = XC800ClosingBlock(blockSize);
    if (!exchange(closing.data(), closing.size())) return false;
    progressed();
    return true;
}

bool XC800FlashTool::WaitBootstrapReply(bool strict)
{
    // Clears the flag again, so a tick left from an earlier wait does not end this one.
    g_FlashTimerFired = 0;
    while (!g_FlashAbort && !g_FlashTimerFired) {
        PumpOneEvent();
        m_timer.poll();
        SerialPort::QueueState state;
        if (!g_ComHandle->queueState(state)) {
            stop(kCannotRetrieve);
            return false;
        }
        if (state.inQueue == 0) {
            // The wait is at least 1 ms, so a timer at its end still blocks briefly instead of
            // spinning.
            if (!g_FlashTimerFired && !g_FlashAbort)
                WaitForPortOrEvent(g_ComHandle, PortWait::Readable,
                                   std::max<int64_t>(m_timer.remainingMs(), 1));
            continue;
        }
        g_ReplyLength = 1;
        if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength)) {
            stop(kTimeoutReading);
            return false;
        }
        const uint8_t answer = g_ReplyBuffer[0];
        switch (answer) {
        case kXC800Ack:
            return true;
        case kXC800MoreFollow:
            // After this answer eight more bytes are read and only the first of them is judged.
            g_ReplyLength = 8;
            if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength)) {
                stop(kTimeoutReading);
                return false;
            }
            if (g_ReplyBuffer[0] == kXC800Ack) return true;
            // A refused block fails the run like any other error answer.
            if (strict) stop("Block Error -> abort");
            return false;
        case kXC800ProtectionError:
            stop("Protection Error -> abort");
            return false;
        case kXC800ChecksumError:
            stop("Checksum Error -> abort");
            return false;
        case kXC800BlockError:
            // While synchronising, a block error is the loader still finding the baud rate.
            if (strict) stop("Block Error -> abort");
            return false;
        default: {
            char text[64];
            // An answer of 0x3f, for example, is shown as "unknown Byte received 0x3f -> abort".
            std::snprintf(text, sizeof text, "unknown Byte received 0x%02x -> abort", answer);
            stop(text);
            return false;
        }
        }
    }
    // Not strict, the end of the window is no error; synchronise and identify decide what it
    // means.
    if (strict) stop("No reply from controler");
    return false;
}

bool XC800FlashTool::exchange(const uint8_t* bytes, size_t count, int timeoutMs)
{
    // Once a stop is pending every later frame is skipped, so program falls through its steps
    // without sending.
    if (g_FlashAbort) return false;
    if (!send(bytes, count)) return false;
    startTimer(timeoutMs);
    return WaitBootstrapReply(true);
}

bool XC800FlashTool::send(const uint8_t* bytes, size_t count)
{
    const auto length = static_cast<uint32_t>(count);
    if (!WriteCommand(g_ComHandle, bytes, &length)) {
        stop(kCannotSend);
        return false;
    }
    // The answer window and the pauses after a frame measure the controller, not the
    // line: they start once the frame has left it (at 1200 baud a data block takes longer
    // than the window).
    if (WaitOutputDrained(g_ComHandle)) return true;
    // A port that vanished is reported as a retrieve failure, any other drain failure as a send
    // failure.
    stop(PortVanished(g_ComHandle) ? kCannotRetrieve : kCannotSend);
    return false;
}

void XC800FlashTool::startTimer(int ms)
{
    // Clears the flag before starting, so a tick of the previous timer does not end the new
    // window.
    g_FlashTimerFired = 0;
    m_timer.start(ms);
}

void XC800FlashTool::stop(const std::string& message)
{
    // The port stays open here; run closes it after program returns.
    ReportPortFailure(g_ComHandle, message, MsgIcon::Exclamation);
    g_FlashAbort = 1;
}

void XC800FlashTool::restore()
{
    // Runs after every run and after a failed open, so the controls come back and a new Flash is
    // accepted.
    m_timer.kill();
    m_view.setRunning(false);
    g_Flashing = 0;
    m_view.readControls(m_members);
}

// All members are pushed to the view at once, so a change to m_members shows only after this call.
void XC800FlashTool::show()
{
    m_view.showMembers(m_members);
}

void XC800FlashTool::setStatus(const std::string& text)
{
    m_members.status = text;
    show();
}
