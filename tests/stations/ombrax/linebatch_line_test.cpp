// Whole batches of the card-mailing line against its two simulated sides on
// pseudo-terminals: the card station on COM1, the paper side on COM2.
#include "carddevice.h"
#include "globals.h"
#include "linebatch.h"
#include "mailinglinebatch.h"
#include "recordingprinter.h"
#include "recordingprompt.h"
#include "tempworkdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

namespace {

std::vector<std::string> textsOf(const std::vector<SimRequest>& requests)
{
    std::vector<std::string> t;
    for (const auto& r : requests)
        t.push_back(r.text);
    return t;
}

std::vector<std::string> repeat(std::vector<std::string> block, int times)
{
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Message boxes answered Ok; each "Continue ?" answered by the status that raised it, the
// box shown just before it ("23 - ...", "32 - ..."), in turn per status (then No). The two
// sides' questions come in whatever order their lines deliver, so no answer can go to the
// other side's question.
class LinePrompt : public RecordingPrompt {
public:
    int confirm(const std::string& question) override
    {
        const std::string status = shown.empty() ? std::string() : shown.back().text.substr(0, 2);
        shown.push_back({question, MsgIcon::Question, MsgButtons::YesNo, "Confirmation"});
        askedFor.push_back(status);
        auto& inTurn = confirmations[status];
        if (inTurn.empty()) return 2;
        const int answer = inTurn.front();
        inTurn.erase(inTurn.begin());
        return answer;
    }
    std::map<std::string, std::vector<int>> confirmations; // by status code
    std::vector<std::string> askedFor;                     // the status of each question
};

bool received(const SimBoard& board, const std::string& text)
{
    const auto requests = board.requests();
    return std::any_of(requests.begin(), requests.end(), [&](const SimRequest& r) { return r.text == text; });
}

// The requests of one kind (their texts begin with code), in order.
std::vector<std::string> requestsOf(const std::vector<std::string>& texts, const std::string& code)
{
    std::vector<std::string> kind;
    for (const auto& t : texts)
        if (t.compare(0, code.size(), code) == 0) kind.push_back(t);
    return kind;
}

const std::vector<std::string> kSetUp = {"1D100006", "1D200082", "1D300160", "1D400236",
                                         "1E100246", "1E200019", "1E300122"};

class LineBatchOnTheLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        // No test here is about the card station's reply time-out, and some hold a reply
        // back until the other side has moved: a busy machine must not turn that wait
        // into "24 - Timeout". Each test waits for the events it needs.
        g_ReplyTimeout = 15.0;
        g_PrintDelay = 0;
        HideUnusedPorts(ports.path(), 1, 4);
        ASSERT_TRUE(cardBoard.start(ports.path(), 1));
        ASSERT_TRUE(paperBoard.start(ports.path(), 2));
        model.config.cardPort = "COM1";
        model.config.paperPort = "COM2";
    }
    void TearDown() override
    {
        setEventPump(nullptr);
        cardBoard.stop();
        paperBoard.stop();
        ResetSharedState();
    }

    // Runs the batch; each pass of the loop calls duringRun. A run that has not ended
    // after 30 s is stopped and fails the test.
    bool runBatch(std::function<void(LineBatch&)> duringRun = nullptr)
    {
        LineBatch batch(model, nullptr, DefaultLineBatchEnvironment());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool overran = false;
        setEventPump([&] {
            if (duringRun && model.run.active) duringRun(batch);
            if (std::chrono::steady_clock::now() > deadline) {
                overran = true;
                model.run.stop = 1;
            }
        });
        const bool ran = batch.run();
        setEventPump(nullptr);
        values = batch.values();
        EXPECT_FALSE(overran) << "the batch did not end";
        return ran;
    }

    TempWorkDir dir;
    TempPortsFolder ports;
    SimBoard cardBoard;
    SimBoard paperBoard;
    LineCardSideSim cardSide{cardBoard};
    LinePaperSideSim paperSide{paperBoard};
    LinePrompt prompt;
    RecordingPrinterSetUp printers;
    OmbraxModel model{dir.path() + "/OMBRAX.CFG"};
    LineRunValues values;
};

