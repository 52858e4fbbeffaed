// The card positions: clicks on the boxes and the offset fields they leave enabled.
#include "positionrules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Short names for the column constants, so the case table below stays readable.
constexpr int L = COLUMN_LEFT;
constexpr int R = COLUMN_RIGHT;
constexpr int M = COLUMN_MIDDLE;

struct Click {
    int column;
    int row;
};

struct RuleCase {
    const char* name;
    std::vector<Click> clicks; // each toggles its box, then the rules run
    std::vector<Click> ticked; // what is ticked afterwards
    UsedOffsets used;          // X offsets 1 to 3, Y offsets 1 to 4
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class PositionRules : public ::testing::TestWithParam<RuleCase> {};

// Each click toggles its box first, as the dialog's box would, and then ApplyPositionClick runs
// the rules for that index, so the rules always see the box's new state.
TEST_P(PositionRules, TicksGiveTheirOffsets)
{
    PositionFlags flags{};
    for (const Click& c : GetParam().clicks) {
        const int index = PositionIndex(c.column, c.row);
        flags[static_cast<size_t>(index)] = !flags[static_cast<size_t>(index)];
        ApplyPositionClick(flags, index);
    }
    PositionFlags expected{};
    for (const Click& c : GetParam().ticked)
        expected[static_cast<size_t>(PositionIndex(c.column, c.row))] = 1;
    EXPECT_EQ(flags, expected);
    EXPECT_EQ(OffsetsInUse(flags), GetParam().used);
}

// A middle tick clears left and right in its own row only, and a left or right tick clears that
// row's middle; left and right may share a row. X offsets follow the used columns (left, right,
// middle) and Y offsets the used rows 1 to 4, so in "UntickKeepsWhatOthersUse" the boxes left at
// row 1 and right at row 2 use X1, X2, Y1 and Y2.
const RuleCase kRuleCases[] = {
    {"NothingTicked", {}, {}, {{false, false, false}, {false, false, false, false}}},
    {"LeftUsesItsColumnAndRow", {{L, 1}}, {{L, 1}}, {{true, false, false}, {true, false, false, false}}},
    {"LeftAndRightShareARow",
     {{L, 2}, {R, 2}},
     {{L, 2}, {R, 2}},
     {{true, true, false}, {false, true, false, false}}},
    {"MiddleAfterLeftLeavesOnlyTheMiddle",
     {{L, 3}, {M, 3}},
     {{M, 3}},
     {{false, false, true}, {false, false, true, false}}},
    {"MiddleAfterLeftKeepsTheLeftColumnOfAnotherRow",
     {{L, 1}, {L, 3}, {M, 3}},
     {{L, 1}, {M, 3}},
     {{true, false, true}, {true, false, true, false}}},
    {"RightAfterMiddleClearsTheMiddle",
     {{M, 4}, {R, 4}},
     {{R, 4}},
     {{false, true, false}, {false, false, false, true}}},
    {"MiddleClearsLeftAndRight",
     {{L, 2}, {R, 2}, {M, 2}},
     {{M, 2}},
     {{false, false, true}, {false, true, false, false}}},
    {"UntickKeepsWhatOthersUse",
     {{L, 1}, {L, 2}, {R, 2}, {L, 2}},
     {{L, 1}, {R, 2}},
     {{true, true, false}, {true, true, false, false}}},
    {"UntickLastOfRowAndColumn", {{M, 1}, {M, 1}}, {}, {{false, false, false}, {false, false, false, false}}},
    {"OtherRowsUntouched",
     {{M, 1}, {L, 2}, {M, 3}, {R, 4}, {L, 1}},
     {{L, 1}, {L, 2}, {M, 3}, {R, 4}},
     {{true, true, true}, {true, true, true, true}}},
};

INSTANTIATE_TEST_SUITE_P(Clicks, PositionRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PositionGrid, EachPositionHasOneBoxColumnAndRow)
{
    // Every column and row pair must map to a distinct index inside 0 to kCardPositions minus one,
    // and that index must map back to the same pair.
    std::vector<bool> seen(kCardPositions, false);
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 3; ++column) {
            const int index = PositionIndex(column, row);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, kCardPositions);
            EXPECT_FALSE(seen[static_cast<size_t>(index)]);
            seen[static_cast<size_t>(index)] = true;
            EXPECT_EQ(ColumnOfPosition(index), column);
            EXPECT_EQ(RowOfPosition(index), row);
        }
    // The lower left is box 1480 and the upper middle box 1491.
    EXPECT_EQ(kFirstPositionControl + PositionIndex(L, 1), 1480);
    EXPECT_EQ(kFirstPositionControl + PositionIndex(M, 4), 1491);
}

} // namespace
