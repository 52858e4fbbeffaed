// The line's configuration file: the writer's exact bytes, every key back through the
// reader, the reader on hand-edited and damaged files, and the file functions.
#include "ombraxconfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The configuration of data/line.cfg: every value away from its default.
OmbraxConfig lineFixture()
{
    OmbraxConfig c;
    c.jobName = "/srv/jobs/Run 7.CFG";
    c.paperPort = "COM4";
    c.cardPort = "COM3";
    c.cardAction = RUN_CARD_AND_PAPER;
    c.positions = {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
    c.xOffset = {250, 20, 125};
    c.yOffset = {7, 83, 161, 237};
    c.cardStore = 5;
    c.sheetStore = 2;
    c.firmware = FIRMWARE_LANVIK_DOS;
    c.sheetPrinterDriver = "Office Laser";
    c.cardPrinterDriver = "Evolis Primacy";
    c.waitForOnlineFeeder = 1;
    c.enablePlugCheck = 1;
    c.pagesPerOrder = 3;
    c.omron = c.readMag = c.sheetFeeder = c.fastMode = 1;
    c.printData = 0;
    c.printText = c.printSheetFrame = c.printDuplex = 1;
    c.enablePrinterDriverCard = c.fullCardPrint = c.cardPassthrough = 1;
    return c;
}

// Compares the writer's output byte for byte with the stored fixture, so any change to key order,
// spelling or line ends fails here.
TEST(OmbraxConfigFile, WriterBytesAreTheFixture)
{
    EXPECT_EQ(OmbraxConfigText(lineFixture()), readBytes(fs::path(OMBRAX_TEST_DATA) / "line.cfg"));
    // A text is one line whatever it holds.
    OmbraxConfig broken;
    // The explicit length keeps the CR LF inside the name; the checks below show that the writer
    // ends the value at the line break, so "CardStore=9" never becomes a line of its own.
    broken.jobName = std::string("a\r\nCardStore=9", 14);
    // The explicit length of 7 keeps the zero byte; the writer stops there and writes only "Evo"
    // before the line end.
    broken.cardPrinterDriver = std::string("Evo\0lis", 7);
    const std::string text = OmbraxConfigText(broken);
    EXPECT_NE(text.find("\r\nJobName=a\r\nPaperPort="), std::string::npos);
    EXPECT_NE(text.find("\r\nCardPrinterDriver=Evo\r\n"), std::string::npos);
    EXPECT_EQ(text.find("CardStore=9"), std::string::npos);
}

TEST(OmbraxConfigFile, EveryKeyComesBackAlone)
{
    const auto& keys = OmbraxConfigKeys();
    // The table and the constant must agree, so a key added to only one of them fails at once.
    ASSERT_EQ(keys.size(), kOmbraxConfigKeyCount);
    // Each key changed on its own, written and read onto a default configuration.
    for (size_t i = 0; i < keys.size(); ++i) {
        const ConfigKey& k = keys[i];
        OmbraxConfig changed;
        switch (k.kind) {
        case KeyKind::Text:
            *k.text(changed) = std::string("value of ") + k.key + " = \xE4";
            break;
        case KeyKind::Positions:
            changed.positions = {0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0};
            break;
        default:
            *k.number(changed) = *k.number(changed) == k.high ? k.low : k.high;
            break;
        }
        ASSERT_NE(changed, OmbraxConfig{}) << k.key;
        const std::string text = OmbraxConfigText(changed);
        OmbraxConfig read;
        // Reading onto a default configuration means only the changed key can make the two differ.
        ApplyOmbraxConfigText(text, read);
        EXPECT_EQ(read, changed) << k.key;
        // The writer's line order is the table's.
        const size_t at = text.find(std::string("\r\n") + k.key + "=");
        ASSERT_NE(at, std::string::npos) << k.key;
        EXPECT_EQ(std::count(text.begin(), text.begin() + static_cast<long>(at) + 2, '\n'),
                  static_cast<long>(i + 1))
            << k.key;
    }
    // The fixture with every value changed at once must also survive a write and a read.
    OmbraxConfig read;
    ApplyOmbraxConfigText(OmbraxConfigText(lineFixture()), read);
    EXPECT_EQ(read, lineFixture());
}

// Each case's name also becomes the gtest test name through the instantiation's name generator.
struct ReaderCase {
    const char* name;
    std::string text;
    std::function<void(OmbraxConfig&)> expect; // what changes from the start values
};

// Lets gtest print a failing case by its name instead of dumping the bytes of the std::function.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Read onto a configuration with values of its own, so unchanged keys show.
OmbraxConfig startValues()
{
    OmbraxConfig c;
    c.jobName = "previous";
    c.paperPort = "COM8";
    c.cardAction = RUN_PAPER_REJECT;
    c.xOffset[0] = 300;
    c.yOffset[3] = 400;
    c.cardStore = 4;
    c.sheetStore = 5;
    c.firmware = FIRMWARE_LANVIK_WIN;
    c.pagesPerOrder = 2;
    c.omron = 1;
    c.printData = 0;
    c.positions = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return c;
}

class OmbraxConfigReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(OmbraxConfigReader, ReadsAsTheLineSays)
{
    // Expected values are the start values with the case's changes applied, so any key the text
    // leaves alone must keep its start value.
    OmbraxConfig expected = startValues();
    GetParam().expect(expected);
    OmbraxConfig read = startValues();
    ApplyOmbraxConfigText(GetParam().text, read);
    EXPECT_EQ(read, expected);
}

std::vector<ReaderCase> readerCases()
{
    // A 20000-byte value checks that a line's length never splits it into a second line.
    const std::string longName(20000, 'j');
    return {
        {"HeaderOnly", "[OMBRAX-CFG]\r\n", [](OmbraxConfig&) {}},
        {"LastLineWithoutLineEndKeepsItsLastCharacter", "[OMBRAX-CFG]\r\nCardPassthrough=1",
         [](OmbraxConfig& c) { c.cardPassthrough = 1; }},
        {"LineFeedsOnlyAndStrayCarriageReturns", "CardStore=9\nSheetStore=8\r\r\nFastMode=1\r",
         [](OmbraxConfig& c) {
             // A lone LF ends a line, and a CR before the line end is dropped, so all three values
             // read cleanly.
             c.cardStore = 9;
             c.sheetStore = 8;
             c.fastMode = 1;
         }},
        {"OverlongLineIsReadWhole", "JobName=" + longName + "\r\nCardStore=2\r\n",
         [longName](OmbraxConfig& c) {
             // longName is captured by value, because the case outlives readerCases().
             c.jobName = longName;
             c.cardStore = 2;
         }},
        {"JobNameHoldingAnotherKeySetsOnlyTheJobName", "JobName=/jobs/PaperPort=COM7.CFG\r\n",
         [](OmbraxConfig& c) { c.jobName = "/jobs/PaperPort=COM7.CFG"; }},
        {"KeyOnlyAtTheStartOfItsLine",
         "ReadMag=1 Omron=0\r\n CardStore=9\r\ncardstore=9\r\nX CardAction=2\r\n",
         [](OmbraxConfig& c) { c.readMag = 1; }},
        {"Wait2ForOnlineFeederIsAKeyOfItsOwn", "Wait2ForOnlineFeeder=1\r\n",
         [](OmbraxConfig& c) { c.wait2ForOnlineFeeder = 1; }},
        {"ValuesOutOfRangeTakeTheDefault",
         "CardStore=0\r\nSheetStore=11\r\nX-Offset1=5001\r\nY-Offset4=-3\r\nCardAction=4\r\nFirmware=3\r\n"
         "PagesPerOrder=99999999999999999999999\r\nPrintData=2\r\nOmron=7\r\n",
         [](OmbraxConfig& c) {
             // Out-of-range values fall back to the default rather than being clamped or kept:
             // SheetStore=11 gives the default, not 10, and an overflowing PagesPerOrder gives the
             // default as well.
             const OmbraxConfig d;
             c.cardStore = d.cardStore;
             c.sheetStore = d.sheetStore;
             c.xOffset[0] = d.xOffset[0];
             c.yOffset[3] = d.yOffset[3];
             c.cardAction = d.cardAction;
             c.firmware = d.firmware;
             c.pagesPerOrder = d.pagesPerOrder;
             c.printData = d.printData;
             c.omron = d.omron;
         }},
        {"NumbersAreTheirLeadingDigits",
         "X-Offset2=77mm\r\nY-Offset1= +12\r\nSheetStore=abc\r\nCardStore=\r\n",
         [](OmbraxConfig& c) {
             // "77mm" reads as 77, and " +12" reads as 12 despite its leading space and sign;
             // "abc" and an empty value have no digits and take the default.
             c.xOffset[1] = 77;
             c.yOffset[0] = 12;
             c.sheetStore = OmbraxConfig{}.sheetStore;
             c.cardStore = OmbraxConfig{}.cardStore;
         }},
        {"PositionsLowerLeftAndUpperMiddle", "CardPosition=1,0,0,0,0,0,0,0,0,0,0,1\r\n",
         [](OmbraxConfig& c) { c.positions = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; }},
        {"MissingPositionsAreZero", "CardPosition=0,1\r\n",
         [](OmbraxConfig& c) { c.positions = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }},
        {"PositionsOutOfRangeOrNoNumberAreZero", "CardPosition=x,1,5, 1,,1,-1,1,1,1,1,1,1,1\r\n",
         [](OmbraxConfig& c) { c.positions = {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1}; }},
        {"TextStopsAtAZeroByte", std::string("SheetPrinterDriver=Office\0Laser\r\nPaperPort=COM5\r\n", 49),
         [](OmbraxConfig& c) {
             // The value ends at the zero byte, giving "Office", yet the next line is still read;
             // the explicit length of 49 keeps that zero byte in the text.
             c.sheetPrinterDriver = "Office";
             c.paperPort = "COM5";
         }},
        {"ValueAfterTheFirstEqualsSign", "CardPort=COM=3\r\n", [](OmbraxConfig& c) { c.cardPort = "COM=3"; }},
        {"LaterLineWins", "CardStore=2\r\nCardStore=6\r\n", [](OmbraxConfig& c) { c.cardStore = 6; }},
    };
}

INSTANTIATE_TEST_SUITE_P(Lines, OmbraxConfigReader, ::testing::ValuesIn(readerCases()),
                         [](const auto& p) { return std::string(p.param.name); });

class OmbraxConfigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart; remove_all clears anything left behind by an
        // earlier run with the same id.
        dir = fs::temp_directory_path() / ("ombrax-config-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Write permission is restored first because one test leaves OMBRAX.CFG read-only; the
        // error_code overloads keep teardown from throwing.
        fs::permissions(dir / "OMBRAX.CFG", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(OmbraxConfigFiles, ReadChangesNothingUnlessTheWholeFileWasRead)
{
    const OmbraxConfig before = startValues();
    OmbraxConfig c = before;
    // Each failure keeps the configuration untouched: a missing file, a folder and an oversized
    // file all leave c equal to before.
    EXPECT_EQ(ReadOmbraxConfigFile((dir / "none.cfg").string(), c), ConfigRead::Missing);
    fs::create_directory(dir / "folder.cfg");
    EXPECT_EQ(ReadOmbraxConfigFile((dir / "folder.cfg").string(), c), ConfigRead::Unreadable);
    // The file is kMaxConfigFileSize + 13 bytes long, so it is over the limit even though its
    // first line is valid.
    writeBytes(dir / "huge.cfg", "CardStore=2\r\n" + std::string(kMaxConfigFileSize, ' '));
    EXPECT_EQ(ReadOmbraxConfigFile((dir / "huge.cfg").string(), c), ConfigRead::Unreadable);
    EXPECT_EQ(c, before);

    writeBytes(dir / "job.cfg", "[OMBRAX-CFG]\r\nCardStore=2\r\n");
    EXPECT_EQ(ReadOmbraxConfigFile((dir / "job.cfg").string(), c), ConfigRead::Read);
    // A file that was read whole changes only the keys it names; JobName keeps its start value.
    EXPECT_EQ(c.cardStore, 2);
    EXPECT_EQ(c.jobName, "previous");
}

TEST_F(OmbraxConfigFiles, WriteReplacesTheFileOrLeavesItAsItWas)
{
    const std::string path = (dir / "OMBRAX.CFG").string();
    // The first write creates the file and the second replaces it.
    ASSERT_TRUE(WriteOmbraxConfigFile(path, OmbraxConfig{}));
    ASSERT_TRUE(WriteOmbraxConfigFile(path, lineFixture()));
    EXPECT_EQ(readBytes(path), OmbraxConfigText(lineFixture()));
    // Only OMBRAX.CFG remains, which shows the writer leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left

    // A read-only file is the technician's: it stays.
    fs::permissions(path, fs::perms::owner_read);
    // With only owner_read set, the write fails with false and the old bytes stay.
    EXPECT_FALSE(WriteOmbraxConfigFile(path, OmbraxConfig{}));
    EXPECT_EQ(readBytes(path), OmbraxConfigText(lineFixture()));

    // A missing parent folder is not created, so the write fails.
    EXPECT_FALSE(WriteOmbraxConfigFile((dir / "missing" / "OMBRAX.CFG").string(), OmbraxConfig{}));
}

} // namespace
