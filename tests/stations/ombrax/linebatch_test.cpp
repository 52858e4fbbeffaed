// The card-mailing line's batch run against scripted ports on a fake clock: the placement
// plan and the requests it builds, the start and its refusals, the statistics, the paper
// side's affixer and sheet steps and the card side's states.
#include "dateddebuglog.h"
#include "fakeport.h"
#include "globals.h"
#include "linebatch.h"
#include "recordingprinter.h"
#include "recordingprompt.h"
#include "tempworkdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Builds a position array with 1 at each listed index and 0 elsewhere. Each index must be below
// kCardPositions.
std::array<int, kCardPositions> positionsOf(std::initializer_list<int> indexes)
{
    std::array<int, kCardPositions> p{};
    for (int i : indexes)
        p[static_cast<size_t>(i)] = 1;
    return p;
}

TEST(LinePlacement, SequenceAndRowMasksFollowTheTickedPositions)
{
    // Index = 3 x (row - 1) + (column - 1); column 1 left, 2 right, 3 middle.
    const struct {
        std::initializer_list<int> ticked;
        const char* sequence;
        const char* masks;
    } rows[] = {
        {{0, 1}, "q2", "3000"},         // row 1 left and right: the left one marked
        {{5, 9}, "7=", "0401"},         // row 2 middle, row 4 left
        {{0}, "1", "1000"},             // one place
        {{2, 4, 6, 7}, "36y:", "4230"}, // row 1 middle, row 2 right, row 3 left and right
        {{9, 10}, "}>", "0003"},        // row 4 left (0x3D | 0x40) and right
        {{}, "", "0000"},               // nothing ticked
    };
    for (const auto& r : rows) {
        // Each digit of the expected masks adds up, for one row, 1 for a ticked left, 2 for a
        // right and 4 for a middle position: {2, 4, 6, 7} gives 4, 2, 3 and 0. Where left and
        // right of a row are both ticked, the left one's sequence character has bit 0x40 set, as
        // with 'q', 'y' and '}'.
        const PlacementPlan plan = PlanPlacements(positionsOf(r.ticked));
        EXPECT_EQ(plan.sequence, r.sequence);
        EXPECT_EQ(plan.rowMasks, r.masks);
    }
}

TEST(LineRequests, ProcessRequestCarriesStripeAndCardDestination)
{
    OmbraxConfig o;
    // Only the digits after "6F.3" change. A default config gives 0000, readMag with a true flag
    // gives 1100, omron with cardPassthrough gives 1200, and a card-and-paper run gives 1000.
    EXPECT_EQ(ProcessCardRequest(o, RUN_CARD_REJECT, false), "6F.30000\r\n");
    o.readMag = 1;
    EXPECT_EQ(ProcessCardRequest(o, RUN_CARD_REJECT, true), "6F.31100\r\n");
    o.readMag = 0;
    o.omron = 1;
    o.cardPassthrough = 1;
    EXPECT_EQ(ProcessCardRequest(o, RUN_CARD_REJECT, true), "6F.31200\r\n");
    // On sheets the card's destination is the paper side's business.
    EXPECT_EQ(ProcessCardRequest(o, RUN_CARD_AND_PAPER, true), "6F.31000\r\n");
}

TEST(LineRequests, SheetRequestByModeAndOptions)
{
    const struct {
        int mode;
        bool further, barcode, feeder;
        const char* request;
    } rows[] = {
        {RUN_CARD_AND_PAPER, false, false, false, "1B13000"},
        {RUN_CARD_AND_PAPER, false, true, false, "1B53000;00042"},
        {RUN_CARD_AND_PAPER, true, true, false, "1B:"},
        {RUN_CARD_AND_PAPER, false, false, true, "1Bq3000"},
        {RUN_CARD_AND_PAPER, false, true, true, "1Bu3000;00042"},
        {RUN_CARD_AND_PAPER, true, false, true, "1Bz"},
        {RUN_PAPER_REJECT, false, true, false, "1B0"},
        {RUN_PAPER_REJECT, false, false, true, "1Bp"},
        {RUN_PAPER_PASSTHROUGH, false, false, false, "1B2"},
        {RUN_PAPER_PASSTHROUGH, false, false, true, "1Br"},
        {RUN_PAPER_PASSTHROUGH, false, true, false, "1B6;00042"},
        {RUN_PAPER_PASSTHROUGH, false, true, true, "1Bv;00042"},
        {RUN_PAPER_PASSTHROUGH, true, false, false, "1B:"},
    };
    // The mask "3000" and the identifier "00042" appear only where the table shows them. A further
    // page is "1B:", or "1Bz" with the feeder, and carries neither. Reject sheets never carry the
    // identifier, and pass-through sheets never carry the mask.
    for (const auto& r : rows)
        EXPECT_EQ(SheetRequest(r.mode, r.further, r.barcode, r.feeder, "3000", "00042"), r.request)
            << r.request;
}

TEST(LinePaperLines, ClassifiedByTheirFirstCharacters)
{
    const struct {
        std::string line;
        PaperLine kind;
    } rows[] = {
        {"C0", PaperLine::CardDone},    {"C1\r\n", PaperLine::CardDone}, {"C2", PaperLine::TwoCardsDone},
        {"C9", PaperLine::OtherCard},   {"C", PaperLine::OtherCard},     {"S", PaperLine::SheetDone},
        {"S12", PaperLine::SheetDone},  {"E1", PaperLine::Information},  {"F", PaperLine::Information},
        {"O7", PaperLine::Information}, {"26O", PaperLine::UnitStatus},  {"", PaperLine::UnitStatus},
        {"c0", PaperLine::UnitStatus},
    };
    // Only the leading characters decide, and case counts. 'C' with 0 or 1 is one card, with 2 two
    // cards, and with anything else or nothing another card line. 'S' is a sheet, and 'E', 'F' and
    // 'O' are information. Anything else is a unit status, including the empty line and a
    // lowercase 'c'.
    for (const auto& r : rows)
        EXPECT_EQ(ClassifyPaperLine(reinterpret_cast<const uint8_t*>(r.line.data()), r.line.size()), r.kind)
            << r.line;
}

