#pragma once
#include "editordescription.h"

// ParLanvikLongDlg: the longitudinal paper-input transport (sheet buffer) of the
// card-labeling machine. Stopping times and delays as five decimal digits, two stepper
// speeds, the steering device, the barcode scanner and the two DC motors in one flag
// register; addressed "AD" on a shared line; the counter only for firmware from 27.03.2013.
const EditorDescription& LanvikLongDescription();

namespace LanvikLong {
constexpr int kRelease = 1947, kSerial = 1948, kCounter = 1949;
constexpr int kGet = 1190, kSave = 1194, kPrint = 2091, kOk = 1;
constexpr int kSetSpeeds = 1183, kSpeed1 = 1181, kSpeed2 = 1182, kSpeed3 = 1205;
constexpr int kSetSteering = 1191, kSetBarcode = 1063, kSetMotors = 1206, kTwoMotors = 2028;
constexpr int kSteering[5] = {1184, 1185, 1186, 1192, 1193};
constexpr int kBarcode[4] = {1187, 1188, 1189, 2050};

struct Value {
    uint8_t reg;
    int edit, set;
    const char* label;
    bool enabled;
};
constexpr Value kValues[7] = {
    {0xE0, 1177, 1179, "Paper stopping time for shorter formats if store is occupied", true},
    {0xE1, 1178, 1180, "stopping time after paper has reached sensor 3", true},
    {0xE7, 1195, 1196, "sheet output delay", true},
    {0xE8, 1201, 1197, "number of steps after reaching sensor 2 for break ", true},
    {0xE4, 1202, 1198, "rfu", false},
    {0xE5, 1203, 1199, "rfu", false},
    {0xE6, 1204, 1200, "rfu", false},
};

// Fields: identity, the values in table order, speeds 1 to 3, steering, barcode, motors.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int ValueField(int i)
{
    return 3 + i;
}
constexpr int SpeedField(int m)
{
    return 9 + m;
}
constexpr int kSteeringField = 13, kBarcodeField = 14, kTwoMotorsField = 15;
constexpr int FieldOf(uint8_t reg)
{
    for (int i = 0; i < 7; ++i)
        if (kValues[i].reg == reg) return ValueField(i);
    return -1;
}
} // namespace LanvikLong
