#pragma once
#include <QBrush>
#include <QPixmap>
#include <optional>

// Program-wide drawing objects that the tool dialogs fill and empty while they run: the
// lamp pictures of the motor, sensor, flash and chip dialogs and the brushes of the
// coloured fields. An empty slot holds nothing. They exist for the whole run; the
// program empties them before the application object goes.
extern std::optional<QPixmap> g_StatusBitmaps[10];
extern std::optional<QBrush> g_ColorBrushes[13];

void ReleaseSharedDrawingObjects();
