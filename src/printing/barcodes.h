#pragma once
#include <QPainter>
#include <QPointF>
#include <string>

// The ten rows of the fixed Data Matrix test symbol printed on test cards, top to bottom,
// in the character form of the "MRV Datamatrix" font.
extern const char* const kTestDataMatrixRows[10];

// Code 39 as a barcode font draws it: the bars of each character of text, its '*'
// start and stop characters included when the text carries them. module is the narrow
// bar's width, height the bars' height, both in device units, topLeft the corner of the
// first bar. False (nothing drawn) when the text holds characters Code 39 cannot show.
bool DrawCode39Bars(QPainter& painter, QPointF topLeft, const std::string& text, double module,
                    double height);

// One text row of the "MRV Datamatrix" font: each character is a hexadecimal digit that
// draws 2 x 2 modules, bit 0 top-left, bit 1 top-right, bit 2 bottom-left, bit 3
// bottom-right. module is the module's side in device units. Characters that are no
// hexadecimal digit draw an empty cell.
void DrawDataMatrixRow(QPainter& painter, QPointF topLeft, const std::string& row, double module);
