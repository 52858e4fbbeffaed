/*
 * Drives one C165 flashing run from the dialog's Flash button, entirely on the calling thread.
 * OnFlash reads and checks the HEX file, fills the sector and block tables from it, opens the port
 * and calls run. run goes through synchronise, sendLoaders, eraseSectors and then programBlocks or
 * programWords, ending in finish, which closes the port, before OnFlash calls restore. Globals
 * carry the shared state: g_Flashing marks a run in progress, OnOK sets g_FlashAbort to stop it,
 * and OnTimer sets g_FlashTimerFired and counts g_FlashTicks. Every wait pumps window events, so
 * these flags can change while a run waits.
 */
#include "c165flash.h"

#include "c165image.h"
#include "c165loaders.h"
#include "firmwarechooser.h"
#include "flashports.h"
#include "globals.h"
#include "seriallink.h"
#include "settings.h"
#include "uiseams.h"

#include <algorithm>

namespace {

constexpr uint32_t kFlashBaud = 57600;
// Period of the synchronisation byte; with one tick per period, g_FlashTicks / 2 in synchronise
// reads as seconds.
constexpr int kSyncPeriodMs = 500;

// Identification bytes of the bootstrap loader.
constexpr uint8_t kC165At20MHz = 0xB5;
constexpr uint8_t kC165At25MHz = 0xD5;

// Frames of the loader.
constexpr uint8_t kLoaderRunning = 'A';
constexpr uint8_t kErase = '1';
constexpr uint8_t kFirstWord = '2';
constexpr uint8_t kNextWord = '3';
constexpr uint8_t kBlock = '4';
constexpr uint8_t kLoaderError = 'E';
constexpr uint8_t kEnd = 0xFF;

const char* const kCannotSend = "Cannot send data to COM-Port";
const char* const kTimeoutReading = "Timeout reading from Port";
const char* const kTimeoutWriting = "Timeout by writting to flash";
const char* const kCannotWrite = "Cannot write flash";
const char* const kCannotErase = "Cannot erase flash";

void appendAddress(std::vector<uint8_t>& frame, uint32_t address)
{
    // Low byte first: 0x00012345 goes out as 45 23 01 00, the layout HexBlock::address reads back.
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<uint8_t>(address >> (8 * i)));
}

} // namespace

C165FlashTool::C165FlashTool(C165View& view) : m_view(view), m_timer([this] { OnTimer(); })
{
    m_open = [](unsigned port, ComHandle* handle) { return OpenComPort(port, handle, kFlashBaud, 8, 0, 0); };
}

void C165FlashTool::OnInitDialog()
{
    m_ports = ProbeFlashPorts();
    m_members.portText = FlashPortText(g_FlashC165.port);
    m_members.firmwareFile = g_FlashC165.firmwareFile;
    m_members.fastMode = 1; // block mode at every opening
    m_members.lamp = FlashLamp::Silver;
    show();
    // Clearing both flags here keeps a flag left over from an earlier dialog from blocking Flash
    // or refusing Close.
    g_Flashing = 0;
    g_FlashAbort = 0;
}

void C165FlashTool::OnSelectFile()
{
    m_view.readControls(m_members);
    const auto chosen = SelectFirmwareFile(g_FlashC165.firmwareFile);
    if (!chosen) return;
    m_members.firmwareFile = *chosen;
    g_FlashC165.firmwareFile = *chosen;
    show();
}

bool C165FlashTool::OnOK()
{
    m_view.readControls(m_members);
    g_FlashC165.firmwareFile = m_members.firmwareFile;
    g_FlashC165.port = FlashPortFromText(m_members.portText);
    // During a run the button only raises g_FlashAbort, which run and synchronise check, and the
    // dialog stays open.
    if (g_Flashing) {
        g_FlashAbort = 1;
        return false;
    }
    SaveComSettings();
    return true;
}

bool C165FlashTool::OnClose()
{
    if (!g_Flashing) return true;
    ShowMessage("Cannot abort - Flashing Process is pending", MsgIcon::Information);
    return false;
}

void C165FlashTool::OnTimer()
{
    // Killing the timer on each tick makes it fire once per start; timedWait and synchronise
    // restart it when they need another period.
    m_timer.kill();
    ++g_FlashTicks;
    g_FlashTimerFired = 1;
}