// A line on two scripted ports: COM1 the card station, COM2 the paper side.
class LineBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        // The batch reads time from the fake clock. The one-second reply time is what a later
        // advance of 1001 ms runs past, and a print delay of 0 lets a sheet step print at once
        // unless a test sets one.
        setClock(&clock);
        g_ReplyTimeout = 1.0;
        g_PrintDelay = 0;
        model.config.cardPort = "COM1";
        model.config.paperPort = "COM2";
        // Both ports are shared with the environment hooks: openPort hands them to the batch,
        // while the test keeps them to deliver replies and read what was written.
        card = std::make_shared<FakePort>(clock);
        paper = std::make_shared<FakePort>(clock);
    }
    void TearDown() override
    {
        // The batch is destroyed first, while the fake clock is still installed; only then is the
        // clock removed and the globals reset.
        batch.reset();
        setClock(nullptr);
        ResetSharedState();
    }

    LineBatch& make()
    {
        LineBatchEnvironment env = DefaultLineBatchEnvironment();
        // Counts every open attempt. Port 1 gets the card port and port 2 the paper port, each
        // only while its flag allows it. Any other number, or a refused port, leaves the handle
        // empty and returns false.
        env.openPort = [this](unsigned port, ComHandle& handle) {
            ++opened;
            if (port == 1 && cardOpens) handle = card;
            if (port == 2 && paperOpens) handle = paper;
            return bool(handle);
        };
        // Records the fonts the batch asks for. Then it either shows the refusal a missing printer
        // gives and returns null, or returns a Forward onto cardSink.
        env.openCardPrinter = [this](const PageFonts& fonts) -> std::unique_ptr<PageSink> {
            cardFonts = fonts;
            if (!cardPrinterPresent) {
                ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
                return nullptr;
            }
            return std::make_unique<Forward>(cardSink);
        };
        // The show callback does nothing but count its calls in shows.
        batch = std::make_unique<LineBatch>(
            model, [this] { ++shows; }, env);
        return *batch;
    }
    // Started, with the set-up requests forgotten.
    LineBatch& started()
    {
        // Builds a new batch, replacing any earlier one, and starts it. The set-up writes and
        // messages are then cleared, so a test sees only what follows.
        make();
        EXPECT_TRUE(batch->start());
        card->writes.clear();
        paper->writes.clear();
        prompt.shown.clear();
        return *batch;
    }
    // Passes until the condition holds (at most n).
    template <class F> bool passUntil(F done, int n = 2000)
    {
        // Stops at the first pass after which the condition holds and returns that condition, so
        // false means n passes were not enough.
        for (int i = 0; i < n && !done(); ++i)
            batch->pass();
        return done();
    }

    // The batch owns the Forward, which writes through to cardSink by reference so the test can
    // read the printed pages. cardSink is declared before batch, so it outlives it.
    struct Forward : PageSink {
        explicit Forward(RecordingPageSink& s) : sink(s) {}
        bool print(const PrintJob& job) override { return sink.print(job); }
        RecordingPageSink& sink;
    };

    TempWorkDir dir;
    FakeClock clock;
    RecordingPrompt prompt;
    RecordingPrinterSetUp printers;
    RecordingPageSink cardSink;
    OmbraxModel model{dir.path() + "/OMBRAX.CFG"};
    std::shared_ptr<FakePort> card;
    std::shared_ptr<FakePort> paper;
    // The hooks read these flags on each call, so a test sets them before make().
    bool cardOpens = true;
    bool paperOpens = true;
    bool cardPrinterPresent = true;
    PageFonts cardFonts{};
    int opened = 0;
    int shows = 0;
    std::unique_ptr<LineBatch> batch;
};

TEST_F(LineBench, StartSendsTheOffsetsAndOptionsToThePaperSide)
{
    model.config.yOffset = {6, 82, 160, 236};
    model.config.xOffset = {246, 19, 122};
    model.config.readBarcode = 1;
    model.config.enablePlugCheck = 1;
    make();
    ASSERT_TRUE(batch->start());
    // In this order, the start sends "1F02;00", the four y and three x offsets with their index
    // and five zero-padded digits (6 becomes "00006"), and "2E1". Nothing goes to the card
    // station.
    EXPECT_EQ(paper->writtenText(), "1F02;00\r\n"
                                    "1D100006\r\n1D200082\r\n1D300160\r\n1D400236\r\n"
                                    "1E100246\r\n1E200019\r\n1E300122\r\n"
                                    "2E1\r\n");
    EXPECT_TRUE(card->writes.empty());
    EXPECT_EQ(model.run.active, 1);
    EXPECT_TRUE(model.run.lampGreen);
    EXPECT_EQ(model.run.cards, "0");
    EXPECT_EQ(model.run.elapsed, "00:00:00");
    EXPECT_EQ(batch->cardState(), CardStep::Feed);
    // Card-only runs need no sheet printer.
    EXPECT_TRUE(printers.sheetSetUps.empty());

    // Changing the offsets during the run reaches nothing.
    paper->writes.clear();
    // Offsets are sent only at the start: a yOffset changed during passes sends no "1D1".
    model.config.yOffset[0] = 99;
    for (int i = 0; i < 5; ++i)
        batch->pass();
    EXPECT_EQ(paper->writtenText().find("1D1"), std::string::npos);
    batch->end();
    EXPECT_EQ(model.run.active, 0);
    EXPECT_FALSE(model.run.lampGreen);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
}

