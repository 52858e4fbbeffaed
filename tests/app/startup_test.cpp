/*
 * Table tests for the start-up helpers. They cover the program name taken from its path, the
 * partner variant chosen by that name, and the main window's DPI-scaled edges. They also cover the
 * port read from the command line, the motor check chosen from a release text, the frame title and
 * port pane, and a view fitted into a printer's area. The command-line fixture injects a probe
 * that records every port it is asked about, so the tests can check both what is selected and what
 * was probed.
 */
#include "globals.h"
#include "portguard.h"
#include "startup.h"
#include "viewgeometry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ProgramName, BaseNameWithoutExtension)
{
    struct Row {
        const char* path;
        const char* name;
    };
    // Only the last path part counts, and both separators are taken. Only the last dot ends the
    // name, unless it is the first character.
    const Row rows[] = {
        {"C:\\Tools\\Quorvel.exe", "Quorvel"},
        {"/usr/local/bin/quorvel", "quorvel"},
        {"./build/src/app/quorvelolm", "quorvelolm"},
        {"QuorvelOLM.exe", "QuorvelOLM"},
        {"/opt/quorvel-1.2/quorvel", "quorvel"}, // a dot in a folder is no extension
        {"/opt/tools/quorvel.v2.exe", "quorvel.v2"},
        {"/home/tech/.quorvel", ".quorvel"}, // a leading dot starts a hidden name
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ProgramNameFromPath(r.path), r.name) << r.path;
}

