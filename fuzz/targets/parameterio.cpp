// The parameter editors' exchanges over arbitrary replies: blocks on a plain and a shared
// line (nibble groups) in both generations' requests and addressings, the serial number,
// the global counter in its forms (with refusals), the release text, the analogue
// reading and the extended value. Nothing is stored beyond its buffer, only a
// closed block counts, and no exchange waits past the time-out after the last byte.
#include "parameterio.h"
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <cstring>
#include <memory>

QUORVEL_FUZZ_TARGET(parameterio)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t op = in.byte();
    g_BusMode = (op & 0x10) != 0;
    g_BusAddress = in.byte() % 10;
    const size_t capacity = 4 + in.word() % 600;

    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    int64_t lastArrival = 0;
    while (!in.empty()) {
        lastArrival += 8 * int64_t{in.byte()};
        port->deliver(in.bytes(in.byte()), lastArrival);
    }
    const int64_t start = run.clock.clock.nowMs();

    switch ((op & 0x0F) % 12) {
    case 0: {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacity]);
        uint32_t plain = 99;
        if (ReadNibbleBlock(port, buffer.get(), capacity, &plain)) {
            FUZZ_CHECK(plain >= 3 && plain % 3 == 0 && plain <= capacity);
            FUZZ_CHECK(buffer[plain - 1] == 0);
        } else {
            FUZZ_CHECK(plain == 0);
        }
        break;
    }
    case 1:
    case 2:
        if (ReadParameterPage((op & 0x0F) % 10 == 1 ? Page::Integer : Page::FlagSpeed) == ReadOutcome::Ok) {
            FUZZ_CHECK(g_ReplyLength >= 3 && g_ReplyLength % 3 == 0 && g_ReplyLength < kReplyBufferSize);
            FUZZ_CHECK(g_ReplyBuffer[g_ReplyLength - 1] == 0);
        }
        break;
    case 3: {
        uint32_t serial = 7;
        if (ReadSerialNumber(&serial) != ReadOutcome::Ok) FUZZ_CHECK(serial == 7);
        break;
    }
    case 4: {
        uint32_t counter = 7;
        if (ReadGlobalCounter(&counter) != ReadOutcome::Ok) FUZZ_CHECK(counter == 7);
        break;
    }
    case 5: {
        std::string release = "untouched";
        if (ReadEditorRelease(&release) == ReadOutcome::Ok)
            FUZZ_CHECK(release.size() <= 255 && release.find('\0') == std::string::npos);
        else
            FUZZ_CHECK(release == "untouched");
        break;
    }
    case 6: {
        uint32_t value = 7;
        const ReadOutcome outcome = ScanAdcReading(op >> 5, &value);
        if (outcome == ReadOutcome::Ok)
            FUZZ_CHECK(g_ReplyLength > 4 && g_ReplyBuffer[g_ReplyLength - 1] == '\n');
        else
            FUZZ_CHECK(value == 7);
        break;
    }
    case 7: {
        uint16_t value = 7;
        if (ReadExtendedValue("F4", &value, Addressing::AcOrAd) == ReadOutcome::Ok)
            FUZZ_CHECK(g_ReplyLength >= 7 && g_ReplyBuffer[0] == 'F' && g_ReplyBuffer[1] == '4');
        else
            FUZZ_CHECK(value == 7);
        break;
    }
    case 8: {
        uint32_t counter = 7;
        const CounterForm form =
            op & 0x20 ? CounterForm::PlainOnSharedLine : CounterForm::NibblesOrPlainOnSharedLine;
        if (ReadGlobalCounter(&counter, Addressing::AcOrAd, form) != ReadOutcome::Ok)
            FUZZ_CHECK(counter == 7);
        break;
    }
    case 9: {
        const Addressing addressing = static_cast<Addressing>((op >> 5) & 3);
        if (ReadParameterBlock({Page::Integer, "FC", "FB"}, addressing) == ReadOutcome::Ok) {
            FUZZ_CHECK(g_ReplyLength >= 3 && g_ReplyLength % 3 == 0 && g_ReplyLength < kReplyBufferSize);
            FUZZ_CHECK(g_ReplyBuffer[g_ReplyLength - 1] == 0);
        }
        break;
    }
    case 10: {
        // "F9"/"FE" of a fixed length or up to the zero byte: only a whole, echoed reply.
        const uint32_t length = op & 0x20 ? 8 + (op >> 7) * 2 : 0;
        const char* code = op & 0x40 ? "FE" : "F9";
        int64_t value = 7;
        if (ReadDecimalReply(code, length, &value) == ReadOutcome::Ok) {
            FUZZ_CHECK(length == 0 || g_ReplyLength == length);
            FUZZ_CHECK(g_ReplyBuffer[0] == code[0] && g_ReplyBuffer[1] == code[1]);
        } else {
            FUZZ_CHECK(value == 7);
        }
        break;
    }
    case 11: {
        uint8_t foil = 7, label = 7;
        const ReadOutcome outcome =
            op & 0x20 ? MeasureScanValues("E90", &foil, &label) : ReadScanValues(&foil, &label);
        if (outcome == ReadOutcome::Ok)
            FUZZ_CHECK(g_ReplyLength == 6 && g_ReplyBuffer[0] == 'F' && g_ReplyBuffer[1] == 'B' &&
                       foil == g_ReplyBuffer[4] && label == g_ReplyBuffer[3]);
        else
            FUZZ_CHECK(foil == 7 && label == 7);
        break;
    }
    }
    FUZZ_CHECK(g_ReplyLength <= kReplyBufferSize);
    FUZZ_CHECK(run.prompt.shown.size() <= 1);
    // A measurement waits 500 ms before it asks.
    FUZZ_CHECK(run.clock.clock.nowMs() - start <= lastArrival + 2 * 1000 + 100 + 500);
}