void C165FlashTool::OnFlash()
{
    if (g_Flashing) return; // one run at a time
    m_view.readControls(m_members);
    // The file is read and checked once; everything the run sends comes from this image.
    HexProblem problem;
    // A missing or invalid file ends here, before g_Flashing is set or any port is touched, so
    // nothing needs undoing.
    const auto image = ReadHexFile(m_members.firmwareFile, C165HexLimits(), &problem);
    if (!image) {
        ShowMessage("Firmware file not valid or existing\n" + problem.text);
        return;
    }
    ScanHexSectors(*image);
    LoadHexBlocks(*image);

    g_Flashing = 1;
    g_FlashAbort = 0;
    m_view.setRunning(true);
    m_view.readControls(m_members);
    g_FlashC165.firmwareFile = m_members.firmwareFile;
    g_FlashC165.port = FlashPortFromText(m_members.portText);
    // Only a port of the probed list: the typed text of the combo names no other line.
    if (!FlashPortPresent(g_FlashC165.port) ||
        !m_open(static_cast<unsigned>(g_FlashC165.port), &g_ComHandle)) {
        ShowMessage("Cannot open COM");
        // Nothing was opened, so only restore runs; finish is not called and the lamp keeps its
        // colour.
        restore();
        return;
    }
    run(*image);
    // Every path through run ends in finish, which closes the port; restore then stops the timer
    // and clears g_Flashing.
    restore();
}

void C165FlashTool::run(const HexImage& image)
{
    m_controller.clear();
    // A 100 ms pause before emptying the receive queue, so bytes that arrive during the pause are
    // purged as well.
    timedWait(100);
    PurgeComPort(g_ComHandle);
    // g_FlashTicks restarts here; synchronise shows it halved as seconds, and the programming
    // steps later reuse it for the progress percentage.
    g_FlashTicks = 0;
    m_members.lamp = FlashLamp::Blue;
    show();
    // Pending (abort or failed write) and Failed both end the run as a failure.
    if (g_FlashAbort || synchronise() != Outcome::Ok) return finish(false);
    if (!sendLoaders() || !eraseSectors()) return finish(false);
    m_members.progress = 0;
    setNamedStatus("loading Firmware");
    const bool loaded = m_members.fastMode ? programBlocks() : programWords(image);
    // The end byte starts the new firmware; after a failure it is not sent, so the
    // controller stays in its loader.
    if (!loaded) return finish(false);
    if (!send({kEnd})) return finish(false);
    setNamedStatus("Firmware successfull loaded");
    finish(true);
}

C165FlashTool::Outcome C165FlashTool::synchronise()
{
    for (;;) {
        // Each pass of the outer loop resends the zero byte and restarts the 500 ms timer, until
        // the controller answers.
        static const uint8_t zero = 0;
        const uint32_t one = 1;
        if (!WriteCommand(g_ComHandle, &zero, &one)) {
            ReportPortFailure(g_ComHandle, kCannotSend, MsgIcon::Exclamation);
            return Outcome::Pending;
        }
        m_timer.start(kSyncPeriodMs);
        g_FlashTimerFired = 0;
        setStatus("trying to synchronize for " + std::to_string(g_FlashTicks / 2) + " seconds");
        if (g_FlashAbort) return Outcome::Pending;
        bool junk = false;
        // One period: it ends when the timer fires, leading to a resend, or when a byte arrives
        // that is not an identification byte.
        while (!g_FlashTimerFired && !junk) {
            PumpOneEvent();
            m_timer.poll();
            SerialPort::QueueState state;
            if (!g_ComHandle->queueState(state)) {
                ReportPortFailure(g_ComHandle, "Cannot retrieve COM data", MsgIcon::Exclamation);
                return Outcome::Failed;
            }
            if (state.inQueue > 0) {
                const auto answer = readAnswer();
                if (!answer) {
                    ReportPortFailure(g_ComHandle, kTimeoutReading, MsgIcon::Exclamation);
                    return Outcome::Failed;
                }
                // Either identification byte ends synchronisation and sets the controller name
                // that setNamedStatus puts in front of every later status line.
                if (*answer == kC165At20MHz || *answer == kC165At25MHz) {
                    m_controller = *answer == kC165At20MHz ? "Infineon C165 20MHz" : "Infineon C165 25MHz";
                    return Outcome::Ok;
                }
                junk = true;
            } else if (!g_FlashTimerFired) {
                // Sleeps until data arrives or an event comes, at most until the timer is due; the
                // floor of 1 ms keeps the wait from being given zero or a negative time.
                WaitForPortOrEvent(g_ComHandle, PortWait::Readable,
                                   std::max<int64_t>(m_timer.remainingMs(), 1));
            }
            if (g_FlashAbort) return Outcome::Pending;
        }
        if (junk) {
            // Line noise or a board still starting: let it settle, empty the line, try again.
            setStatus("wrong data received - cleaning port");
            // The rest of the current period runs out first, so the line has been quiet for at
            // least 500 ms before it is purged.
            waitForTimer();
            timedWait(500);
            PurgeComPort(g_ComHandle);
            setStatus("retry synchronizing");
            timedWait(500);
        }
    }
}

