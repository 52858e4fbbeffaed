// The line dialog's values and rules without its window: start-up, data exchange, the
// controls' rules, the files of Close, Save and Select, the colours, and the resets of
// both sides against simulated boards on pseudo-terminals.
#include "ombraxmodel.h"

#include "carddevice.h"
#include "globals.h"
#include "mailingline.h"
#include "moduletypes.h"
#include "recordingprompt.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode so the CRLF line ends are compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's contents with exactly these bytes. Binary mode keeps each written "\r\n" as
// two bytes.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Gives each test an empty folder of its own for the configuration and job files. It clears the
// shared globals both before and after each test, so colour tables, port handles and run flags set
// by one test never reach the next.
class OmbraxModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        // The folder name carries the process id. Removing it first drops files left behind by an
        // earlier process that had the same id.
        dir = fs::temp_directory_path() / ("ombrax-model-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The error_code form keeps TearDown from throwing when the folder cannot be removed, so
        // the shared state below is still reset.
        std::error_code ec;
        fs::remove_all(dir, ec);
        ResetSharedState();
    }
    std::string cfg() const { return (dir / "OMBRAX.CFG").string(); }
    fs::path dir;
    // Collects the messages the model shows. The tests compare its texts() or check that shown
    // stays empty.
    RecordingPrompt prompt;
};

TEST_F(OmbraxModelTest, StartUpTakesDefaultsThenTheFile)
{
    OmbraxModel fresh(cfg());
    // Every run field is set to a nonzero value first, so the checks below show that startUp
    // clears them rather than finding them already zero.
    fresh.run = {1, 1, 2, true, 900, 800, 700, 600};
    fresh.startUp(std::nullopt);
    EXPECT_EQ(fresh.config.sheetPrinterDriver, "not selected");
    EXPECT_EQ(fresh.config.cardPrinterDriver, "not selected");
    EXPECT_EQ(fresh.run.active, 0);
    EXPECT_EQ(fresh.run.cardSideState, 0);
    EXPECT_EQ(fresh.run.averageRate + fresh.run.actualRate + fresh.run.averageShown + fresh.run.actualShown,
              0u);
    // startUp also fills the shared colour table; two of its entries are checked against fixed
    // values.
    EXPECT_EQ(g_ColorTable[10], 0xC8FFC8u);
    EXPECT_EQ(g_ColorTable[12], 0xC8C8FFu);
    // With no file, the whole configuration equals a default-constructed one except for the two
    // printer driver names.
    OmbraxConfig defaults;
    defaults.sheetPrinterDriver = defaults.cardPrinterDriver = "not selected";
    EXPECT_EQ(fresh.config, defaults);

    // The file's printer names are shown as they stand there; its options win over the
    // start-up's.
    writeBytes(cfg(), "[OMBRAX-CFG]\r\nSheetPrinterDriver=Office Laser\r\nPrintDuplex=1\r\nCardStore=3\r\n");
    // The file names a sheet driver but no card driver. The passed default printer is therefore
    // not used for the sheet, and the card driver keeps "not selected".
    OmbraxModel read(cfg());
    read.startUp(std::string("Default Printer"));
    EXPECT_EQ(read.config.sheetPrinterDriver, "Office Laser");
    EXPECT_EQ(read.config.cardPrinterDriver, "not selected");
    EXPECT_EQ(read.config.printDuplex, 1);
    EXPECT_EQ(read.config.cardStore, 3);
    // This model is built before the file is rewritten. startUp reads the file when it is called,
    // not at construction, so it sees only the bare section header and takes the passed default
    // printer for the sheet driver.
    OmbraxModel noFileKey(cfg());
    writeBytes(cfg(), "[OMBRAX-CFG]\r\n");
    noFileKey.startUp(std::string("Default Printer"));
    EXPECT_EQ(noFileKey.config.sheetPrinterDriver, "Default Printer");
    EXPECT_TRUE(prompt.shown.empty());

    // A file that cannot be read is said; the defaults stand.
    fs::remove(cfg());
    // A directory at the configuration path makes the read fail while the path still exists.
    fs::create_directory(cfg());
    OmbraxModel unreadable(cfg());
    unreadable.startUp(std::nullopt);
    EXPECT_EQ(unreadable.config, defaults);
    // Exactly one message is shown, and it names the full path; the two readable files above
    // raised none.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot read File: " + cfg()});
}