TEST_F(LineBench, StartRefusals)
{
    const struct {
        const char* name;
        int mode;
        std::initializer_list<int> positions;
        bool paperOpens, cardOpens, sheetPrinter, cardPrinterEnabled, cardPrinter;
        const char* message;
    } rows[] = {
        {"paper port", 0, {}, false, true, true, false, true, "Cannot open com port for AFFIXER"},
        {"card port", 0, {}, true, false, true, false, true, "Cannot open com port for ENCODER"},
        {"no position", 1, {}, true, true, true, false, true, "Please select a plugging position"},
        {"no sheet printer", 2, {}, true, true, false, false, true, "Cannot open printer port"},
        {"no card printer", 1, {0}, true, true, true, true, false, "Cannot open printer port"},
    };
    // Each row breaks one condition. Every refused run shows exactly that one message, leaves no
    // port handle open, gives back the sheet printer, writes nothing to the paper side and leaves
    // the run inactive with the lamp off.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        prompt.shown.clear();
        model.config.cardAction = r.mode;
        model.config.positions = positionsOf(r.positions);
        model.config.enablePrinterDriverCard = r.cardPrinterEnabled;
        paperOpens = r.paperOpens;
        cardOpens = r.cardOpens;
        printers.sheetAnswer =
            r.sheetPrinter ? RecordingPrinterSetUp::Answer::Ready : RecordingPrinterSetUp::Answer::CannotOpen;
        cardPrinterPresent = r.cardPrinter;
        make();
        EXPECT_FALSE(batch->run());
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{r.message});
        EXPECT_FALSE(g_ComHandle);
        EXPECT_FALSE(g_ComHandle2);
        EXPECT_EQ(printers.sinksOpen, 0); // the sheet printer is given back too
        EXPECT_EQ(model.run.active, 0);
        EXPECT_FALSE(model.run.lampGreen);
        EXPECT_TRUE(paper->writes.empty());
    }
    // With a port text that names no port, nothing is opened at all.
    prompt.shown.clear();
    opened = 0;
    // A paper port text of "----" fails without calling openPort and gives the same message as a
    // port that does not open.
    model.config.paperPort = "----";
    make();
    EXPECT_FALSE(batch->run());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot open com port for AFFIXER"});
}

TEST_F(LineBench, CardPrinterTakesTheSheetFacesWhenTheSheetPrinterRuns)
{
    model.config.enablePrinterDriverCard = 1;
    model.config.cardAction = RUN_CARD_REJECT;
    make();
    ASSERT_TRUE(batch->start());
    // A card-reject run opens the card printer with kLineCardFonts; a card-and-paper run, which
    // also sets up the sheet printer, opens it with kSheetFonts.
    EXPECT_EQ(cardFonts, kLineCardFonts);
    batch->end();
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = positionsOf({0});
    make();
    ASSERT_TRUE(batch->start());
    EXPECT_EQ(cardFonts, kSheetFonts);
    EXPECT_TRUE(batch->sheetPrinterSetUp());
    batch->end();
    // After end() no sheet printer sink stays open.
    EXPECT_EQ(printers.sinksOpen, 0);
}

TEST_F(LineBench, AverageCountsTwoSecondsMoreThanSinceTheFirstDoneReport)
{
    model.config.cardAction = RUN_CARD_REJECT;
    LineBatch& b = started();
    b.enterCardState(CardStep::Idle);
    // The done report at 500 ms starts the statistics. 1000 ms later the average is 3600000 /
    // (1000 + 2000) = 1200, and the elapsed time shows one second.
    clock.advance(500);
    paper->deliver("C0\r\n");
    b.affixerStep();
    EXPECT_EQ(b.values().doneCount, 1u);
    EXPECT_TRUE(b.values().statisticsStarted);
    clock.advance(1000);
    b.statistics();
    EXPECT_EQ(model.run.averageRate, 1200u); // 3600000 / (1000 + 2000)
    EXPECT_EQ(model.run.average, "1200");
    EXPECT_EQ(model.run.elapsed, "00:00:01");

    // The actual rate: time since the last change of the card count, per card of a sheet.
    b.values().cardCounter = 1;
    clock.advance(500);
    b.statistics();
    EXPECT_EQ(model.run.actualRate, 0u); // one card is no rate yet
    b.values().cardCounter = 2;
    clock.advance(500);
    b.statistics();
    EXPECT_EQ(model.run.actualRate, 3600000u / 2500u); // 2.5 s since the start
    b.values().cardCounter = 3;
    clock.advance(2000);
    b.statistics();
    EXPECT_EQ(model.run.actualRate, 1800u);
    // Shown once per second only.
    const std::string shown = model.run.actual;
    b.values().cardCounter = 4;
    clock.advance(100);
    b.statistics();
    EXPECT_EQ(model.run.actual, shown);
    // Elapsed is 500 + 1000 + 500 + 500 + 2000 + 100 + 3600000 ms, 3604600 ms in all, shown as
    // 01:00:04.
    clock.advance(3600 * 1000);
    b.statistics();
    EXPECT_EQ(model.run.elapsed, "01:00:04");
}

