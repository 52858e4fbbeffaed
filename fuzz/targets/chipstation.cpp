// The chip station test's exchanges against a station that answers anything: the
// start-up (identity and parameter block), "init", a reader request and a position set,
// with reply bytes and time-outs from the fuzzer. Nothing of a failed read is shown as
// data, the busy flag comes back, and the trace goes to a folder of its own.
#include "chiptest.h"
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "scratchfolder.h"

#include <memory>

QUORVEL_FUZZ_TARGET(chipstation)
{
    FuzzRun run;
    ScratchFolder folder("chip");
    FuzzInput in(data, size);
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    // Each write is answered by the next piece of the input: a length byte (0: silence),
    // then that many bytes, some of them late.
    port->onWrite = [&in, &port](const std::vector<uint8_t>&) {
        const uint8_t length = in.byte();
        if (length == 0 || in.empty()) return;
        port->deliver(in.bytes(length), in.byte() % 3 == 0 ? 1500 : 1);
    };
    const bool chipContact = in.flag();

    ChipTest test;
    test.startUp();
    FUZZ_CHECK(g_Busy == 0);
    FUZZ_CHECK(test.contactSensor >= 0 && test.contactSensor <= 3);
    FUZZ_CHECK(test.values.contactOffset <= kMaxPositionOffset &&
               test.values.contactlessOffset <= kMaxPositionOffset);
    FUZZ_CHECK(test.values.releaseText.find('\0') == std::string::npos);
    if (chipContact) test.values.releaseText = "04.10 - 12.03.2019 Chipcontact modul";

    test.singleCommand(kChipCommands[0]); // init
    test.readerRequest(kChipReaderButtons[in.byte() % 4]);
    // A failed read is never a result: the time-out marker is not shown as text.
    for (const std::string* field :
         {&test.values.barcode, &test.values.track1, &test.values.track2, &test.values.track3})
        FUZZ_CHECK(field->rfind("24", 0) != 0 || g_StatusCode == 0);
    test.setPosition(in.flag());
    FUZZ_CHECK(g_Busy == 0);
    g_ComHandle.reset();
}
