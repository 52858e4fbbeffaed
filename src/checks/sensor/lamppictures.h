#pragma once
#include "sensorlamps.h"

#include <QColor>
#include <QPixmap>

// The 32 x 32 lamp pictures of the sensor check, drawn once per colour.
QColor LampQColor(LampColour colour);
const QPixmap& LampPixmap(LampColour colour);