TEST(ProgramName, PartnerVariantFromLowerCaseName)
{
    struct Row {
        const char* name;
        bool partner;
    };
    // myolm, QuorvelOLM and quorvelOlM all match whatever their letter case; Quor-o-l-m and ol do
    // not.
    const Row rows[] = {
        {"Quorvel", false},    {"QuorvelOLM", true}, {"myolm", true}, {"quorvelOlM", true},
        {"Quor-o-l-m", false}, {"ol", false},        {"", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsPartnerVariantName(r.name), r.partner) << r.name;
}

TEST(MainWindow, RectangleScalesItsRightAndBottomEdges)
{
    struct Row {
        int dpiX, dpiY;
        bool partner;
        WindowEdges edges;
    };
    // Left and top stay at 100. Right and bottom scale by dpi/96 and are cut to integers, so
    // 780*120/96 = 975. The partner window is square, 780 high. The axes scale independently: a
    // horizontal 144 gives 780*144/96 = 1170, while the bottom keeps 550.
    const Row rows[] = {
        {96, 96, false, {100, 100, 780, 550}},
        {120, 120, false, {100, 100, 975, 687}}, // 550 * 120 / 96 = 687.5, cut
        {96, 96, true, {100, 100, 780, 780}},
        {120, 120, true, {100, 100, 975, 975}},
        {144, 96, false, {100, 100, 1170, 550}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MainWindowEdges(r.dpiX, r.dpiY, r.partner), r.edges)
            << r.dpiX << "x" << r.dpiY << " " << r.partner;
}

TEST(CommandLine, PortFromArgument)
{
    struct Row {
        const char* argument;
        std::optional<unsigned> port;
    };
    // Digits straight after the first upper-case COM give the port, accepted only from 1 to 99. An
    // overlong number is refused rather than wrapped.
    const Row rows[] = {
        {"COM3", 3u},
        {"PORTCOM12X", 12u},
        {"COM99", 99u},
        {"xCOM5COM7", 5u},      // the digits after the first "COM"
        {"com3", std::nullopt}, // upper case only
        {"COM", std::nullopt},  // no digits: no port
        {"COM0", std::nullopt},
        {"COM 5", std::nullopt},  // the digits must follow at once
        {"COM100", std::nullopt}, // beyond the ports the program takes
        {"COM256", std::nullopt}, // would wrap in a port byte
        {"COM99999999999999999999999", std::nullopt},
        {"report.tst", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PortFromArgument(r.argument), r.port) << r.argument;
}

class CommandLinePort : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    void TearDown() override { ResetSharedState(); }
    // Each call records the port asked about and reports it present only if it is in the set.
    std::function<bool(unsigned)> probe()
    {
        return [this](unsigned port) {
            probed.push_back(port);
            return present.count(port) > 0;
        };
    }
    std::set<unsigned> present;
    std::vector<unsigned> probed;
};

TEST_F(CommandLinePort, PresentPortIsSelected)
{
    present = {3};
    // A present port becomes current, is marked present and is flagged as coming from the command
    // line.
    ApplyCommandLinePort({"COM3"}, probe());
    EXPECT_EQ(g_CurrentPort, 3);
    EXPECT_EQ(g_PortPresent[3], 1);
    EXPECT_EQ(g_PortFromCommandLine, 1);
}

TEST_F(CommandLinePort, AbsentPortLeavesNoPort)
{
    // Port 7 is probed once and, being absent, leaves every global at zero.
    ApplyCommandLinePort({"COM7"}, probe());
    EXPECT_EQ(probed, std::vector<unsigned>{7});
    EXPECT_EQ(g_CurrentPort, 0);
    EXPECT_EQ(g_PortPresent[7], 0);
    EXPECT_EQ(g_PortFromCommandLine, 0);
}

TEST_F(CommandLinePort, OnlyTheFirstPlainArgumentCounts)
{
    present = {4, 6};
    // The dash option is skipped, and the first other argument decides, so COM6 after COM4 is
    // ignored.
    ApplyCommandLinePort({"-style", "COM4", "COM6"}, probe());
    EXPECT_EQ(g_CurrentPort, 4);

    ResetSharedState();
    // A first plain argument that names no port settles the matter, even with COM6 after it.
    ApplyCommandLinePort({"sheet.tst", "COM6"}, probe());
    EXPECT_EQ(g_CurrentPort, 0);
    EXPECT_EQ(g_PortFromCommandLine, 0);
}

TEST_F(CommandLinePort, PortsOutsideTheRangeAreNeverProbed)
{
    present = {100, 200};
    // Out-of-range or digitless arguments are rejected before any probe, even though 100 and 200
    // are in the present set.
    for (const char* arg : {"COM0", "COM100", "COM200", "COM"})
        ApplyCommandLinePort({arg}, probe());
    EXPECT_TRUE(probed.empty());
    EXPECT_EQ(g_CurrentPort, 0);
    EXPECT_EQ(g_PortFromCommandLine, 0);
}

TEST(MotorCheckChoice, ByIdentity)
{
    struct Row {
        const char* release;
        MotorCheckKind kind;
    };
    // Ombrel controller picks the mailing controller whatever the version. Otherwise the second
    // character decides: 4 or 5 gives Generation 3, 3 gives Generation 1, and a text too short to
    // have one gives Generation 1.
    const Row rows[] = {
        {"05.05 - 16.04.2024 Outputtransport", MotorCheckKind::Generation3},
        {"04.10 - 12.03.2019 Inputmodul", MotorCheckKind::Generation3},
        {"03.10 - 12.03.2009 Inputmodul", MotorCheckKind::Generation1},
        {"05.01 - 01.01.2020 Ombrel controller", MotorCheckKind::MailingController},
        {"02.01 - 01.01.2005 Ombrel controller", MotorCheckKind::MailingController},
        {"05.01 - ombrel", MotorCheckKind::Generation3}, // the key is case-sensitive
        {"5", MotorCheckKind::Generation1},              // no second character
        {"", MotorCheckKind::Generation1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MotorCheckKindFor(r.release), r.kind) << r.release;
}

TEST(FrameTexts, TitleAndPortPane)
{
    // The title joins the name and the pane text with " - ". A 400-character name is cut so the
    // whole title is 255 characters.
    EXPECT_EQ(FrameTitle("Quorvel", 5), "Quorvel - COM5");
    EXPECT_EQ(FrameTitle("Quorvel", 0), "Quorvel - no COM");
    EXPECT_EQ(FrameTitle("", 17), " - COM17");
    EXPECT_EQ(FrameTitle(std::string(400, 'Q'), 3).size(), 255u);
    EXPECT_EQ(PortPaneText(12), "COM12");
    EXPECT_EQ(PortPaneText(0), "no COM");
}

TEST(ViewPrint, ClientAreaFittedIntoThePrintableArea)
{
    struct Row {
        const char* name;
        int w, h;
        DeviceRect printable;
        double aspect;
        DeviceRect fitted;
    };
    // The view keeps its shape, with heights multiplied by the aspect, and is scaled by the
    // smaller of the two ratios from the printable area's top-left. For 800x400 on 2000x3000 the
    // ratios are 2.5 and 7.5, so 2.5 gives 2000x1000. With aspect 2 the view counts as 800x800 and
    // becomes 2000x2000.
    const Row rows[] = {
        {"wide view, portrait page: full width", 800, 400, {0, 0, 2000, 3000}, 1.0, {0, 0, 2000, 1000}},
        {"tall view, portrait page: full height", 400, 800, {0, 0, 2000, 3000}, 1.0, {0, 0, 1500, 3000}},
        {"wide view, landscape page: full height", 800, 400, {0, 0, 3000, 1000}, 1.0, {0, 0, 2000, 1000}},
        {"offset printable area", 800, 400, {50, 60, 2050, 3060}, 1.0, {50, 60, 2050, 1060}},
        {"pixels twice as wide as high", 800, 400, {0, 0, 2000, 3000}, 2.0, {0, 0, 2000, 2000}},
    };
    for (const Row& r : rows) {
        const DeviceRect f = FitClientToPrintRect(r.w, r.h, r.printable, r.aspect);
        EXPECT_EQ(f, r.fitted) << r.name;
        // Whatever the ratios, the result never crosses the printable area's right or bottom edge.
        EXPECT_LE(f.right, r.printable.right) << r.name;
        EXPECT_LE(f.bottom, r.printable.bottom) << r.name;
    }
}

} // namespace