TEST_F(LineBench, AffixerStepActsOnThePaperSidesLines)
{
    // clang-format off
    const struct {
        const char* name;
        int mode;
        const char* line;
        std::vector<MsgResult> answers;
        uint32_t cardsInLine, sheetsInLine, doneCount;
        const char* written;
        bool stops;
        const char* message;
    } rows[] = {
        {"one card", 1, "C0\r\n", {}, 2, 2, 1, "", false, nullptr},
        {"one card C1", 1, "C1\r\n", {}, 2, 2, 1, "", false, nullptr},
        {"two cards", 1, "C2\r\n", {}, 1, 2, 2, "", false, nullptr},
        {"other C line", 1, "C7\r\n", {}, 3, 2, 0, "", false, nullptr},
        {"sheet with cards", 1, "S\r\n", {}, 3, 1, 0, "", false, nullptr},
        {"paper-only sheet", 2, "S\r\n", {}, 3, 1, 1, "", false, nullptr},
        {"information", 1, "E1\r\n", {}, 3, 2, 0, "", false, nullptr},
        {"unit okay", 1, "00A\r\n", {}, 3, 2, 0, "", false, nullptr},
        {"card check passed", 1, "18A\r\n", {MsgResult::Yes}, 3, 2, 0, "2C1\r\n", false, nullptr},
        {"card check rejected", 1, "18A\r\n", {MsgResult::No}, 3, 2, 0, "2C0\r\n", false, nullptr},
        {"card check cancelled", 1, "18A\r\n", {MsgResult::Cancel}, 3, 2, 0, "", true, nullptr},
        {"output not ready", 1, "26O\r\n", {}, 3, 2, 0, "", false, "Folder/output modul not ready"},
        {"output ready again", 1, "29O\r\n", {}, 3, 2, 0, "", false, ""},
        {"no labels, go on", 1, "32L\r\n", {MsgResult::Ok, MsgResult::Yes}, 3, 2, 0, "18\r\n", false, nullptr},
        {"no labels, stop", 1, "36L\r\n", {MsgResult::Ok, MsgResult::No}, 3, 2, 0, "", true, nullptr},
        {"barcode, go on", 1, "41A\r\n", {MsgResult::Ok, MsgResult::Yes}, 3, 2, 0, "1A\r\n", false, nullptr},
        {"barcode, stop", 1, "42A\r\n", {MsgResult::Ok, MsgResult::No}, 3, 2, 0, "", true, nullptr},
        {"jam", 1, "20A\r\n", {}, 3, 2, 0, "", true, nullptr},
        {"noise", 1, "zz\r\n", {}, 3, 2, 0, "", true, nullptr},
        {"line without end", 1, "C0", {}, 3, 2, 0, "", true, nullptr},
    };
    // clang-format on
    for (const auto& r : rows) {
        // Every row starts from three cards and two sheets in the line, nothing done and a demand
        // of 1. "C0" or "C1" takes one card off and counts one done, and "C2" two. "S" takes a
        // sheet off, and counts it done only in mode 2. "18A" answered Yes writes "2C1", No writes
        // "2C0", and Cancel stops the run.
        SCOPED_TRACE(r.name);
        model.config.cardAction = r.mode;
        model.config.positions = positionsOf({0});
        model.config.sheetStore = 3;
        LineBatch& b = started();
        b.values().cardsInLine = 3;
        b.values().sheetsInLine = 2;
        b.values().sheetDemand = 1; // paper-only: the store is full
        model.run.message = "before";
        // The answers go in turn to the boxes shown. The "32L" and "41A" rows need Ok for the
        // message, then Yes to go on (writing "18" or "1A") or No to stop.
        prompt.answers = r.answers;
        paper->deliver(r.line);
        b.affixerStep();
        EXPECT_EQ(b.values().cardsInLine, r.cardsInLine);
        EXPECT_EQ(b.values().sheetsInLine, r.sheetsInLine);
        EXPECT_EQ(b.values().doneCount, r.doneCount);
        EXPECT_EQ(paper->writtenText(), r.written);
        EXPECT_EQ(model.run.stop != 0, r.stops);
        // A row with a message expects it in the run's message field as plain text, not card data,
        // and flagged as changed; "29O" clears the field to "". Rows without one leave "before"
        // untouched.
        if (r.message) {
            EXPECT_EQ(model.run.message, r.message);
            EXPECT_FALSE(model.run.messageIsCardData);
            EXPECT_TRUE(b.values().messageChanged);
        } else {
            EXPECT_EQ(model.run.message, "before");
        }
        // end() closes the ports before the next row's started() builds a new batch.
        b.end();
    }
}

TEST_F(LineBench, TwoCardsDoneNeverTakeTheCountBelowZero)
{
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = positionsOf({0});
    LineBatch& b = started();
    b.values().cardsInLine = 1;
    paper->deliver("C2\r\nS\r\n");
    b.affixerStep();
    b.affixerStep();
    // With one card in the line, "C2" leaves 0 instead of wrapping the unsigned count, and the
    // sheet count after "S" also ends at 0.
    EXPECT_EQ(b.values().cardsInLine, 0u);
    EXPECT_EQ(b.values().sheetsInLine, 0u);
}

