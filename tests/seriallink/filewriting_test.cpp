// The replacing write every file of the program goes through (sheets, RTF exports,
// OMBRAX.CFG and job files, COM.CFG): a new file gets the usual mode, a replaced one
// keeps its own, and a write that cannot finish leaves the old file and no temporary.
#include "filewriting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileWriting : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quorvel-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    static fs::perms mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }
    fs::path dir;
};

TEST_F(FileWriting, NewFileGetsTheUsualModeAReplacedOneKeepsItsOwn)
{
    const fs::path file = dir / "sheet.TXT";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteFileReplacing(file.string(), "first\r\n"));
    EXPECT_EQ(read(file), "first\r\n");
    EXPECT_EQ(mode(file), static_cast<fs::perms>(0666 & ~mask));

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileReplacing(file.string(), std::string("second\0\r\n", 9)));
    EXPECT_EQ(read(file), std::string("second\0\r\n", 9));
    EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 1u); // no temporary left
}

TEST_F(FileWriting, AWriteThatCannotFinishLeavesNothingBehind)
{
    // No folder to write into.
    EXPECT_FALSE(WriteFileReplacing((dir / "missing" / "a.rtf").string(), "x"));
    EXPECT_EQ(entries(), 0u);
    // A folder where the file should go stays a folder.
    fs::create_directories(dir / "job.cfg" / "inside");
    EXPECT_FALSE(WriteFileReplacing((dir / "job.cfg").string(), "x"));
    EXPECT_TRUE(fs::is_directory(dir / "job.cfg" / "inside"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FileWriting, WriteProtectedMeansAnExistingFileWithoutWriteBits)
{
    const fs::path file = dir / "OMBRAX.CFG";
    EXPECT_FALSE(IsWriteProtected(file.string())); // none yet: it may be made
    std::ofstream(file) << "[OMBRAX-CFG]\r\n";
    EXPECT_FALSE(IsWriteProtected(file.string()));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(IsWriteProtected(file.string())); // also for root, by the bits
    EXPECT_FALSE(IsWriteProtected(dir.string())); // a folder is no file to protect
}

} // namespace