TEST_F(OmbraxModelTest, DataExchangeTakesAllOrNothing)
{
    OmbraxModel m(cfg());
    // The model's configuration shown as control values: texts and checks keyed by control id.
    ControlValues shown = m.controlValues();
    EXPECT_EQ(shown.texts.at(1089), "7");
    EXPECT_EQ(shown.texts.at(1113), "246");
    EXPECT_TRUE(shown.checks.at(1078));  // "Card Reject"
    EXPECT_TRUE(shown.checks.at(1176));  // "Print data"
    EXPECT_FALSE(shown.checks.at(1491)); // upper middle

    struct Refusal {
        int control;
        std::string text;
        std::string message;
    };
    // Each row puts one bad text into one field. Letters, trailing characters, an empty text and a
    // value too large for an int all give "Enter an integer.", while whole numbers outside the
    // field's range name that range.
    const Refusal refusals[] = {
        {1089, "abc", "Enter an integer."},
        {1089, "0", "Enter an integer between 1 and 10."},
        {1090, "11", "Enter an integer between 1 and 10."},
        {1092, "5", "Enter an integer between 1 and 4."},
        {1109, "5001", "Enter an integer between 1 and 5000."},
        {1113, "", "Enter an integer."},
        {1114, "12x", "Enter an integer."},
        {1112, "99999999999", "Enter an integer."},
    };
    for (const Refusal& r : refusals) {
        ControlValues v = m.controlValues();
        // These are valid edits to a text and a check, made alongside the bad field. The config
        // check below shows they are dropped too whenever any field is refused.
        v.texts[1492] = "edited job"; // taken before the refused field in table order
        v.checks[1123] = true;
        v.texts[r.control] = r.text;
        // Cleared per row so that each row sees only its own refusal message.
        prompt.shown.clear();
        // takeControls reports the id of the refused control through this pointer.
        int refused = 0;
        EXPECT_FALSE(m.takeControls(v, &refused)) << r.control << " " << r.text;
        EXPECT_EQ(refused, r.control);
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{r.message});
        EXPECT_EQ(m.config, OmbraxConfig{}) << "nothing is taken";
    }

    ControlValues v = m.controlValues();
    // Surrounding spaces are accepted, and 10 is still inside 1 to 10.
    v.texts[1089] = " 10 ";
    v.texts[1076] = "COM12";
    v.checks[1078] = false;
    v.checks[1081] = true; // "Paper Reject"
    // Ticking this box and unticking 1192 selects the DOS firmware.
    v.checks[1194] = true; // "Lanvik (DOS)"
    v.checks[1192] = false;
    v.checks[1491] = true;
    ASSERT_TRUE(m.takeControls(v));
    EXPECT_EQ(m.config.cardStore, 10);
    EXPECT_EQ(m.config.paperPort, "COM12");
    EXPECT_EQ(m.config.cardAction, RUN_PAPER_REJECT);
    EXPECT_EQ(m.config.firmware, FIRMWARE_LANVIK_DOS);
    // The upper middle box 1491 is position index 11, since the boxes start at 1480 for index 0.
    EXPECT_EQ(m.config.positions[11], 1);
    // Showing the taken values and taking them back leaves the configuration unchanged.
    const OmbraxConfig taken = m.config;
    ASSERT_TRUE(m.takeControls(m.controlValues()));
    EXPECT_EQ(m.config, taken);
}