TEST_F(LineBench, PaperOnlyRunsFillTheSheetStore)
{
    model.config.cardAction = RUN_PAPER_PASSTHROUGH;
    model.config.sheetStore = 3;
    LineBatch& b = started();
    for (int i = 0; i < 10; ++i)
        b.pass();
    // Ten passes send only three "1B2", because the store of three is full. Each requested sheet
    // also counts as one card.
    EXPECT_EQ(paper->writtenText(), "1B2\r\n1B2\r\n1B2\r\n");
    EXPECT_EQ(b.values().sheetsInLine, 3u);
    EXPECT_EQ(b.values().sheetDemand, 0u);
    EXPECT_EQ(b.values().cardCounter, 3u); // one per sheet
    // One sheet done: one more.
    paper->deliver("S\r\n");
    for (int i = 0; i < 3; ++i)
        b.pass();
    EXPECT_EQ(paper->writtenText(), "1B2\r\n1B2\r\n1B2\r\n1B2\r\n");
    // "Finish": no new demand; the run ends with the last sheet.
    model.finish();
    paper->deliver("S\r\nS\r\n");
    for (int i = 0; i < 5; ++i)
        b.pass();
    // After Finish, three of the four requested sheets are reported, one is still in the line, and
    // the run goes on. It stops only once the last one is reported, with no new request, and
    // doneCount stays at the four sheets requested.
    EXPECT_EQ(model.run.stop, 0);
    paper->deliver("S\r\nS\r\n");
    EXPECT_TRUE(passUntil([&] { return model.run.stop != 0; }, 10));
    EXPECT_EQ(paper->writtenText(), "1B2\r\n1B2\r\n1B2\r\n1B2\r\n");
    EXPECT_EQ(b.values().doneCount, 4u);
}

TEST_F(LineBench, SheetStepGroupsCardsIntoSheetsAndPages)
{
    // clang-format off
    const struct {
        const char* name;
        int mode;
        std::initializer_list<int> positions;
        int pagesPerOrder;
        bool readBarcode, sheetFeeder;
        uint32_t demand;
        const char* written;
        uint32_t cardCounter, sheetsInLine, demandLeft;
        size_t jobs;
    } rows[] = {
        {"two places: one sheet for two cards", 1, {0, 1}, 1, false, false, 2, "1B13000\r\n", 2, 1, 0, 1},
        {"two pages: a further page first", 1, {0}, 2, false, false, 1, "1B:\r\n1B11000\r\n", 1, 2, 0, 2},
        {"identifier of the printed sheet", 1, {0}, 1, true, false, 2, "1B51000;00000\r\n1B51000;00001\r\n", 2, 2, 0, 2},
        {"sheet feeder: no print, orders still end", 1, {0}, 1, false, true, 2, "1Bq1000\r\n1Bq1000\r\n", 2, 2, 0, 0},
        {"reject sheets", 2, {}, 1, false, false, 1, "1B0\r\n", 1, 1, 0, 1},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        model.config.cardAction = r.mode;
        model.config.positions = positionsOf(r.positions);
        model.config.pagesPerOrder = r.pagesPerOrder;
        model.config.readBarcode = r.readBarcode;
        model.config.sheetFeeder = r.sheetFeeder;
        model.config.sheetStore = 10;
        printers.sink.printed.clear();
        LineBatch& b = started();
        // Paper-only runs raise their own demand; here only the sheet step runs.
        b.values().sheetDemand = r.demand;
        // Six sheet steps are more than any row needs. Two places turn a demand of 2 into one
        // sheet. A second page per order puts the further-page request "1B:" before the sheet. The
        // barcode identifier counts up from 00000. A sheet feeder prints no job but still ends its
        // orders.
        for (int i = 0; i < 6; ++i)
            b.sheetStep();
        EXPECT_EQ(paper->writtenText(), r.written);
        EXPECT_EQ(b.values().cardCounter, r.cardCounter);
        EXPECT_EQ(b.values().sheetsInLine, r.sheetsInLine);
        EXPECT_EQ(b.values().sheetDemand, r.demandLeft);
        EXPECT_EQ(printers.sink.printed.size(), r.jobs);
        b.end();
    }
}

TEST_F(LineBench, SheetStepWaitsForThePrintDelayAndTheStore)
{
    g_PrintDelay = 300;
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = positionsOf({0});
    model.config.sheetStore = 2;
    LineBatch& b = started();
    b.values().sheetDemand = 4;
    // At 300 ms the first sheet goes, and a second step with no time passed is held by the 300 ms
    // delay. At 600 ms the second sheet goes. At 900 ms the store of 2 is full, so 2 of the demand
    // of 4 remain.
    clock.advance(300);
    b.sheetStep();
    b.sheetStep(); // within the print delay
    EXPECT_EQ(b.values().sheetsInLine, 1u);
    clock.advance(300);
    b.sheetStep();
    clock.advance(300);
    b.sheetStep(); // the store is full
    EXPECT_EQ(b.values().sheetsInLine, 2u);
    EXPECT_EQ(b.values().sheetDemand, 2u);
    // The page shows the sheet's card counter and page number as they stood.
    ASSERT_EQ(printers.sink.printed.size(), 2u);
    const auto& second = std::get<SheetPage>(printers.sink.printed[1]);
    EXPECT_EQ(second.cardCounter, 1);
    EXPECT_EQ(second.pageNumber, 1);
    // The page's options carry the single ticked index 0 as its first position.
    EXPECT_TRUE(second.options.positions[0][0]);
}

TEST_F(LineBench, RefusedSheetJobStillCompletesItsOrder)
{
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = positionsOf({0});
    // The sink refuses its first job. The sheet is still requested and its order completes, but
    // pageCounter stays 0.
    printers.sink.refuse = {0};
    LineBatch& b = started();
    b.values().sheetDemand = 1;
    b.sheetStep();
    EXPECT_EQ(paper->writtenText(), "1B11000\r\n");
    EXPECT_EQ(b.values().cardCounter, 1u);
    EXPECT_EQ(b.values().sheetDemand, 0u);
    EXPECT_EQ(b.values().pageCounter, 0);
}

