/*
 * Defines the shared lamp pictures and brushes; release empties every slot of both arrays.
 */
#include "sharedobjects.h"

std::optional<QPixmap> g_StatusBitmaps[10];
std::optional<QBrush> g_ColorBrushes[13];

void ReleaseSharedDrawingObjects()
{
    for (auto& b : g_StatusBitmaps)
        b.reset();
    for (auto& b : g_ColorBrushes)
        b.reset();
}
