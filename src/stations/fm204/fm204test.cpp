#include "fm204test.h"

#include "clock.h"
#include "uiseams.h"

#include <algorithm>

namespace {

const char kNoBarcode[] = "cannot read barcode";

} // namespace

bool ScannerAnswerText(const uint8_t* answer, uint32_t count, std::string* text)
{
    if (!answer || count == 0 || count > kScanAnswerCapacity || answer[count - 1] != '\r') return false;
    if (text) text->assign(reinterpret_cast<const char*>(answer), count - 1);
    return true;
}

Fm204Test::Fm204Test() : m_text("Press <Start> for scanning") {}

void Fm204Test::setText(const std::string& text)
{
    m_text = text;
    if (showText) showText(m_text);
}

bool Fm204Test::waitForAnswer()
{
    const int64_t start = GetClockMs();
    for (;;) {
        PumpOneEvent();
        if (TimeElapsed(start, kScanWaitMs)) {
            uint32_t length = sizeof ReqScannerUntrigger;
            WriteCommand(g_ComHandle, ReqScannerUntrigger, &length);
            DelayMs(100);
            return false;
        }
        SerialPort::QueueState state;
        if (!g_ComHandle || !g_ComHandle->queueState(state)) {
            // A line that vanished is said once; the text says the scan failed.
            ReportPortFailure(g_ComHandle, "Cannot read from COM", MsgIcon::Exclamation);
            return false;
        }
        if (state.inQueue > 0) return true;
        const int64_t left = start + kScanWaitMs - appClock().nowMs();
        WaitForPortOrEvent(g_ComHandle, PortWait::Readable, std::max<int64_t>(left, 1));
    }
}

void Fm204Test::start()
{
    setText("read barcode");
    // What came before the trigger answers nothing (noise the scanner kept sending after a
    // spoilt answer, a barcode read with its own button): it would begin the barcode.
    if (g_ComHandle) g_ComHandle->discardInput();
    uint32_t length = sizeof ReqScannerTrigger;
    if (!WriteCommand(g_ComHandle, ReqScannerTrigger, &length)) {
        ReportPortFailure(g_ComHandle, "Cannot write to COM", MsgIcon::Exclamation);
        setText(kNoBarcode);
        return;
    }
    if (!waitForAnswer()) {
        setText(kNoBarcode);
        return;
    }
    // Once the answer has begun it is read to its CR, within the reply time-out.
    uint8_t answer[kScanAnswerCapacity] = {};
    uint32_t count = 0;
    std::string barcode;
    if (ReadReply(g_ComHandle, READ_TO_CR, answer, &count) && ScannerAnswerText(answer, count, &barcode)) {
        setText(barcode);
        return;
    }
    // What is left of an answer too long or cut short would begin the next one.
    if (g_ComHandle) g_ComHandle->discardInput();
    setText(kNoBarcode);
}
