/*
 * Applies the row rule between card positions after a box click, and derives which X and Y offset
 * fields the ticked positions need.
 */
#include "positionrules.h"

void ApplyPositionClick(PositionFlags& positions, int index)
{
    if (index < 0 || index >= kCardPositions || !positions[static_cast<size_t>(index)]) return;
    const int row = RowOfPosition(index);
    auto clear = [&](int column) { positions[static_cast<size_t>(PositionIndex(column, row))] = 0; };
    if (ColumnOfPosition(index) == COLUMN_MIDDLE) {
        clear(COLUMN_LEFT);
        clear(COLUMN_RIGHT);
    } else {
        clear(COLUMN_MIDDLE);
    }
}

UsedOffsets OffsetsInUse(const PositionFlags& positions)
{
    UsedOffsets used;
    for (int i = 0; i < kCardPositions; ++i) {
        if (!positions[static_cast<size_t>(i)]) continue;
        // Index 7 is column 2, row 3, so it marks column[1] and row[2]; the minus one turns
        // 1-based numbers into array slots.
        used.column[static_cast<size_t>(ColumnOfPosition(i) - 1)] = true;
        used.row[static_cast<size_t>(RowOfPosition(i) - 1)] = true;
    }
    return used;
}
