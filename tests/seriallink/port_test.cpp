/*
 * Tests how port numbers map to device paths and how ports are probed, opened, read and closed
 * against a simulated board on a pseudo-terminal. Each test first creates a TempPortsFolder, whose
 * COMn links take precedence over the /dev/ttyS fallback, and the SimBoard started afterwards
 * publishes its port in that folder. Reads fill the shared g_ReplyBuffer and honour the shared
 * g_ReplyTimeout, so these tests set that time-out themselves.
 */
#include "framing.h"
#include "simboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

TEST(PortPath, LinkInPortsFolderElseTtyS)
{
    TempPortsFolder folder;
    // Port numbers are one-based: with no link in the folder, port 9 falls back to /dev/ttyS8.
    EXPECT_EQ(PortDevicePath(9), "/dev/ttyS8");
    EXPECT_EQ(PortDevicePath(10), "/dev/ttyS9");
    std::filesystem::create_symlink("/dev/null", folder.path() + "/COM10");
    // Once a COM10 link exists in the folder, it is chosen over /dev/ttyS9.
    EXPECT_EQ(PortDevicePath(10), folder.path() + "/COM10");
    // /dev/null is a character device but no serial line.
    EXPECT_FALSE(ProbeComPort(10));
    // Port 77 has no link in the folder and is expected to probe absent.
    EXPECT_FALSE(ProbeComPort(77));
    ComHandle h;
    EXPECT_FALSE(OpenComPort(10, &h, 9600, 8, 0, 0));
    // A failed open leaves the handle empty.
    EXPECT_FALSE(h);
}

TEST(PortOnPty, ProbeOpenExclusiveAndExchange)
{
    TempPortsFolder folder;
    SimBoard board;
    ASSERT_TRUE(board.start(folder.path(), 4));
    board.setReleaseText("04.20 - 01.02.2021 Outputtransport");

    EXPECT_TRUE(ProbeComPort(4));
    ComHandle h;
    ASSERT_TRUE(OpenComPort(4, &h, 9600, 8, 0, 0));
    ComHandle second;
    // While the first handle holds port 4, a second open of it is refused.
    EXPECT_FALSE(OpenComPort(4, &second, 9600, 8, 0, 0)); // exclusive
    EXPECT_TRUE(GetCtsState(h));                          // no modem lines: counts as present

    std::string release;
    ASSERT_EQ(ReadReleaseText(h, &release), IdentifyResult::Ok);
    EXPECT_EQ(release, "04.20 - 01.02.2021 Outputtransport");
    EXPECT_TRUE(CloseComPort(h));
    EXPECT_FALSE(h);
    // Closing an already emptied handle reports false.
    EXPECT_FALSE(CloseComPort(h));
    // After the close the port can be taken again, here with different line settings.
    EXPECT_TRUE(OpenComPort(4, &second, 19200, 7, 2, 2));
}

TEST(PortOnPty, LineSettingsTheLineCannotTake)
{
    TempPortsFolder folder;
    SimBoard board;
    ASSERT_TRUE(board.start(folder.path(), 2));
    struct Row {
        uint32_t baud;
        uint8_t data, parity, stop;
        bool ok;
    };
    // Each row is baud, data bits, parity code, stop code and whether the open must succeed.
    const Row rows[] = {{9600, 8, 0, 0, true},  {250000, 8, 0, 0, true}, {14400, 8, 1, 2, true},
                        {9600, 5, 0, 1, true},  {9600, 4, 0, 0, false},  {9600, 8, 0, 1, false},
                        {9600, 5, 0, 2, false}, {9600, 8, 9, 0, false}};
    for (const auto& r : rows) {
        ComHandle h;
        EXPECT_EQ(OpenComPort(2, &h, r.baud, r.data, r.parity, r.stop), r.ok)
            << r.baud << " " << int(r.data) << " " << int(r.parity) << " " << int(r.stop);
    }
}

TEST(PortOnPty, HangUpFailsTheNextCallAtOnce)
{
    TempPortsFolder folder;
    SimBoard board;
    ASSERT_TRUE(board.start(folder.path(), 3));
    board.setFault(SimBoard::Fault::HangUpOnRequest);
    ComHandle h;
    ASSERT_TRUE(OpenComPort(3, &h, 9600, 8, 0, 0));
    g_ReplyTimeout = 15.0;
    const auto t0 = std::chrono::steady_clock::now();
    std::string release;
    EXPECT_EQ(ReadReleaseText(h, &release), IdentifyResult::NoReply);
    // The time-out is 15 s, yet the read must end within 5 s, so the hang-up itself has to end the
    // wait.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // A failed read leaves the marker "24" at the start of the shared buffer.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_ReplyBuffer)), "24");
    EXPECT_FALSE(PurgeComPort(h));
}

} // namespace
