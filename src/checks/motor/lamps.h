#pragma once
#include "lamp.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Lamp pictures drawn in code: a filled square with a dark frame, optionally marked
// with a plus or a minus. Pictures are kept per colour, mark and size, so every caller
// gets its own copy-on-write pixmap and nothing is shared by slot.
enum class LampMark { None, Plus, Minus };

QPixmap lampPixmap(const QColor& fill, int size, LampMark mark = LampMark::None);
// The named lamps; a null pixmap for Lamp::None.
QPixmap lampPixmap(Lamp lamp, int size = 16);
QIcon lampIcon(Lamp lamp, int size = 16);
QColor lampColor(Lamp lamp);
