#pragma once
#include "flashrun.h"

#include <QPixmap>
#include <QString>

// The four status squares of the flash dialogs in g_StatusBitmaps: slot 0 green, 1 red,
// 2 blue, 8 silver, each a solid 16 x 16 square. A dialog loads them when it opens and
// releases them when it ends.
void LoadFlashSquares();
void ReleaseFlashSquares();
// The square of a lamp (drawn anew when its slot is empty).
QPixmap FlashSquare(FlashLamp lamp);

// The tool's icon: the controller family's name on a chip outline.
QPixmap FlashToolIcon(const QString& family);