TEST_F(LineBench, CardSideStates)
{
    using S = CardStep;
    struct Row {
        const char* name;
        S from;
        std::function<void(OmbraxConfig&)> options;
        uint8_t cardSide;
        const char* reply; // nullptr: nothing arrives, the reply time passes
        std::vector<MsgResult> answers;
        S next;
        const char* cardWritten;
        const char* paperWritten;
        bool stops;
        // Reaching the finish path sets the card side state to 2, and a "00" at FinishReply sets
        // 3. A fault after Finish answered Yes keeps 1 and feeds again.
        uint8_t cardSideAfter;
        // A fed card adds one to cardsInLine, a fed or processed card adds one to the sheet
        // demand, and a placement adds one to cardCounter.
        uint32_t cardsInLine, demand, cardCounter;
    };
    // Option setters applied to a default config for each row.
    auto none = [](OmbraxConfig&) {};
    auto mag = [](OmbraxConfig& o) { o.readMag = 1; };
    auto fast = [](OmbraxConfig& o) { o.fastMode = 1; };
    // clang-format off
    const Row rows[] = {
        // name                              from               options  side reply      answers        next              card          paper      stops side inLine demand counter
        {"feed",                              S::Feed,           none,       0, "",        {},            S::FeedReply,     "10\r\n",     "",        false, 0, 0, 0, 0},
        {"feed reading the stripe",           S::Feed,           mag,        0, "",        {},            S::FeedReply,     "11\r\n",     "",        false, 0, 0, 0, 0},
        {"Omron station feeds plainly",       S::Feed,           [](OmbraxConfig& o) { o.readMag = 1; o.omron = 1; },
                                                                             0, "",        {},            S::FeedReply,     "10\r\n",     "",        false, 0, 0, 0, 0},
        {"wait for card",                     S::Feed,           [](OmbraxConfig& o) { o.waitForCard = 1; },
                                                                             0, "",        {},            S::CardQuery,     "",           "",        false, 0, 0, 0, 0},
        {"wait for feeder",                   S::Feed,           [](OmbraxConfig& o) { o.waitForOnlineFeeder = 1; },
                                                                             0, "",        {},            S::SensorQuery,   "",           "",        false, 0, 0, 0, 0},
        {"card query",                        S::CardQuery,      none,       0, "",        {},            S::CardQueryReply, "38\r\n",    "",        false, 0, 0, 0, 0},
        {"Finish while waiting for a card",   S::CardQuery,      none,       1, "",        {},            S::Finish,        "",           "",        false, 2, 0, 0, 0},
        {"no card yet",                       S::CardQueryReply, none,       0, "00 0\r\n", {},           S::CardQuery,     "",           "",        false, 0, 0, 0, 0},
        {"short card answer",                 S::CardQueryReply, none,       0, "00\r\n",  {},            S::CardQuery,     "",           "",        false, 0, 0, 0, 0},
        {"card there",                        S::CardQueryReply, none,       0, "00 1\r\n", {},           S::FeedReply,     "10\r\n",     "",        false, 0, 0, 0, 0},
        {"card query unanswered",             S::CardQueryReply, none,       0, nullptr,   {},            S::CardQueryReply, "",          "",        true,  0, 0, 0, 0},
        {"feeder busy",                       S::SensorReply,    none,       0, "02111111111111111111111111101111", {}, S::SensorQuery, "", "",     false, 0, 0, 0, 0},
        {"feeder ready",                      S::SensorReply,    none,       0, "02111111111111111111111111001111", {}, S::FeedReply, "10\r\n", "", false, 0, 0, 0, 0},
        {"fed",                               S::FeedReply,      none,       0, "00\r\n",  {},            S::Placement,     "",           "",        false, 0, 1, 1, 0},
        {"fed, stripe next",                  S::FeedReply,      mag,        0, "00\r\n",  {},            S::TrackRequest,  "",           "",        false, 0, 1, 1, 0},
        {"online feeder empty",               S::FeedReply,      [](OmbraxConfig& o) { o.wait2ForOnlineFeeder = 1; },
                                                                             0, "29\r\n",  {},            S::Feed,          "",           "",        false, 0, 0, 0, 0},
        {"feeder empty, go on",               S::FeedReply,      none,       0, "29\r\n",  {MsgResult::Ok, MsgResult::Yes}, S::Feed, "",  "",        false, 0, 0, 0, 0},
        {"feeder empty, finish",              S::FeedReply,      none,       0, "29\r\n",  {MsgResult::Ok, MsgResult::No}, S::Finish, "",  "",        false, 2, 0, 0, 0},
        {"feed unanswered",                   S::FeedReply,      none,       0, nullptr,   {MsgResult::Ok, MsgResult::No}, S::Finish, "",  "",        false, 2, 0, 0, 0},
        {"track request",                     S::TrackRequest,   none,       0, "",        {},            S::TrackReply,    "152\r\n",    "",        false, 0, 0, 0, 0},
        {"place into the reject box",         S::Placement,      none,       0, "",        {},            S::EjectReply,    "13\r\n",     "1C0\r\n", false, 0, 0, 0, 1},
        {"pass through",                      S::Placement,      [](OmbraxConfig& o) { o.cardPassthrough = 1; },
                                                                             0, "",        {},            S::EjectReply,    "16\r\n",     "1C0\r\n", false, 0, 0, 0, 1},
        {"fast mode",                         S::Placement,      fast,       0, "",        {},            S::ProcessReply,  "6F.30000\r\n", "1C0\r\n", false, 0, 0, 0, 1},
        {"fast mode after Finish",            S::Placement,      fast,       1, "",        {},            S::EjectReply,    "13\r\n",     "1C0\r\n", false, 2, 0, 0, 1},
        {"fast mode but waiting for cards",   S::Placement,      [](OmbraxConfig& o) { o.fastMode = 1; o.waitForCard = 1; },
                                                                             0, "",        {},            S::EjectReply,    "13\r\n",     "1C0\r\n", false, 0, 0, 0, 1},
        {"processed",                         S::ProcessReply,   none,       0, "00\r\n",  {},            S::Feed,          "",           "",        false, 0, 0, 1, 0},
        {"processed and fed",                 S::ProcessReply,   fast,       0, "00\r\n",  {},            S::Placement,     "",           "",        false, 0, 1, 1, 0},
        {"processed, finishing",              S::ProcessReply,   none,       2, "00\r\n",  {},            S::Finish,        "",           "",        false, 2, 0, 0, 0},
        {"status 03",                         S::ProcessReply,   none,       0, "03\r\n",  {},            S::Placement,     "",           "",        false, 0, 0, 0, 0},
        {"busy",                              S::ProcessReply,   none,       0, "49\r\n",  {},            S::ProcessReply,  "",           "",        false, 0, 0, 0, 0},
        {"cannot separate, go on",            S::ProcessReply,   none,       0, "23\r\n",  {MsgResult::Ok, MsgResult::Yes}, S::Feed, "",  "",        false, 0, 0, 0, 0},
        {"no cards, finish",                  S::ProcessReply,   none,       0, "29\r\n",  {MsgResult::Ok, MsgResult::No}, S::Finish, "",  "",        false, 2, 0, 0, 0},
        {"fault while running",               S::ProcessReply,   none,       0, "10\r\n",  {},            S::ProcessReply,  "",           "",        true,  0, 0, 0, 0},
        {"fault after Finish",                S::ProcessReply,   none,       1, "10\r\n",  {MsgResult::Ok, MsgResult::Yes}, S::Feed, "",  "",        false, 1, 0, 0, 0},
        {"process unanswered",                S::ProcessReply,   none,       0, nullptr,   {},            S::ProcessReply,  "",           "",        true,  0, 0, 0, 0},
        {"ejected",                           S::EjectReply,     none,       0, "00\r\n",  {},            S::Feed,          "",           "",        false, 0, 0, 0, 0},
        {"ejected, finishing",                S::EjectReply,     none,       2, "00\r\n",  {},            S::Finish,        "",           "",        false, 2, 0, 0, 0},
        {"eject busy",                        S::EjectReply,     none,       0, "52\r\n",  {},            S::EjectReply,    "",           "",        false, 0, 0, 0, 0},
        {"eject fault",                       S::EjectReply,     none,       0, "10\r\n",  {},            S::EjectReply,    "",           "",        true,  0, 0, 0, 0},
        {"finish",                            S::Finish,         none,       2, "",        {},            S::FinishReply,   "1C\r\n",     "",        false, 2, 0, 0, 0},
        {"finished",                          S::FinishReply,    none,       2, "00\r\n",  {},            S::Idle,          "",           "",        true,  3, 0, 0, 0},
        {"finish fault",                      S::FinishReply,    none,       2, "10\r\n",  {},            S::FinishReply,   "",           "",        true,  2, 0, 0, 0},
        {"finish unanswered",                 S::FinishReply,    none,       2, nullptr,   {},            S::FinishReply,   "",           "",        true,  2, 0, 0, 0},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Each row rebuilds the config from defaults and starts a fresh batch. It then forces the
        // card state and the run's card side state and takes exactly one card step.
        SCOPED_TRACE(r.name);
        model.config = OmbraxConfig{};
        model.config.cardPort = "COM1";
        model.config.paperPort = "COM2";
        r.options(model.config);
        LineBatch& b = started();
        b.enterCardState(r.from);
        model.run.cardSideState = r.cardSide;
        prompt.answers = r.answers;
        // A sensor reply is delivered together with its terminating zero byte; other replies are
        // delivered without it, and an empty reply delivers nothing.
        if (r.reply && *r.reply)
            card->deliver(std::string(r.reply, r.from == S::SensorReply ? std::strlen(r.reply) + 1
                                                                        : std::strlen(r.reply)));
        // A null reply delivers nothing and moves the fake clock 1 ms past the one-second reply
        // time set in SetUp.
        if (!r.reply) clock.advance(1001); // past the reply time
        b.cardStep();
        // CardStepName makes a wrong state readable in the failure output.
        EXPECT_EQ(b.cardState(), r.next) << CardStepName(b.cardState());
        EXPECT_EQ(card->writtenText(), r.cardWritten);
        EXPECT_EQ(paper->writtenText(), r.paperWritten);
        EXPECT_EQ(model.run.stop != 0, r.stops);
        EXPECT_EQ(model.run.cardSideState, r.cardSideAfter);
        EXPECT_EQ(b.values().cardsInLine, r.cardsInLine);
        EXPECT_EQ(b.values().sheetDemand, r.demand);
        EXPECT_EQ(b.values().cardCounter, r.cardCounter);
        b.end();
    }
}

