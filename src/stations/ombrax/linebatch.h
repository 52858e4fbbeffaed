#pragma once
#include "ombraxmodel.h"
#include "pagesink.h"
#include "serialport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The batch run of the card-mailing line: the card side (a card station on g_ComHandle)
// feeds, places and passes or ejects cards; the paper side (affixer and the units after it
// on g_ComHandle2) reports what it has done and gets one sheet request per sheet; the sheet
// printer prints a test sheet per sheet and the card printer, when used, prints each card.
// The run loops on the caller's thread, one exchange per step and pass, until it is
// stopped or the line has finished.

// Where each ticked card position goes on the sheet, in placement order (row 1 left,
// right, middle, then rows 2 to 4), and one column mask per row ("0" plus 1 for the left,
// 2 for the right and 4 for the middle place). A row's left place carries 0x40 as well
// when its right place is also used.
struct PlacementPlan {
    std::string sequence;          // one position character per ticked position
    std::string rowMasks = "0000"; // row 1 first
};
PlacementPlan PlanPlacements(const std::array<int, kCardPositions>& positions);

// The first bytes of the request that processes the card in the station and feeds the
// next one (fast mode): "6F.3", '1' when the stripe is read or the Omron station is used,
// then in card-reject runs '2' (cards pass through), '1' (the card printer takes them)
// or '0'.
std::string ProcessCardRequest(const OmbraxConfig& options, int runMode, bool cardPrinterActive);

// The sheet request of one sheet: "1B", the mode character, and the row masks and the
// sheet's identifier where the mode carries them; a sheet feeder sets 0x40 in the mode
// character. CR LF is not included.
std::string SheetRequest(int runMode, bool furtherPage, bool readBarcode, bool sheetFeeder,
                         const std::string& rowMasks, const std::string& identifier);

// What a line from the paper side says, by its first characters.
enum class PaperLine {
    CardDone,     // "C0" or "C1": one card is on its sheet
    TwoCardsDone, // "C2"
    OtherCard,    // any other line beginning "C"
    SheetDone,    // "S...": one sheet has left the line
    Information,  // "E...", "F...", "O...": nothing to do
    UnitStatus,   // anything else: a unit's status, code in the first two characters
};
PaperLine ClassifyPaperLine(const uint8_t* line, size_t length);

// The run's own values, cleared at each start.
struct LineRunValues {
    OmbraxConfig options; // the configuration as it stood at the start
    int runMode = 0;
    uint32_t cardsPerSheet = 1;
    PlacementPlan plan;
    uint32_t placementIndex = 0;
    uint32_t sheetCountdown = 1;
    uint32_t cardCounter = 0;      // cards counted; the sheet identifier
    uint32_t cardPrintCounter = 0; // card placements; printed on the card page
    uint32_t cardsInLine = 0;      // cards fed and not yet reported done
    uint32_t sheetsInLine = 0;     // sheet requests sent and not yet reported done
    uint32_t sheetDemand = 0;      // cards (or paper-only slots) waiting for a sheet
    int pageCounter = 0;           // page of the current order
    uint32_t doneCount = 0;        // items reported done by the paper side
    uint32_t doneCountUsed = 0;    // ... as last used for the average rate
    bool statisticsStarted = false;
    int64_t statisticsStartMs = 0;
    int64_t lastSheetClock = 0;
    bool messageChanged = false;
    int64_t startMs = 0;          // the run's start, for the elapsed time
    int64_t actualRateMs = 0;     // the last update of the actual rate
    uint32_t actualRateCount = 0; // ... and the card count then
    int64_t shownSeconds = -1;    // the elapsed seconds as last shown
};

// States of the card step.
enum class CardStep {
    Feed,
    CardQuery,
    CardQueryReply,
    SensorQuery,
    SensorReply,
    FeedReply,
    TrackRequest,
    TrackReply,
    Placement,
    ProcessReply,
    EjectReply,
    Finish,
    FinishReply,
    Idle,
};
const char* CardStepName(CardStep step);

// What the run needs from outside besides the serial link's and the prompt's seams.
struct LineBatchEnvironment {
    // Opens COM port n with the main line settings; false (nothing said) when it cannot.
    std::function<bool(unsigned port, ComHandle& handle)> openPort;
    // The sheet printer, portrait; nothing after "Cannot open printer port" when there is none.
    std::function<std::unique_ptr<PageSink>(const SheetPrinterSetUp& setUp)> openSheetPrinter;
    // The card printer chosen in the dialog, drawing with these fonts; nothing after
    // "Cannot open printer port" when there is none.
    std::function<std::unique_ptr<PageSink>(const PageFonts& fonts)> openCardPrinter;
};
// Ports through OpenComPort, the sheet printer through printerSetUp(), no card printer.
LineBatchEnvironment DefaultLineBatchEnvironment();

class LineBatch {
public:
    LineBatch(OmbraxModel& model, std::function<void()> show, LineBatchEnvironment environment);
    ~LineBatch();
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    // "Start Batch": the start, the loop until the run is stopped or has finished, the
    // end. False when the batch did not start (its message has been shown). Ports,
    // printers and the lamp are given back on every way out.
    bool run();

    // The parts of the run, for tests that drive it pass by pass.
    bool start();
    void pass(); // one pass of the loop: the steps and the statistics
    void end();
    void cardStep();
    void affixerStep();
    void sheetStep();
    void statistics();

    LineRunValues& values() { return m_values; }
    LineRunStatus& status() { return m_model.run; }
    CardStep cardState() const { return m_cardStep; }
    void enterCardState(CardStep step) { setCardStep(step); }
    bool cardPrinterActive() const { return bool(m_cardPrinter); }
    bool sheetPrinterSetUp() const { return bool(m_sheetPrinter); }

private:
    bool readCardReply(uint8_t mode);
    // A request to a side, logged as sent; a failed write is said and stops the run.
    bool writeTo(const ComHandle& handle, const char* log, const std::string& request);
    bool writeCard(const std::string& request);
    bool writePaper(const std::string& request);
    void setCardStep(CardStep next);
    void stopRun() { m_model.run.stop = 1; }
    bool fastPathConditions() const;
    void feedRequest();
    void placement();
    void feedReply();
    void processReply();
    void printCard();
    void setMessage(const std::string& text, bool cardData);
    void closeAll();
    bool idle() const { return !m_activity; }
    void waitForInput();

    OmbraxModel& m_model;
    std::function<void()> m_show;
    LineBatchEnvironment m_env;
    LineRunValues m_values;
    CardStep m_cardStep = CardStep::Feed;
    int64_t m_waitSince = 0;
    bool m_activity = false;
    bool m_cardOpened = false;
    bool m_paperOpened = false;
    std::unique_ptr<PageSink> m_sheetPrinter;
    std::unique_ptr<PageSink> m_cardPrinter;
};

// Installs the run behind "Start Batch" with this environment.
void InstallLineBatch(LineBatchEnvironment environment);