TEST_F(OmbraxModelTest, ControlsFollowTheirRules)
{
    OmbraxModel m(cfg());
    // Index 0 is the lower left and index 11 the upper middle. The default card action leaves the
    // positions and every offset field off.
    m.config.positions = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; // lower left, upper middle
    EXPECT_FALSE(m.positionsEnabled());
    EXPECT_EQ(m.offsetsEnabled(), UsedOffsets{});
    m.config.cardAction = RUN_CARD_AND_PAPER;
    EXPECT_TRUE(m.positionsEnabled());
    // The lower left uses the left column's X offset (first) and row 1's Y offset. The upper
    // middle uses the middle column's X offset (third) and row 4's Y offset.
    EXPECT_EQ(m.offsetsEnabled(), (UsedOffsets{{true, false, true}, {true, false, false, true}}));

    // The wait options exclude each other; unticking one leaves the others.
    struct WaitCase {
        int clicked;
        std::array<int, 3> before; // wait for card, online feeder, online feeder (29)
        std::array<int, 3> after;
    };
    // The click arrives after its own box has already changed. Clicking a set option clears the
    // other two. In the last row, option 1119 is already cleared, so the others stay as they were.
    const WaitCase waits[] = {
        {1116, {1, 1, 1}, {1, 0, 0}},
        {1119, {1, 1, 1}, {0, 1, 0}},
        {1121, {1, 1, 1}, {0, 0, 1}},
        {1119, {1, 0, 1}, {1, 0, 1}},
    };
    for (const WaitCase& w : waits) {
        m.config.waitForCard = w.before[0];
        m.config.waitForOnlineFeeder = w.before[1];
        m.config.wait2ForOnlineFeeder = w.before[2];
        m.waitOptionClicked(w.clicked);
        EXPECT_EQ((std::array<int, 3>{m.config.waitForCard, m.config.waitForOnlineFeeder,
                                      m.config.wait2ForOnlineFeeder}),
                  w.after)
            << w.clicked;
    }

    // "Full Print" counts only with "Printer Driver Card", and goes with it.
    m.config.fullCardPrint = 1;
    EXPECT_FALSE(m.fullPrintEnabled());
    EXPECT_FALSE(m.fullCardPrint());
    m.config.enablePrinterDriverCard = 1;
    EXPECT_TRUE(m.fullPrintEnabled());
    EXPECT_TRUE(m.fullCardPrint());
    m.config.enablePrinterDriverCard = 0;
    // Clicking the driver card option while it is off clears the stored flag, so setting the
    // option again does not bring full print back.
    m.printerDriverCardClicked();
    EXPECT_EQ(m.config.fullCardPrint, 0);
    m.config.enablePrinterDriverCard = 1;
    EXPECT_FALSE(m.fullCardPrint());

    // "Finish" moves a running card side to finishing, nothing else; "Stop" always asks.
    for (uint8_t state : {0, 1, 2, 3}) {
        m.run.cardSideState = state;
        m.finish();
        EXPECT_EQ(m.run.cardSideState, state == 0 ? 1 : state);
    }
    // stop sets the stop flag even when no run is active, and runLocked follows run.active only.
    m.stop();
    EXPECT_EQ(m.run.stop, 1);
    EXPECT_FALSE(m.runLocked());
    m.run.active = 1;
    EXPECT_TRUE(m.runLocked());
}

