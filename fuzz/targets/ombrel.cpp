// The card-mailing machines' single commands over arbitrary input: the barcode read over
// any scanner answer in chunks (the text is empty, "Cannot Read Barcode !", or the answer
// up to and with its end byte, never more and never a part of it), and the offsets' exchange
// over any typed text (every value taken fits the requests' five digits).
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "ombrelcommands.h"

#include <memory>

QUORVEL_FUZZ_TARGET(ombrel)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const uint8_t pick = in.byte();
    const bool bl1300 = (pick & 1) != 0;

    OmbrelControls controls;
    for (auto& text : controls.offsets)
        text = in.text(in.byte() % 8);
    OmbrelValues values;
    const bool taken = TakeOmbrelValues(controls, values);
    for (uint32_t v : values.offsets)
        FUZZ_CHECK(v <= kMaxOmbrelOffset && OffsetRequest(kOmbrelOffsets[0], v).size() == 10);
    FUZZ_CHECK(run.prompt.shown.size() == (taken ? 0u : 1u));
    run.prompt.shown.clear();

    std::vector<std::pair<int64_t, std::vector<uint8_t>>> chunks;
    std::vector<uint8_t> answer;
    int64_t at = 0;
    while (!in.empty()) {
        at += 8 * int64_t{in.byte()};
        chunks.push_back({at, in.bytes(in.byte())});
        answer.insert(answer.end(), chunks.back().second.begin(), chunks.back().second.end());
    }
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    port->onWrite = [&](const std::vector<uint8_t>&) {
        for (const auto& [when, bytes] : chunks)
            port->deliver(bytes, when);
    };
    OmbrelCommands commands;
    commands.values.bl1300 = bl1300;
    commands.readBarcode();
    const std::string& shown = commands.values.barcode;
    FUZZ_CHECK(run.prompt.shown.size() <= 1);
    FUZZ_CHECK(g_Busy == 0);
    if (shown.empty()) {
        FUZZ_CHECK(run.prompt.shown.size() == 1);
    } else if (shown != "Cannot Read Barcode !") {
        FUZZ_CHECK(answer.size() >= shown.size());
        FUZZ_CHECK(std::string(answer.begin(), answer.begin() + static_cast<long>(shown.size())) == shown);
        FUZZ_CHECK(shown.back() == (bl1300 ? '\r' : '\n'));
        // The first byte is read on its own; the rest up to the first end byte behind it.
        FUZZ_CHECK(shown.size() >= 2 && shown.find(bl1300 ? '\r' : '\n', 1) == shown.size() - 1);
        FUZZ_CHECK(static_cast<uint8_t>(shown[0]) != 0x18);
    }
    g_ComHandle.reset();
}