TEST_F(LineBatchOnTheLine, CardRejectRunEjectsEachCardUntilTheFeederIsEmpty)
{
    cardSide.setFeederStock(3);
    // "no cards in Feeder", then "Continue ?" No. The run ends with the station's finish,
    // whatever the paper side has still to report; here the paper side reports each card
    // before the station answers its finish.
    cardSide.holdNextReply("1C");
    ASSERT_TRUE(runBatch([this](LineBatch& b) {
        if (cardSide.replyHeld() && b.values().doneCount == 3) cardSide.releaseHeldReply();
    }));
    const std::vector<std::string> card = repeat({"10", "13"}, 3) + std::vector<std::string>{"10", "1C"};
    EXPECT_EQ(textsOf(cardBoard.requests()), card);
    EXPECT_EQ(textsOf(paperBoard.requests()), kSetUp + repeat({"1C0"}, 3));
    EXPECT_EQ(values.cardCounter, 3u);
    EXPECT_EQ(values.doneCount, 3u);
    EXPECT_EQ(model.run.cardSideState, 3);
    EXPECT_EQ(prompt.shown.back().text, "Continue ?");
    EXPECT_EQ(model.run.active, 0);
    EXPECT_FALSE(model.run.lampGreen);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_TRUE(printers.sheetSetUps.empty());
}

TEST_F(LineBatchOnTheLine, FastCardRejectRunProcessesAndFeedsInOneRequest)
{
    model.config.fastMode = 1;
    model.config.readMag = 1;
    cardSide.setFeederStock(3);
    ASSERT_TRUE(runBatch());
    const std::vector<std::string> card = {"11",       "152", "6F.31000", "152",
                                           "6F.31000", "152", "6F.31000", "1C"};
    EXPECT_EQ(textsOf(cardBoard.requests()), card);
    EXPECT_EQ(values.cardCounter, 3u);
    EXPECT_EQ(values.cardPrintCounter, 3u);
}

TEST_F(LineBatchOnTheLine, FinishEndsACardRejectRunAfterTheCurrentCard)
{
    model.config.fastMode = 1;
    ASSERT_TRUE(runBatch([this](LineBatch& b) {
        if (b.values().cardCounter >= 4) model.finish();
    }));
    const auto card = textsOf(cardBoard.requests());
    ASSERT_GE(card.size(), 3u);
    // The last card leaves by an eject, then the station is finished.
    EXPECT_EQ((std::vector<std::string>{card.end() - 2, card.end()}), (std::vector<std::string>{"13", "1C"}));
    EXPECT_EQ(values.cardCounter, static_cast<uint32_t>(cardSide.cardsFed()));
}

