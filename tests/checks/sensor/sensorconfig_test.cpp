// Board generation, the configuration request and reading the E2 flags from a block.
#include "framing.h"
#include "polltestsupport.h"
#include "sensorconfig.h"
#include "sensorgeneration.h"

namespace {

// The second character decides the generation. '4' to '9' and ':' count up from '0', giving 4 to
// 10. Anything below '3', or a text too short to have a second character, gives 3, and 'A' gives
// 4.
TEST(SensorBoardGeneration, FromTheIdentitysSecondCharacter)
{
    EXPECT_EQ(BoardGeneration("03.20"), 3);
    EXPECT_EQ(BoardGeneration("02.00"), 3);
    EXPECT_EQ(BoardGeneration("04.10"), 4);
    EXPECT_EQ(BoardGeneration("09.10"), 9);
    EXPECT_EQ(BoardGeneration("0:"), 10);
    EXPECT_EQ(BoardGeneration("0A"), 4);    // past '3', though its low bits read 1
    EXPECT_EQ(BoardGeneration("0\xE4"), 3); // a signed comparison: below '3'
    EXPECT_EQ(BoardGeneration("0"), 3);
    EXPECT_EQ(BoardGeneration(""), 3);
}

// All 256 values in the second place must classify a board the same way here as IsV3Release does,
// so both agree on which boards are later.
TEST(SensorBoardGeneration, AgreesWithTheMainFramesV3TestForEveryCharacter)
{
    for (int c = 0; c < 256; ++c) {
        const std::string text{'0', static_cast<char>(c), '.'};
        EXPECT_EQ(IsLaterGeneration(BoardGeneration(text)), IsV3Release(text)) << "character " << c;
    }
}

struct RequestCase {
    int busMode, prefixAC;
    unsigned address;
    bool later;
    std::string bytes; // the zero byte included
};

// Bus mode 0 sends "FC" for either generation. Bus mode 1 adds "AC" when prefixAC is 1 or "AD"
// when it is 0, then the address. Later boards then ask with "FC1" and generation 3 with "FB", so
// address 9 with "AC" on generation 3 gives "AC9FB".
TEST(SensorConfigRequest, FramingPerLineAndGeneration)
{
    const std::string z(1, '\0');
    const RequestCase cases[] = {
        {0, 0, 0, true, "FC" + z},     {0, 1, 3, false, "FC" + z},    {1, 1, 3, true, "AC3FC1" + z},
        {1, 0, 3, true, "AD3FC1" + z}, {1, 1, 9, false, "AC9FB" + z}, {1, 0, 0, false, "AD0FB" + z},
    };
    for (const auto& c : cases) {
        ResetSharedState();
        g_BusMode = c.busMode;
        g_BusPrefixAC = c.prefixAC;
        g_BusAddress = c.address;
        const auto bytes = SensorConfigRequest(c.later);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
    // Resetting again keeps these bus settings from reaching the tests that follow.
    ResetSharedState();
}

TEST(SensorE2Flags, LowByteGivesFlagsOneToSevenHighByteEightToFourteen)
{
    // After the 'F', 'C' head, each record is a tag and two bytes, and the zero ends the block. In
    // E2, 0x41 is the high byte and 0x83 the low one. The low byte gives flags 1 and 2, since its
    // top bit is not a flag. The high byte gives flags 8 (bit 0) and 14 (bit 6).
    const uint8_t block[] = {'F', 'C', 0xE0, 0xFF, 0xFF, 0xE2, 0x41, 0x83, 0xE5, 0x7F, 0x7F, 0x00};
    const E2Flags f = E2FlagsFromBlock(block, sizeof block);
    std::vector<int> set;
    for (int n = 1; n <= 14; ++n)
        if (E2Flag(f, n)) set.push_back(n);
    EXPECT_EQ(set, (std::vector<int>{1, 2, 8, 14}));
    EXPECT_FALSE(E2Flag(f, 0));
    EXPECT_FALSE(E2Flag(f, 15));
    // A block without E2 sets nothing; a cut-off record is not read.
    const uint8_t cut[] = {'F', 'C', 0xE0, 0x00, 0x01, 0xE2, 0x7F};
    EXPECT_EQ(E2FlagsFromBlock(cut, sizeof cut), 0);
}

class SensorConfigRead : public PollLineTest {};

// On a shared line each byte arrives as two characters, each carrying one nibble in its low bits,
// so 0x30 0x32 is 0x02.
TEST_F(SensorConfigRead, SharedLineReadsGroupsUntilTheClosingId)
{
    g_BusMode = 1;
    g_BusPrefixAC = 1;
    g_BusAddress = 2;
    // E0 = 0x0102, E2 = high 0x01 low 0x10 (flags 5 and 8), then the closing id.
    port->deliver(
        std::vector<uint8_t>{'F', 'C', 0xE0, 0x30, 0x31, 0x30, 0x32, 0xE2, 0x30, 0x31, 0x31, 0x30, 0x00});
    // The flags start with every bit set, so the check shows that the reader overwrites them.
    E2Flags flags = 0xFFFF;
    EXPECT_EQ(ReadSensorConfiguration(g_ComHandle, true, &flags), ConfigResult::Read);
    EXPECT_EQ(g_ReplyLength, 9u);
    EXPECT_EQ(flags, static_cast<E2Flags>((1u << 4) | (1u << 7)));
    // Address 2 with prefix AC on a later board gives the request AC2FC1 followed by its zero
    // byte.
    EXPECT_EQ(port->writtenText(), std::string("AC2FC1") + '\0');
}

TEST_F(SensorConfigRead, EmptyNibbleBlockReadsThreeBytes)
{
    g_BusMode = 1;
    // With nothing before the closing zero, the reader takes only 'F', 'B' and the zero and leaves
    // 'x' and 'y' unread; the flags are cleared.
    port->deliver(std::vector<uint8_t>{'F', 'B', 0x00, 'x', 'y'});
    E2Flags flags = 1;
    EXPECT_EQ(ReadSensorConfiguration(g_ComHandle, false, &flags), ConfigResult::Read);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(port->pendingInput(), 2u);
}

TEST_F(SensorConfigRead, BlocksThatDoNotComeWholeGiveNoFlags)
{
    struct Case {
        const char* name;
        int busMode;
        std::vector<uint8_t> reply;
    };
    // Two hundred E2 groups and no closing zero: the reader stops and reports no block rather than
    // reading on.
    std::vector<uint8_t> endless{'F', 'C'};
    for (int i = 0; i < 200; ++i)
        endless.insert(endless.end(), {0xE2, 0x3F, 0x3F, 0x3F, 0x3F});
    const Case cases[] = {
        {"plain block cut off", 0, {'F', 'C', 0xE2, 0x00, 0x7F}},
        {"nibble group cut off", 1, {'F', 'C', 0xE2, 0x30, 0x37, 0x3F}},
        {"nibble block without end", 1, endless},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_BusMode = c.busMode;
        // Purging drops whatever the previous case left unread.
        port->purge();
        port->deliver(c.reply);
        E2Flags flags = 0xFFFF;
        EXPECT_EQ(ReadSensorConfiguration(g_ComHandle, true, &flags), ConfigResult::NoBlock);
        // Even a failed read leaves the flags at zero rather than at their earlier value.
        EXPECT_EQ(flags, 0);
    }
}

// When the request cannot be written, nothing is read, and the flags are still cleared.
TEST_F(SensorConfigRead, RequestThatCannotBeWritten)
{
    port->failWrite = true;
    E2Flags flags = 0xFFFF;
    EXPECT_EQ(ReadSensorConfiguration(g_ComHandle, true, &flags), ConfigResult::NotWritten);
    EXPECT_EQ(flags, 0);
}

} // namespace