TEST_F(OmbraxModelTest, RatesAreColouredAgainstTheirLastShownValue)
{
    OmbraxModel m(cfg());
    // Each call is compared with the value from the previous call. 0 against the start gives
    // Default, 1200 rises, the same 1200 again is Default, 900 falls, and 901 rises by a single
    // unit.
    const std::pair<uint32_t, FieldColours> sequence[] = {
        {0, FieldColours::Default},   {1200, FieldColours::Rising}, {1200, FieldColours::Default},
        {900, FieldColours::Falling}, {900, FieldColours::Default}, {901, FieldColours::Rising}};
    for (const auto& [rate, colours] : sequence) {
        m.run.averageRate = rate;
        m.run.actualRate = rate;
        EXPECT_EQ(m.averageColours(), colours) << rate;
        EXPECT_EQ(m.actualColours(), colours) << rate;
    }
    // An empty message gets the default colours and any text gets the machine text colours. The
    // card data flag takes precedence over both.
    EXPECT_EQ(m.messageColours(), FieldColours::Default);
    m.run.message = "Folder/output modul not ready";
    EXPECT_EQ(m.messageColours(), FieldColours::MachineText);
    m.run.messageIsCardData = true;
    EXPECT_EQ(m.messageColours(), FieldColours::CardData);
}

TEST_F(OmbraxModelTest, CloseSaveAndLoadWriteAndReadTheFiles)
{
    OmbraxModel m(cfg());
    m.config.cardStore = 2;
    m.config.wait2ForOnlineFeeder = 1;
    // Close writes the configuration text to the configuration file. With no run active, it leaves
    // the stop flag alone.
    m.close();
    EXPECT_EQ(readBytes(cfg()), OmbraxConfigText(m.config));
    EXPECT_EQ(m.run.stop, 0);
    m.run.active = 1;
    m.close();
    EXPECT_EQ(m.run.stop, 1) << "Close during a run stops it";

    // Save: the job name becomes the job file's path, in the file too.
    const std::string job = (dir / "first.CFG").string();
    // The job name is set to the path before writing, so the written file holds that path as its
    // job name.
    ASSERT_TRUE(m.saveJob(job));
    EXPECT_EQ(m.config.jobName, job);
    EXPECT_EQ(readBytes(job), OmbraxConfigText(m.config));
    // A job file that cannot be written is said, and the job name stays.
    EXPECT_FALSE(m.saveJob((dir / "none" / "second.CFG").string()));
    EXPECT_EQ(m.config.jobName, job);

    // Select: the job's keys over the current values.
    writeBytes(dir / "partial.CFG", "[OMBRAX-CFG]\r\nJobName=partial\r\nSheetStore=9\r\n");
    m.config.cardStore = 6;
    ASSERT_TRUE(m.loadJob((dir / "partial.CFG").string()));
    EXPECT_EQ(m.config.jobName, "partial");
    EXPECT_EQ(m.config.sheetStore, 9);
    EXPECT_EQ(m.config.cardStore, 6);
    const OmbraxConfig before = m.config;
    // A missing job file makes loadJob return false and leaves every configuration value as it
    // was.
    EXPECT_FALSE(m.loadJob((dir / "gone.CFG").string()));
    EXPECT_EQ(m.config, before);

    // The Close file cannot be written: said, and the window closes all the same.
    fs::remove(cfg());
    // The prompt is never cleared in this test, so the check below covers all three failures in
    // order: the save, the load and this close.
    fs::create_directory(cfg());
    m.close();
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"Cannot create File: " + (dir / "none" / "second.CFG").string(),
                                        "Cannot read File: " + (dir / "gone.CFG").string(),
                                        "Cannot create File: " + cfg()}));
}