TEST_F(LineBench, TrackTwoGoesToTheMessageFieldAsCardData)
{
    model.config.readMag = 1;
    LineBatch& b = started();
    b.enterCardState(CardStep::TrackReply);
    // Everything after the "00 " status and before the line end is shown as the message.
    card->deliver("00 ;4711=2512?\r\n");
    b.cardStep();
    EXPECT_EQ(model.run.message, ";4711=2512?");
    EXPECT_TRUE(model.run.messageIsCardData);
    EXPECT_EQ(b.cardState(), CardStep::Placement);
    // An unreadable track shows nothing and the card still goes on.
    b.enterCardState(CardStep::TrackReply);
    card->deliver("12\r\n");
    b.cardStep();
    EXPECT_EQ(model.run.message, "");
    EXPECT_EQ(b.cardState(), CardStep::Placement);
    EXPECT_EQ(model.run.stop, 0);
}

TEST_F(LineBench, PlacementGoesThroughTheSequenceAndFinishesWithTheSheet)
{
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = positionsOf({0, 1});
    model.config.cardStore = 1;
    LineBatch& b = started();
    // More cards in the line than the card store holds: the card waits.
    b.values().cardsInLine = 2;
    b.enterCardState(CardStep::Placement);
    // With cardStore 1, two cards in the line hold the card in Placement and nothing is written.
    // With one, the first character of the sequence "q2" is placed.
    b.cardStep();
    EXPECT_EQ(paper->writtenText(), "");
    EXPECT_EQ(b.cardState(), CardStep::Placement);
    b.values().cardsInLine = 1;
    b.cardStep();
    EXPECT_EQ(paper->writtenText(), "1Cq\r\n");
    // "Finish" after the first card of a sheet: the second is still placed.
    model.finish();
    // After Finish, the eject reply still returns to Feed because the sheet wants its second card.
    // Once that card is placed ("1C2") the side state is 2, and the next eject reply goes to
    // Finish.
    card->deliver("00\r\n");
    b.cardStep(); // eject reply
    EXPECT_EQ(b.cardState(), CardStep::Feed);
    b.enterCardState(CardStep::Placement);
    b.cardStep();
    EXPECT_EQ(paper->writtenText(), "1Cq\r\n1C2\r\n");
    EXPECT_EQ(model.run.cardSideState, 2);
    card->deliver("00\r\n");
    b.cardStep();
    EXPECT_EQ(b.cardState(), CardStep::Finish);
    // Both placed cards count in cardPrintCounter.
    EXPECT_EQ(b.values().cardPrintCounter, 2u);
}

