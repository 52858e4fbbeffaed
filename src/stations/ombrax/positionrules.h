#pragma once
#include "ombraxconfig.h"

#include <array>

// The card positions on a sheet: three columns and four rows. Column 1 is the left,
// column 2 the right and column 3 the middle column; row 1 is the lowest. Position
// (column c, row r) is flag 3 (r - 1) + (c - 1) of OmbraxConfig::positions, shown by box
// 1480 + that index, and is placed at X offset c and Y offset r.
// A row holds either its middle position alone or any of its left and right positions.
enum PositionColumn : int { COLUMN_LEFT = 1, COLUMN_RIGHT = 2, COLUMN_MIDDLE = 3 };
using PositionFlags = std::array<int, kCardPositions>;

constexpr int PositionIndex(int column, int row)
{
    return 3 * (row - 1) + (column - 1);
}
constexpr int ColumnOfPosition(int index)
{
    return index % 3 + 1;
}
constexpr int RowOfPosition(int index)
{
    return index / 3 + 1;
}

// After the box of a position was clicked: a ticked middle position clears the left and
// right ones of its row, a ticked left or right one clears the middle one. An unticked
// box changes nothing else.
void ApplyPositionClick(PositionFlags& positions, int index);

// The offsets that ticked positions use: column[c - 1] for X offset c, row[r - 1] for Y
// offset r. An offset field is enabled exactly while a ticked position uses it.
struct UsedOffsets {
    std::array<bool, 3> column{};
    std::array<bool, 4> row{};
    bool operator==(const UsedOffsets&) const = default;
};
UsedOffsets OffsetsInUse(const PositionFlags& positions);