bool C165FlashTool::sendLoaders()
{
    // The same flag picks both the pre-loader and the loader, and run later reads the same member
    // to choose block or word programming.
    const bool fast = m_members.fastMode != 0;
    // Each image goes out one byte per write, as the bootstrap loader takes it.
    auto sendImage = [](const uint8_t* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (!WritePlain(g_ComHandle, bytes + i, 1)) {
                ReportPortFailure(g_ComHandle, kCannotSend, MsgIcon::Exclamation);
                return false;
            }
        return true;
    };
    const bool preLoaded = fast ? sendImage(g_C165PreLoaderFast.data(), g_C165PreLoaderFast.size())
                                : sendImage(g_C165PreLoader.data(), g_C165PreLoader.size());
    if (!preLoaded) return false;
    setNamedStatus("PreLoader successfull loaded");
    const bool loaded = fast ? sendImage(g_C165LoaderFast.data(), g_C165LoaderFast.size())
                             : sendImage(g_C165Loader.data(), g_C165Loader.size());
    if (!loaded) return false;
    // The loader answers only after both images are sent, with 'A' once it is running.
    const auto answer = readAnswer();
    if (!answer) {
        fail("Timeout reading from Port", kTimeoutReading);
        return false;
    }
    if (*answer != kLoaderRunning) {
        fail("Wrong Data received", "Wrong Data received");
        return false;
    }
    setNamedStatus("Loader successfull loaded");
    return true;
}

bool C165FlashTool::eraseSectors()
{
    for (int s = 0; s < kC165SectorCount; ++s) {
        // Only sectors that ScanHexSectors marked are erased; the rest of the flash keeps its
        // contents.
        if (g_SectorUsed[s] != 1) continue;
        setNamedStatus("erasing Sector " + std::to_string(s));
        std::vector<uint8_t> frame{kErase};
        // Erase frame: '1', then the sector's start address in four bytes, low byte first.
        appendAddress(frame, g_SectorStart[s]);
        if (!send(frame)) return false;
        const auto answer = readAnswer();
        if (!answer) {
            fail("Timeout reading from Port", kTimeoutReading);
            return false;
        }
        if (*answer == kErase) {
            setNamedStatus("Sector " + std::to_string(s) + " sucessfull erased");
            continue;
        }
        // Only '1' confirms an erase: line noise is no erased sector.
        if (*answer == kLoaderError)
            fail("Cannot erase flash", kCannotErase);
        else
            fail("wrong data received", kCannotErase);
        return false;
    }
    return true;
}

bool C165FlashTool::programBlocks()
{
    for (uint32_t i = 0; i < g_HexBlockCount; ++i) {
        const HexBlock& block = g_HexBlocks[i];
        // Command, address, count and data as four writes.
        if (!send({kBlock}) || !send({block.bytes.begin(), block.bytes.begin() + 4}) ||
            !send({block.bytes[4]}) || !send({block.data(), block.data() + block.count()}))
            return false;
        const auto answer = readAnswer();
        if (!answer) {
            fail(kTimeoutWriting, kTimeoutWriting);
            return false;
        }
        if (*answer != kBlock) {
            fail(*answer == kLoaderError ? "Cannot write flash" : "wrong data received", kCannotWrite);
            return false;
        }
        // 100ull keeps the product from overflowing 32 bits; with 3 blocks the bar reads 33, 66
        // and then 100.
        m_members.progress = static_cast<int>(100ull * (i + 1) / g_HexBlockCount);
        g_FlashTicks = static_cast<uint32_t>(m_members.progress);
        show();
    }
    return true;
}

