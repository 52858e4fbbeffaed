// The card-mailing line's batch run against two sides that answer anything: each request
// to the card station and each card placement on the paper side is answered by the next
// piece of the input (a status line, noise, silence, a line without end), and the paper
// side sends lines of its own. The run's counters never run below zero or past what was
// fed and asked for, the sheet store is kept, the card step stays in its states, a
// failed read is never taken as card data, and the run ends with its ports closed.
#include "linebatch.h"
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "recordingprinter.h"
#include "scratchfolder.h"

#include <memory>

QUORVEL_FUZZ_TARGET(linebatch)
{
    FuzzRun run;
    ScratchFolder folder("line");
    RecordingPrinterSetUp printers;
    FuzzInput in(data, size);
    auto card = std::make_shared<FakePort>(run.clock.clock);
    auto paper = std::make_shared<FakePort>(run.clock.clock);
    auto answer = [&in](FakePort& port) {
        const uint8_t length = in.byte();
        if (length == 0 || in.empty()) return;
        port.deliver(in.bytes(length), in.byte() % 4 == 0 ? 1500 : 1);
    };
    card->onWrite = [&](const std::vector<uint8_t>&) { answer(*card); };
    paper->onWrite = [&](const std::vector<uint8_t>& w) {
        if (w.size() == 5 && w[0] == '1' && w[1] == 'C') answer(*paper);
    };
    // Questions answered from the input too.
    for (int i = 0; i < 8; ++i)
        run.prompt.answers.push_back(in.byte() % 2 ? MsgResult::Yes : MsgResult::No);

    OmbraxModel model("unused.cfg");
    OmbraxConfig& c = model.config;
    c.cardPort = "COM1";
    c.paperPort = "COM2";
    c.cardAction = in.byte() % 4;
    for (int& p : c.positions)
        p = in.byte() % 3 == 0;
    c.positions[0] = 1;
    c.cardStore = 1 + in.byte() % 10;
    c.sheetStore = 1 + in.byte() % 10;
    c.pagesPerOrder = 1 + in.byte() % 4;
    const uint8_t options = in.byte();
    c.waitForCard = options & 1;
    c.waitForOnlineFeeder = !c.waitForCard && (options & 2);
    c.wait2ForOnlineFeeder = options & 4;
    c.fastMode = (options & 8) != 0;
    c.readMag = (options & 16) != 0;
    c.cardPassthrough = (options & 32) != 0;
    c.sheetFeeder = (options & 64) != 0;
    c.readBarcode = (options & 128) != 0;

    LineBatchEnvironment env = DefaultLineBatchEnvironment();
    env.openPort = [&](unsigned port, ComHandle& handle) {
        handle = port == 1 ? ComHandle(card) : ComHandle(paper);
        return true;
    };
    {
        LineBatch batch(model, nullptr, env);
        FUZZ_CHECK(batch.start());
        uint32_t fed = 0;
        for (int pass = 0; pass < 400 && !model.run.stop; ++pass) {
            // Now and then an unasked paper-side line, or "Finish".
            const uint8_t extra = in.byte();
            if (extra % 16 == 1) paper->deliver(in.bytes(in.byte() % 8));
            if (extra == 0xFF) model.finish();
            const uint32_t inLineBefore = batch.values().cardsInLine;
            batch.pass();
            const LineRunValues& v = batch.values();
            if (v.cardsInLine > inLineBefore) fed += v.cardsInLine - inLineBefore;
            FUZZ_CHECK(v.cardsInLine <= fed);
            FUZZ_CHECK(v.sheetsInLine <= static_cast<uint32_t>(c.sheetStore));
            FUZZ_CHECK(v.sheetDemand < 100000);
            FUZZ_CHECK(v.placementIndex < v.cardsPerSheet || v.cardsPerSheet == 0);
            FUZZ_CHECK(v.sheetCountdown >= 1 && v.sheetCountdown <= v.cardsPerSheet);
            FUZZ_CHECK(v.pageCounter >= 0 && v.pageCounter < c.pagesPerOrder);
            FUZZ_CHECK(model.run.cardSideState <= 3);
            FUZZ_CHECK(model.run.message.size() <= 255);
            // A time-out is never shown as the card's track.
            FUZZ_CHECK(!(model.run.messageIsCardData && model.run.message == "24"));
        }
        batch.end();
    }
    FUZZ_CHECK(!g_ComHandle && !g_ComHandle2);
    FUZZ_CHECK(model.run.active == 0 && !model.run.lampGreen);
    FUZZ_CHECK(printers.sinksOpen == 0);
}