TEST_F(LineBatchOnTheLine, CardAndPaperRunPutsCardsOnSheets)
{
    const struct {
        const char* name;
        std::array<int, kCardPositions> positions;
        const char* sheet;
        std::vector<std::string> places;
    } rows[] = {
        {"one place", {1}, "1B11000", {"1C1"}},
        {"two places", {1, 1}, "1B13000", {"1Cq", "1C2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        cardBoard.clearRecords();
        paperBoard.clearRecords();
        printers.sink.printed.clear();
        model.config.cardAction = RUN_CARD_AND_PAPER;
        model.config.positions = r.positions;
        const int requestedBefore = paperSide.sheetsRequested();
        const int reportedBefore = paperSide.sheetsReported();
        // Finish once four cards are fed: the sheet under way is completed first.
        ASSERT_TRUE(runBatch([this](LineBatch& b) {
            if (b.values().cardsInLine + b.values().doneCount >= 4) model.finish();
        }));
        const int sheets = paperSide.sheetsRequested() - requestedBefore;
        const int perSheet = static_cast<int>(r.places.size());
        EXPECT_GE(sheets, 4 / perSheet);
        // A card's place may go before its sheet is asked for (the card store lets cards
        // run ahead while the sheet store is full), so each kind is checked in its order.
        const auto paper = textsOf(paperBoard.requests());
        ASSERT_GE(paper.size(), kSetUp.size());
        EXPECT_EQ((std::vector<std::string>{paper.begin(), paper.begin() + static_cast<long>(kSetUp.size())}),
                  kSetUp);
        EXPECT_EQ(requestsOf(paper, "1B"), repeat({r.sheet}, sheets));
        EXPECT_EQ(requestsOf(paper, "1C"), repeat(r.places, sheets));
        EXPECT_EQ(paper.size(), kSetUp.size() + static_cast<size_t>(sheets * (1 + perSheet)));
        EXPECT_EQ(paperSide.sheetsReported() - reportedBefore, sheets);
        EXPECT_EQ(values.cardCounter, static_cast<uint32_t>(sheets * perSheet));
        EXPECT_EQ(values.doneCount, static_cast<uint32_t>(sheets * perSheet));
        EXPECT_EQ(values.sheetsInLine, 0u);
        EXPECT_EQ(values.sheetDemand, 0u);
        EXPECT_EQ(model.run.cardSideState, 3);
        EXPECT_EQ(textsOf(cardBoard.requests()).back(), "1C");
        EXPECT_EQ(printers.sink.printed.size(), static_cast<size_t>(sheets));
        EXPECT_EQ(printers.sinksOpen, 0);
    }
}

TEST_F(LineBatchOnTheLine, PaperOnlyRunsEndAfterFinishWithTheirLastSheet)
{
    const struct {
        int mode;
        bool readBarcode;
        const char* sheet;
    } rows[] = {
        {RUN_PAPER_REJECT, false, "1B0"},
        {RUN_PAPER_PASSTHROUGH, false, "1B2"},
        {RUN_PAPER_PASSTHROUGH, true, "1B6;00000"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sheet);
        cardBoard.clearRecords();
        paperBoard.clearRecords();
        model.config.cardAction = r.mode;
        model.config.readBarcode = r.readBarcode;
        ASSERT_TRUE(runBatch([this](LineBatch& b) {
            if (b.values().doneCount >= 5) model.finish();
        }));
        EXPECT_TRUE(cardBoard.requests().empty());
        const auto paper = textsOf(paperBoard.requests());
        const size_t setUp = kSetUp.size() + (r.readBarcode ? 1 : 0);
        ASSERT_GT(paper.size(), setUp);
        EXPECT_EQ(paper[setUp], r.sheet);
        EXPECT_EQ(values.doneCount, static_cast<uint32_t>(paper.size() - setUp));
        EXPECT_EQ(values.cardCounter, values.doneCount); // one per sheet
        EXPECT_EQ(values.sheetsInLine, 0u);
    }
}

TEST_F(LineBatchOnTheLine, SheetStoreHoldsBackSheetsUntilTheLineReportsThem)
{
    model.config.cardAction = RUN_PAPER_REJECT;
    model.config.sheetStore = 2;
    paperSide.setHoldSheets(true);
    int released = 0;
    ASSERT_TRUE(runBatch([&](LineBatch& b) {
        // Sheets leave the line one by one, only once the store is full.
        if (b.values().sheetsInLine == 2 && paperSide.sheetsRequested() == 2 + released && released < 4) {
            ++released;
            paperSide.releaseSheets(1);
        }
        if (released == 4 && paperSide.sheetsRequested() == 6) {
            model.finish();
            paperSide.releaseSheets(2);
        }
    }));
    EXPECT_EQ(paperSide.mostSheetsOpen(), 2);
    EXPECT_EQ(paperSide.sheetsRequested(), 6);
    EXPECT_EQ(values.doneCount, 6u);
}

TEST_F(LineBatchOnTheLine, QuestionsAndBusyStatusesDuringTheRun)
{
    cardSide.setFeederStock(3);
    cardSide.script("10", "23\r\n");         // cannot separate: "Continue ?" Yes feeds again
    cardSide.script("13", "49\r\n00\r\n");   // busy, then done
    paperSide.script("1C", "C0\r\n32L\r\n"); // no labels: "Continue ?" Yes sends "18"
    // The first card's eject is answered once the paper side's question has been answered,
    // so the paper side asks while the card side waits, never after the run has ended.
    cardSide.holdNextReply("13");
    prompt.confirmations = {{"23", {1}}, {"32", {1}}}; // and No when the feeder is empty ("29")
    ASSERT_TRUE(runBatch([this](LineBatch&) {
        if (cardSide.replyHeld() && received(paperBoard, "18")) cardSide.releaseHeldReply();
    }));
    const std::vector<std::string> card = {"10", "10", "13", "10", "13", "10", "13", "10", "1C"};
    EXPECT_EQ(textsOf(cardBoard.requests()), card);
    const auto paper = textsOf(paperBoard.requests());
    EXPECT_EQ(std::count(paper.begin(), paper.end(), "18"), 1);
    EXPECT_EQ(values.cardCounter, 3u);
    EXPECT_EQ(prompt.askedFor, (std::vector<std::string>{"23", "32", "29"}));
}

TEST_F(LineBatchOnTheLine, WaitingForCardsAndTheOnlineFeeder)
{
    const struct {
        const char* name;
        std::function<void(OmbraxConfig&)> option;
        const char* query;
    } rows[] = {
        {"wait for card", [](OmbraxConfig& o) { o.waitForCard = 1; }, "38"},
        {"wait for online feeder", [](OmbraxConfig& o) { o.waitForOnlineFeeder = 1; }, "02"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        cardBoard.clearRecords();
        model.config = OmbraxConfig{};
        model.config.cardPort = "COM1";
        model.config.paperPort = "COM2";
        r.option(model.config);
        cardSide.setFeederStock(2);
        cardSide.setCardsAbsentFor(2);
        cardSide.setFeederBusyFor(2);
        // After the two cards, "Finish" ends the wait for the next.
        ASSERT_TRUE(runBatch([this](LineBatch& b) {
            if (b.values().cardCounter >= 2) model.finish();
        }));
        const std::string q = r.query;
        const std::vector<std::string> card = {q, q, q, "10", "13", q, "10", "13", "1C"};
        EXPECT_EQ(textsOf(cardBoard.requests()), card);
    }
}

} // namespace