bool C165FlashTool::programWords(const HexImage& image)
{
    g_BytesProgrammed = 0;
    for (const C165Words& words : C165WordFrames(image)) {
        for (size_t k = 0; k < words.bytes.size(); k += 2) {
            std::vector<uint8_t> frame;
            // The first word of a record carries '2' and its address; each later word is '3' with
            // only its two bytes.
            if (k == 0) {
                frame.push_back(kFirstWord);
                appendAddress(frame, words.address);
            } else {
                frame.push_back(kNextWord);
            }
            frame.push_back(words.bytes[k]);
            // bytes always has an even size, because C165WordFrames starts and ends each record's
            // words on even addresses, so k + 1 stays in range.
            frame.push_back(words.bytes[k + 1]);
            if (!send(frame)) return false;
            const auto answer = readAnswer();
            if (!answer) {
                fail(kTimeoutWriting, kTimeoutWriting);
                return false;
            }
            // The word loader answers 'E' for a word it could not write; anything else
            // counts as written.
            if (*answer == kLoaderError) {
                fail("Cannot write flash", kCannotWrite);
                return false;
            }
        }
        // Progress counts the record's own data bytes, not the padded or shared word bytes.
        g_BytesProgrammed += words.recordBytes;
        m_members.progress =
            g_HexByteTotal == 0 ? 100 : static_cast<int>(100ull * g_BytesProgrammed / g_HexByteTotal);
        g_FlashTicks = static_cast<uint32_t>(m_members.progress);
        show();
    }
    return true;
}

void C165FlashTool::finish(bool ok)
{
    m_members.lamp = ok ? FlashLamp::Green : FlashLamp::Red;
    m_members.progress = 0;
    show();
    // The port that OnFlash opened is closed here, whatever the outcome of run.
    CloseComPort(g_ComHandle);
}

void C165FlashTool::restore()
{
    m_timer.kill();
    m_view.setRunning(false);
    g_Flashing = 0;
    m_view.readControls(m_members);
}

void C165FlashTool::show()
{
    m_view.showMembers(m_members);
}

void C165FlashTool::setStatus(const std::string& text)
{
    m_members.status = text;
    show();
}

void C165FlashTool::setNamedStatus(const std::string& text)
{
    setStatus(m_controller + " - " + text);
}

void C165FlashTool::fail(const std::string& status, const std::string& message)
{
    setNamedStatus(status);
    ReportPortFailure(g_ComHandle, message, MsgIcon::Exclamation);
}

void C165FlashTool::timedWait(int ms)
{
    m_timer.start(ms);
    g_FlashTimerFired = 0;
    waitForTimer();
}

void C165FlashTool::waitForTimer()
{
    // Each pass handles one event through FlashWaitPass; the timer's callback OnTimer sets
    // g_FlashTimerFired and kills the timer, either of which ends the loop.
    while (!g_FlashTimerFired && m_timer.running())
        FlashWaitPass(m_timer);
    // A timer that was never started cannot fire; nothing to wait for then.
}

std::optional<uint8_t> C165FlashTool::readAnswer()
{
    // Asks for exactly one byte; the first byte of g_ReplyBuffer is the answer, and nullopt stands
    // for a failed or timed-out read.
    g_ReplyLength = 1;
    if (!ReadReply(g_ComHandle, READ_COUNT, g_ReplyBuffer, &g_ReplyLength)) return std::nullopt;
    return g_ReplyBuffer[0];
}

bool C165FlashTool::send(const std::vector<uint8_t>& bytes)
{
    // Writes the whole frame in one call and reports any failure itself, so callers only return
    // false.
    if (WritePlain(g_ComHandle, bytes.data(), static_cast<uint32_t>(bytes.size()))) return true;
    ReportPortFailure(g_ComHandle, kCannotSend, MsgIcon::Exclamation);
    return false;
}
