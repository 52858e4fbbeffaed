#pragma once
#include <QIcon>
#include <QImage>

// The program's pictures, drawn in code.

// The start picture of the main view and the splash window: 680 x 270 pixels with the
// product name, or the partner's picture of 1024 x 898 pixels.
QImage StartPicture(bool partnerVariant);
// The logo of the About box: 217 x 83 pixels, or the partner's 240 x 210.
QImage LogoPicture(bool partnerVariant);
// A 32 x 32 toolbar picture for a command id.
QIcon CommandIcon(int commandId);
