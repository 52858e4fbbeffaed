#pragma once
#include "descriptionbuilder.h"

// CParCardLabelerV3Dlg: the generation-3 editor of the card labeler board, which also
// serves the sorter meter. E6 carries the two ADC thresholds of the label sensor (foil
// alone in the low byte, foil with label in the high byte), measured with the Scan
// buttons; D0 holds the board's serial number.
const EditorDescription& CardLabelerV3Description();

// Control ids the tests and the dialog refer to.
namespace CardLabelerV3 {
constexpr int kRelease = 2388, kSerial = 2389, kCounter = 2390;
constexpr int kGet = 2470, kSave = 2471, kPrint = 2472;
constexpr int kAdcFoil = 2386, kAdcFoilLabel = 2387, kSetE6 = 2409;
constexpr int kScanFoil = 1611, kScanFoilLabel = 1612, kScanThickness = 1613;
constexpr int kSetD1 = 2450, kSetD2 = 2446, kSetD2Flags = 2449, kSetD3 = 2447, kSetD4 = 2448;
// The caption static, edit and Set button of register E0..EF (not E6) and D5..DF.
using Row = ParameterRow;
const Row& RowOf(uint8_t reg);
// Motor m (1..5): caption and edit.
int MotorCaption(int m);
int MotorEdit(int m);
// Check box of flag n (1..21).
constexpr int FlagBox(int n)
{
    return 2511 - n;
}
} // namespace CardLabelerV3
