// Parameter sheets and snapshot bitmaps.
#include "bmpfile.h"
#include "editormodel.h"
#include "gen3testing.h"
#include "globalv3.h"
#include "moduletypes.h"
#include "parametersheet.h"
#include "recordingfilechooser.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace gen3testing::globalv3;
using Editor = gen3testing::GlobalV3Editor;

// Pins the exact sheet bytes with CRLF line ends: a title line, then the serial, release and
// counter rows, then three section headers. Only integer parameters with a real caption get a row,
// so the value 999 in Par(2) never shows. The boolean section lists the module's captioned flags
// in flag order, so Flag(0) and Flag(7) appear as the first and eighth rows with TRUE.
TEST(ParameterSheet, GoldenBytesOfAModule)
{
    Editor e("04.10 Omron");
    e.model.setValue(kSerial, 4711);
    e.model.setValue(kCounter, 10000);
    e.model.setValue(Par(1), 258);
    e.model.setValue(Par(2), 999); // "rfu": no row
    e.model.setValue(Flag(0), 1);
    e.model.setValue(Flag(7), 1);
    // The title line ends in a closing bracket after the marks. The stepper motor section header
    // still appears although it holds no row for this release.
    const std::string expected = "=== Tavo Omron ===]\r\n"
                                 "Serial-No. = 4711\r\n"
                                 "Release = 04.10 Omron\r\n"
                                 "Counter = 10000\r\n"
                                 "--- integer Parameter -----------------------------------------\r\n"
                                 "insert delay in combi mode = 258\r\n"
                                 "--- stepper motor speed----------------------------------------\r\n"
                                 "--- boolean parameter -----------------------------------------\r\n"
                                 "Master for previous modul = TRUE\r\n"
                                 "Master for next modul = FALSE\r\n"
                                 "single device = FALSE\r\n"
                                 "mounting direction reverse = FALSE\r\n"
                                 "wait for next device busy = FALSE\r\n"
                                 "rotator connected = FALSE\r\n"
                                 "no init from previous device = FALSE\r\n"
                                 "ignore exit = TRUE\r\n"
                                 "insert delay at combi command enabled = FALSE\r\n"
                                 "cover switch = FALSE\r\n"
                                 "new depletion command for rotator = FALSE\r\n";
    EXPECT_EQ(ParameterSheetText(e.model), expected);
}

// A release that matches no key gives the Unknown title. The boolean section then holds just the
// two rows captioned for that case, with Flag(20) as the second.
TEST(ParameterSheet, GoldenBytesWithoutAKey)
{
    Editor e("04.10 unknown board");
    e.model.setValue(kSerial, 77);
    e.model.setValue(kCounter, 0); // no counter line
    e.model.setValue(Flag(20), 1);
    const std::string expected = "=== Tavo Unknown ===]\r\n"
                                 "Serial-No. = 77\r\n"
                                 "Release = 04.10 unknown board\r\n"
                                 "--- integer Parameter -----------------------------------------\r\n"
                                 "--- stepper motor speed----------------------------------------\r\n"
                                 "--- boolean parameter -----------------------------------------\r\n"
                                 "enable external driver for stepper motor 4 (J60) = FALSE\r\n"
                                 "enable external driver for stepper motor 5 (J61) = TRUE\r\n";
    EXPECT_EQ(ParameterSheetText(e.model), expected);
}

// Speed rows keep their caption bytes exactly as the key table holds them, and each value follows
// " = ". A release of 306 characters must still produce no sheet line longer than the limit.
TEST(ParameterSheet, SpeedsCodePageAndLongLines)
{
    Editor e("04.10 Affixer-T");
    const std::string sheet = ParameterSheetText(e.model);
    EXPECT_NE(sheet.find("card turner (in steps) to 180\xB0 position = 1\r\n"), std::string::npos);
    EXPECT_NE(sheet.find("card turner (in 100 Hz) = 6\r\n"), std::string::npos);

    Editor longText("04.10 " + std::string(300, 'x'));
    longText.model.setValue(kCounter, -5); // a negative counter is no counter
    std::istringstream lines(ParameterSheetText(longText.model));
    std::string line;
    // getline drops only the newline and leaves the carriage return in line, so size plus one is
    // the full length of the line on disk.
    while (std::getline(lines, line))
        EXPECT_LE(line.size() + 1, kMaxSheetLine) << line.substr(0, 20);
    EXPECT_EQ(ParameterSheetText(longText.model).find("Counter"), std::string::npos);
}

// The default name is the module name taken from the release plus the serial. Sorter Meter still
// gives Sorter, a -T tail gives Folder-T, and a release with both -T and -S gives Folder-S. The
// lowercase "card feeder" matches no key and so falls back to Unknown.
TEST(ParameterSheet, DefaultNamesCarryTheMarkAndTheModule)
{
    struct Row {
        const char* release;
        const char* name;
    };
    for (const Row& r :
         {Row{"04.10 Sorter Meter", "Sorter 1234"}, Row{"04.10 Folder -T", "Folder-T 1234"},
          Row{"04.10 Folder -T -S", "Folder-S 1234"}, Row{"04.10 card feeder", "Unknown 1234"}}) {
        Editor e(r.release);
        e.model.setValue(kSerial, 1234);
        EXPECT_EQ(DefaultSheetName(e.model), r.name);
    }
    Editor e("04.10 Sorter");
    e.model.setValue(kSerial, 1234);
    // The snapshot file takes the same name as the sheet, with .bmp added.
    EXPECT_EQ(SnapshotFileName(e.model), "Sorter 1234.bmp");
}