TEST_F(LineBench, CardPagesOnTheCardPrinter)
{
    model.config.cardAction = RUN_CARD_AND_PAPER;
    model.config.positions = positionsOf({0});
    model.config.enablePrinterDriverCard = 1;
    LineBatch& b = started();
    b.enterCardState(CardStep::Placement);
    b.cardStep();
    // Nothing to the card station: its next status line is awaited.
    EXPECT_EQ(card->writtenText(), "");
    EXPECT_EQ(b.cardState(), CardStep::ProcessReply);
    // Without fullCardPrint the first placement printed the number page 0; with it, the second
    // placement prints the full page 1.
    model.config.fullCardPrint = 1;
    b.enterCardState(CardStep::Placement);
    b.cardStep();
    ASSERT_EQ(cardSink.printed.size(), 2u);
    EXPECT_EQ(std::get<CardPage>(cardSink.printed[0]), NumberCardPage(0));
    EXPECT_EQ(std::get<CardPage>(cardSink.printed[1]), FullCardPage(1));
    // The last card after "Finish": printed, a pause, then the finish.
    model.run.cardSideState = 1;
    b.enterCardState(CardStep::Placement);
    const int64_t before = clock.nowMs();
    b.cardStep();
    // The pause is taken on the fake clock: at least 5000 ms pass within this single step.
    EXPECT_GE(clock.nowMs() - before, 5000);
    EXPECT_EQ(b.cardState(), CardStep::Finish);
    // A refused card job: the run goes on.
    cardSink.refuse = {3};
    model.run.cardSideState = 0;
    b.enterCardState(CardStep::Placement);
    b.cardStep();
    EXPECT_EQ(model.run.stop, 0);
    EXPECT_EQ(b.values().cardPrintCounter, 4u);
}

TEST_F(LineBench, VanishedLinesStopTheRunOnce)
{
    model.config.cardAction = RUN_CARD_REJECT;
    LineBatch& b = started();
    b.enterCardState(CardStep::FeedReply);
    // The card port's queue read fails from now on. Two passes still show the message only once,
    // and the run is stopped.
    card->failQueueState = true;
    b.pass();
    b.pass();
    EXPECT_NE(model.run.stop, 0);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot read from COM"});
    // end() still closes the card port's handle after the failed read.
    b.end();
    EXPECT_FALSE(g_ComHandle);
}

TEST_F(LineBench, RunWritesItsTracesToTheDatedLogs)
{
    model.config.cardAction = RUN_CARD_REJECT;
    LineBatch& b = started();
    // Every write to the card port is answered "00" at once, and a five-byte placement write such
    // as "1C0\r\n" gets "C0". The passes can then run on with no script.
    card->onWrite = [this](const std::vector<uint8_t>&) { card->deliver("00\r\n"); };
    paper->onWrite = [this](const std::vector<uint8_t>& w) {
        if (w.size() == 5 && w[0] == '1' && w[1] == 'C') paper->deliver("C0\r\n");
    };
    EXPECT_TRUE(passUntil([&] { return b.values().cardCounter >= 2; }));
    b.end();
    auto read = [](const std::string& name) {
        std::ifstream in(DebugLogFileName(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string encoder = read(kEncoderLog);
    const std::string affixer = read(kAffixerLog);
    // Each line sent is logged after "-> " and each line received after "<- ", with its CRLF. The
    // encoder log holds the card port's traffic and the affixer log the paper port's.
    EXPECT_NE(encoder.find("-> 10\r\n"), std::string::npos);
    EXPECT_NE(encoder.find("<- 00\r\n"), std::string::npos);
    EXPECT_NE(encoder.find("-> 13\r\n"), std::string::npos);
    EXPECT_NE(affixer.find("-> 1C0\r\n"), std::string::npos);
    EXPECT_NE(affixer.find("<- C0\r\n"), std::string::npos);
}

} // namespace
