// How a lamp shows its input, and which position each state character reaches.
#include "sensorlamps.h"

#include <gtest/gtest.h>

namespace {

// One table row: position counts from 1, state is the character at that position, and colour is
// what LampFor must return for that type, state and module type.
struct LampCase {
    int position;
    uint8_t type;
    char state;
    char next; // state of the position after it
    ModuleType moduleType;
    LampColour colour;
};
// Lets gtest print a failing row by its inputs, not as raw bytes.
void PrintTo(const LampCase& c, std::ostream* os)
{
    *os << "pos " << c.position << " type " << int(c.type) << " state " << c.state << " next " << c.next
        << " module " << c.moduleType;
}

class SensorLampAppearance : public ::testing::TestWithParam<LampCase> {};

TEST_P(SensorLampAppearance, ColourFollowsTypeAndState)
{
    const LampCase& c = GetParam();
    SensorStates states;
    // All other characters stay '0', so only the position and the one after it can affect the
    // colour; index position-1 holds the position's own character.
    states.fill('0');
    states[static_cast<size_t>(c.position - 1)] = c.state;
    // Skipped at 36, the highest position the table uses, where no following character is written.
    if (c.position < 36) states[static_cast<size_t>(c.position)] = c.next;
    EXPECT_EQ(LampFor(c.position, c.type, states, c.moduleType), c.colour);
}

using C = LampColour;
// Lamps without a function are Silver on '0' and Grey on any other character, even 'x'. Plain
// lamps go Yellow/Black and signals Green/Red, and buttons 33 to 36 each have their own idle
// colour. Under module 33, position 23 is Grey when set alone and Black once the next one is set
// too. Under module 32, position 27 does the same and is White when idle. Each module leaves the
// other's position plain.
INSTANTIATE_TEST_SUITE_P(
    Table, SensorLampAppearance,
    ::testing::Values(
        LampCase{5, kLampNone, '0', '0', 0, C::Silver}, LampCase{5, kLampNone, '1', '0', 0, C::Grey},
        LampCase{35, kLampNone, 'x', '0', 0, C::Grey}, LampCase{5, kLampPlain, '0', '0', 0, C::Yellow},
        LampCase{5, kLampPlain, '1', '0', 0, C::Black}, LampCase{17, kLampSignal, '0', '0', 0, C::Green},
        LampCase{17, kLampSignal, '1', '0', 0, C::Red}, LampCase{33, kLampButton, '0', '0', 0, C::Red},
        LampCase{33, kLampButton, '1', '0', 0, C::Black}, LampCase{34, kLampButton, '0', '0', 0, C::Green},
        LampCase{35, kLampButton, '0', '0', 0, C::Blue}, LampCase{36, kLampButton, '0', '0', 0, C::Yellow},
        LampCase{36, kLampPlain, '1', '0', 0, C::Black},
        // Three states of the labelling modules.
        LampCase{23, kLampPlain, '1', '0', 33, C::Grey}, LampCase{23, kLampPlain, '1', '1', 33, C::Black},
        LampCase{23, kLampPlain, '0', '0', 33, C::Yellow}, LampCase{23, kLampPlain, '1', '0', 32, C::Black},
        LampCase{27, kLampPlain, '0', '0', 32, C::White}, LampCase{27, kLampPlain, '1', '0', 32, C::Grey},
        LampCase{27, kLampPlain, '1', '1', 32, C::Black}, LampCase{27, kLampPlain, '0', '0', 33, C::Yellow},
        LampCase{27, kLampSignal, '0', '0', 32, C::Green}));

// State characters 1-16 land on positions 17-32 and 17-32 on 1-16; from 33 on, character and
// position agree.
TEST(SensorStateCharacters, ColumnsThreeAndFourComeFirst)
{
    EXPECT_EQ(PositionOfStateChar(1), 17);
    EXPECT_EQ(PositionOfStateChar(16), 32);
    EXPECT_EQ(PositionOfStateChar(17), 1);
    EXPECT_EQ(PositionOfStateChar(32), 16);
    EXPECT_EQ(PositionOfStateChar(33), 33);
    EXPECT_EQ(PositionOfStateChar(36), 36);
}

TEST(SensorStateCharacters, RecordSetsTheLampsItReaches)
{
    uint8_t types[kSensorTypeSlots] = {};
    types[16] = kLampSignal; // position 17
    types[0] = kLampPlain;   // position 1
    types[32] = kLampButton; // position 33
    SensorStates states;
    states.fill('0');
    SensorLamps lamps;
    lamps.fill(LampColour::Black);
    // Two header characters and then 32 state characters, so state character n sits at rec[1 + n].
    std::string rec = "02" + std::string(32, '0');
    rec[2 + 16] = '1'; // the seventeenth character: position 1
    LampsFromRecord(reinterpret_cast<const uint8_t*>(rec.data()), 32, types, 0, states, lamps);
    EXPECT_EQ(lamps[16], LampColour::Green);
    EXPECT_EQ(lamps[0], LampColour::Black);
    EXPECT_EQ(lamps[32], LampColour::Black); // a generation-3 record does not reach 33
    // With the roles swapped, character 1 now drives position 17 to Red, and position 1 falls back
    // to Yellow.
    rec[2] = '1';
    rec[2 + 16] = '0';
    LampsFromRecord(reinterpret_cast<const uint8_t*>(rec.data()), 32, types, 0, states, lamps);
    EXPECT_EQ(lamps[16], LampColour::Red);
    EXPECT_EQ(lamps[0], LampColour::Yellow);
}

} // namespace
