#pragma once
#include "datamatrix.h"

#include <QPainter>
#include <QPointF>
#include <string>

// Code 39 bars for a text, framed by the '*' start and stop characters whether the text
// carries them ("*00001*" and "00001" draw the same symbol). module is the narrow bar's
// width, height the bars' height, both in device units, topLeft the corner of the first
// bar. False (nothing drawn) when the text holds characters Code 39 cannot show.
bool DrawCode39Bars(QPainter& painter, QPointF topLeft, const std::string& text, double module,
                    double height);

// One text row of the "MRV Datamatrix" font: each character is a hexadecimal digit that
// draws 2 x 2 modules, bit 0 top-left, bit 1 top-right, bit 2 bottom-left, bit 3
// bottom-right. module is the module's side in device units. Characters that are no
// hexadecimal digit draw an empty cell.
void DrawDataMatrixRow(QPainter& painter, QPointF topLeft, const std::string& row, double module);