TEST(OmbraxJobQuestions, StartWhereTheJobIs)
{
    // The initial folder is the job name's folder with its trailing separator, and the name's
    // ".CFG" becomes ".cfg".
    const FileQuestion save = SaveJobQuestion("/srv/jobs/Run 7.CFG", "/work");
    EXPECT_EQ(save.title, "Configuration File (*.CFG)");
    EXPECT_EQ(save.filterName, "Configuration File(*.CFG)");
    EXPECT_EQ(save.pattern, "*.CFG");
    EXPECT_EQ(save.defaultSuffix, "CFG");
    EXPECT_EQ(save.initialDir, "/srv/jobs/");
    EXPECT_EQ(save.initialName, "Run 7.cfg");
    struct Case {
        const char* jobName;
        const char* dir;
        const char* name;
    };
    // An empty name or a bare name falls back to the given folder "/work", and a backslash also
    // splits folder from name. The dot in "v1.2" is not taken as an extension, so "job" gains
    // ".cfg".
    const Case cases[] = {
        {"", "/work", ".cfg"},
        {"Test", "/work", "Test.cfg"},
        {"C:\\Jobs\\Bank.CFG", "C:\\Jobs\\", "Bank.cfg"}, // written by the Windows program
        {"/srv/v1.2/job", "/srv/v1.2/", "job.cfg"},
    };
    for (const Case& c : cases) {
        const FileQuestion q = SaveJobQuestion(c.jobName, "/work");
        EXPECT_EQ(q.initialDir, c.dir) << c.jobName;
        EXPECT_EQ(q.initialName, c.name) << c.jobName;
    }
    // The load question starts in JobFolder's result for "/work", which is "/work/job", and offers
    // "*.cfg" as the name.
    const FileQuestion load = LoadJobQuestion(JobFolder("/work"));
    EXPECT_EQ(load.title, "Load Configuration (*.CFG)");
    EXPECT_EQ(load.filterName, "Configuration File(*.CFG)");
    EXPECT_EQ(load.initialName, "*.cfg");
    EXPECT_EQ(load.initialDir, "/work/job");
}

// Both sides of a line on simulated boards: the card station on COM3, the paper side on
// COM4.
class LineResets : public ::testing::Test {
protected:
    // Each test starts the card board on port 3 and the paper board on port 4 in a temporary ports
    // folder, and the model is pointed at those two ports.
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        HideUnusedPorts(folder.path(), 1, 12);
        ASSERT_TRUE(card.start(folder.path(), 3));
        ASSERT_TRUE(paper.start(folder.path(), 4));
        model.config.cardPort = "COM3";
        model.config.paperPort = "COM4";
    }
    void TearDown() override
    {
        card.stop();
        paper.stop();
        ResetSharedState();
    }
    TempPortsFolder folder;
    SimBoard card;
    SimBoard paper;
    OmbraxModel model{"unused.cfg"};
    RecordingPrompt prompt;
};