// Each test gets its own directory under the temp path, named by process id. Shared state is reset
// on both sides of the test, so the first save in a test really starts in the current directory.
class SaveSheet : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        dir = fs::temp_directory_path() / ("quorvel-sheet-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ResetSharedState();
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        // The file is read in binary so its CRLF endings compare byte for byte with the sheet
        // text.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
    RecordingPrompt prompt;
    // answer is the path the chooser hands back. Emptied, it makes SaveParameterFile behave as if
    // the dialog was cancelled.
    RecordingFileChooser chooser;
    // The serial is never set here, so the default sheet name is "Omron 0".
    Editor editor{"04.10 Omron"};
};

// The first save asks for a TXT file in the current directory, under the default name. It must
// write exactly the sheet text, remember the chosen directory, and show no message.
TEST_F(SaveSheet, WritesTheSheetAndRemembersTheDirectory)
{
    chooser.answer = (dir / "Omron 0.TXT").string();
    EXPECT_TRUE(SaveParameterFile(editor.model));
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].title, "Select a directory");
    EXPECT_EQ(chooser.asked[0].filterName, "ASCII-File (*.TXT)");
    EXPECT_EQ(chooser.asked[0].pattern, "*.TXT");
    EXPECT_EQ(chooser.asked[0].defaultSuffix, "TXT");
    EXPECT_EQ(chooser.asked[0].initialName, "Omron 0");
    EXPECT_EQ(chooser.asked[0].initialDir, fs::current_path().string());
    EXPECT_EQ(read(dir / "Omron 0.TXT"), ParameterSheetText(editor.model));
    EXPECT_EQ(g_LastSaveDir, dir.string());
    EXPECT_TRUE(prompt.shown.empty());
    // The next save starts where the last one went.
    chooser.answer.reset();
    // With no answer the save returns false and shows no prompt. The remembered directory stays as
    // it was, and the dialog opened there.
    EXPECT_FALSE(SaveParameterFile(editor.model));
    EXPECT_EQ(chooser.asked[1].initialDir, dir.string());
    EXPECT_EQ(g_LastSaveDir, dir.string());
    EXPECT_TRUE(prompt.shown.empty());
}

// An older, longer file must not leave its tail behind. After the save the file equals the sheet,
// and it is the only entry in the directory.
TEST_F(SaveSheet, ReplacesAnOldSheetWhole)
{
    const fs::path path = dir / "a.TXT";
    {
        // The block closes the stream before the save, so the 5000 bytes are on disk first.
        std::ofstream(path) << std::string(5000, 'o');
    }
    chooser.answer = path.string();
    EXPECT_TRUE(SaveParameterFile(editor.model));
    EXPECT_EQ(read(path), ParameterSheetText(editor.model));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left
}

// A path inside a directory that does not exist makes the save fail. It shows one exclamation
// prompt naming the full path and leaves no file behind.
TEST_F(SaveSheet, AFileThatCannotBeWrittenIsReportedNeverSaved)
{
    const std::string path = (dir / "missing" / "b.TXT").string();
    chooser.answer = path;
    EXPECT_FALSE(SaveParameterFile(editor.model));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot create File: " + path});
    EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_FALSE(fs::exists(path));
}

// 5 pixels at 3 bytes each make 15 bytes per row, padded to 16. Three rows give 48 data bytes
// after the 54-byte header, so the file size is 102.
TEST(SnapshotBitmap, HeaderRowsAndPaddingForAnOddWidth)
{
    // 5 x 3 pixels: rows of 15 bytes filled to 16.
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 15; ++i)
        pixels.push_back(0x010203 * (i + 1) & 0xFFFFFF);
    const auto bmp = BmpFileBytes(5, 3, pixels);
    ASSERT_EQ(bmp.size(), 54u + 48u);
    auto le32 = [&](size_t o) {
        return uint32_t(bmp[o]) | uint32_t(bmp[o + 1]) << 8 | uint32_t(bmp[o + 2]) << 16 |
               uint32_t(bmp[o + 3]) << 24;
    };
    auto le16 = [&](size_t o) { return uint32_t(bmp[o]) | uint32_t(bmp[o + 1]) << 8; };
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The header fields in order: file size, reserved zero, pixel data offset 54, info header size
    // 40, width 5, positive height 3 (rows stored bottom-up), one plane and 24 bits per pixel.
    EXPECT_EQ(le32(2), 102u);
    EXPECT_EQ(le32(6), 0u);
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(le32(14), 40u);
    EXPECT_EQ(le32(18), 5u);
    EXPECT_EQ(le32(22), 3u);
    EXPECT_EQ(le16(26), 1u);
    EXPECT_EQ(le16(28), 24u);
    // Compression, image size, both resolutions and both colour counts are all zero.
    for (size_t o = 30; o < 54; o += 4)
        EXPECT_EQ(le32(o), 0u) << o;
    // First stored row is the bottom one, blue first, then one fill byte.
    const uint32_t bottomLeft = pixels[10];
    // pixels[10] is the first pixel of the third and last row. That row is stored first, low byte
    // first.
    EXPECT_EQ(bmp[54], bottomLeft & 0xFF);
    EXPECT_EQ(bmp[55], (bottomLeft >> 8) & 0xFF);
    EXPECT_EQ(bmp[56], (bottomLeft >> 16) & 0xFF);
    // Byte 15 of a stored row is padding. The middle row then starts at byte 16 with pixels[5].
    EXPECT_EQ(bmp[54 + 15], 0);
    EXPECT_EQ(bmp[54 + 16], pixels[5] & 0xFF);
    // 958 times 3 is 2874, rounded up to the next multiple of 4 gives 2876. 4 times 3 is already
    // 12.
    EXPECT_EQ(BmpRowLength(958), 2876u);
    EXPECT_EQ(BmpRowLength(4), 12u);
}

} // namespace