struct ResetCase {
    const char* name;
    bool cardSide;
    int firmware;
    const char* answer; // the status the side answers; nullptr: its default
    // The exact bytes the reset side's board must receive.
    std::vector<uint8_t> wire;
    std::vector<std::string> messages;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ResetCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineResetBytes : public LineResets, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(LineResetBytes, SideGetsItsResetAndTheAnswerIsShown)
{
    const ResetCase& c = GetParam();
    CardSideSim cardSide(card);
    // Any firmware other than the two Lanvik ones runs the paper simulator as Ombrax.
    const auto firmware = c.firmware == FIRMWARE_LANVIK_WIN   ? PaperSideSim::Firmware::LanvikWin
                          : c.firmware == FIRMWARE_LANVIK_DOS ? PaperSideSim::Firmware::LanvikDos
                                                              : PaperSideSim::Firmware::Ombrax;
    PaperSideSim paperSide(paper, firmware);
    // Without an answer, each simulator keeps its own default status. With one, both sides answer
    // it, though only the reset side is asked.
    if (c.answer) {
        cardSide.setResetStatus(c.answer);
        paperSide.setResetStatus(c.answer);
    }
    model.config.firmware = c.firmware;
    const auto result = c.cardSide ? model.resetCardSide() : model.resetPaperSide();
    EXPECT_EQ(result, OmbraxModel::Reset::Done);
    // Only the side being reset receives bytes; the other board stays silent.
    EXPECT_EQ((c.cardSide ? card : paper).received(), c.wire);
    EXPECT_TRUE((c.cardSide ? paper : card).received().empty());
    EXPECT_EQ(prompt.texts(), c.messages);
    // After the reset, neither port handle is left open and no run is active, while the side's
    // port number stays recorded.
    EXPECT_EQ(model.run.active, 0);
    EXPECT_FALSE(g_ComHandle);
    EXPECT_FALSE(g_ComHandle2);
    EXPECT_EQ(c.cardSide ? g_PortNumberA : g_PortNumberB, c.cardSide ? 3u : 4u);
}

// The reset that the card side sends under any firmware, and the paper side under Ombrax firmware.
const std::vector<uint8_t> kReset{'3', '5', '\r', '\n'};

// A nondefault status is shown as one message with its code and text; for example, "12A" from the
// Ombrax paper side gives code 12 with an Affixer Unit text. The Lanvik paper sides get their own
// byte sequences and show nothing.
const ResetCase kResetCases[] = {
    {"CardSideOkay", true, FIRMWARE_OMBRAX, nullptr, kReset, {}},
    {"CardSideStatus", true, FIRMWARE_LANVIK_WIN, "29", kReset, {"29 - no cards in Feeder"}},
    {"OmbraxPaperOkay", false, FIRMWARE_OMBRAX, nullptr, kReset, {}},
    {"OmbraxPaperUnitStatus",
     false,
     FIRMWARE_OMBRAX,
     "12A",
     kReset,
     {"12 - Affixer Unit: card reject box is filled"}},
    {"LanvikWinPaper", false, FIRMWARE_LANVIK_WIN, nullptr, {0x20, 0x03, 0x00}, {}},
    {"LanvikDosPaper", false, FIRMWARE_LANVIK_DOS, nullptr, {'0', '1', '0', 0x00}, {}},
};

INSTANTIATE_TEST_SUITE_P(Sides, LineResetBytes, ::testing::ValuesIn(kResetCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LineResets, PortsThatDoNotOpenAreNamed)
{
    // "----" yields port number 0, while "COM9" yields 9 but has no board behind it, so both opens
    // fail.
    model.config.cardPort = "----";
    model.config.paperPort = "COM9"; // no such port
    EXPECT_EQ(model.resetCardSide(), OmbraxModel::Reset::Failed);
    EXPECT_EQ(model.resetPaperSide(), OmbraxModel::Reset::Failed);
    // The card side's failure names ENCODER and the paper side's failure names AFFIXER.
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Cannot open com port for ENCODER",
                                                        "Cannot open com port for AFFIXER"}));
    EXPECT_EQ(model.run.active, 0);
    // The port numbers are recorded even though the opens fail.
    EXPECT_EQ(g_PortNumberA, 0u);
    EXPECT_EQ(g_PortNumberB, 9u);

    // The first three characters are not checked, so "XYZ7" gives 7 while "CO3" has nothing after
    // them and gives 0. A trailing space is accepted, while a letter, 0 or 101 each give 0.
    for (const char* text : {"COM", "CO3", "COMx", "COM0", "COM101", "COM3", "COM12", "XYZ7", "COM4 "})
        EXPECT_EQ(PortNumberOfText(text), std::string(text) == "COM3"    ? 3u
                                          : std::string(text) == "COM12" ? 12u
                                          : std::string(text) == "XYZ7"  ? 7u
                                          : std::string(text) == "COM4 " ? 4u
                                                                         : 0u)
            << text;
}

TEST_F(LineResets, NoResetWhileAnotherRuns)
{
    CardSideSim cardSide(card);
    // A run that is already active makes both resets return Ignored: nothing reaches either board,
    // no message is shown and the run stays active.
    model.run.active = 1;
    EXPECT_EQ(model.resetCardSide(), OmbraxModel::Reset::Ignored);
    EXPECT_EQ(model.resetPaperSide(), OmbraxModel::Reset::Ignored);
    EXPECT_TRUE(card.received().empty());
    EXPECT_TRUE(paper.received().empty());
    EXPECT_EQ(model.run.active, 1);
    EXPECT_TRUE(prompt.shown.empty());
}

} // namespace
