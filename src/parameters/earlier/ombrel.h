#pragma once
#include "editordescription.h"

// CParOmbrelDlg: the card-mailing machine's controller. Thirteen delays and step counts as
// five decimal digits, four byte pairs whose first byte comes back as the high byte (feeder
// and folder, four stepper speeds, fourteen flags), the label sensor's two values ("FB")
// and the card counter ("FE"). Never addressed.
const EditorDescription& OmbrelDescription();

namespace Ombrel {
constexpr int kRelease = 1309, kSerial = 1308, kCounter = 1307, kFoil = 1292, kLabel = 1293;
constexpr int kScanFoil = 1294, kScanLabel = 1303, kGet = 1301, kSave = 1306, kPrint = 2086, kOk = 1;
constexpr int kSetTypes = 1300, kSetSpeedsA = 1288, kSetSpeedsB = 1291, kSetFlags = 1295;
constexpr int kFolder[3] = {1297, 1298, 1299};
constexpr int kFeeder[3] = {1314, 1315, 1316};
constexpr int kBeltSpeed = 1286, kFoilSpeed = 1287, kLabelerSpeed = 1289, kPaperSpeed = 1290;
constexpr int kLowFlags[7] = {1296, 1302, 1304, 1305, 1519, 1520, 1521};
constexpr int kHighFlags[3] = {1522, 1523, 1524};

struct Value {
    uint8_t reg;
    int edit, set;
    const char* label;
    int rangeMin, rangeMax; // 0, 0: none
};
// In the order of the sheet.
constexpr Value kValues[13] = {
    {0xE0, 1278, 1280, "feeder separation stop delay", 0, 0},
    {0xE1, 1279, 1281, "feeder transport stop delay", 0, 0},
    {0xE6, 1282, 1283, "labeler buffer stop delay", 0, 0},
    {0xE7, 1284, 1285, "foil start delay", 0, 0},
    {0xE8, 1054, 1064, "foil stop delay", 0, 0},
    {0xE9, 1065, 1066, "card transport stop delay", 0, 0},
    {0xEA, 1067, 1068, "sheet output stop delay", 0, 0},
    {0xEB, 1069, 1070, "card offset min (x-dir)", 0, 0},
    {0xEC, 1071, 1072, "sheet offset min (y-dir)", 0, 0},
    {0xED, 1073, 1074, "plugging time", 1, 1000},
    {0xEE, 1075, 1076, "card belt additional steps", 1, 1000},
    {0xEF, 1077, 1078, "folder okay delay", 1, 5000},
    {0xDF, 1080, 1079, "foil tightening steps", 1, 65535},
};

// Fields: identity, the two analogue values, the values in table order, folder and feeder
// type, the four speeds (card belt, foil, labeler, paper), seven low and seven high flags.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2, kFoilField = 3, kLabelField = 4;
constexpr int ValueField(int i)
{
    return 5 + i;
}
constexpr int kFolderField = 18, kFeederField = 19;
constexpr int kBeltSpeedField = 20, kFoilSpeedField = 21, kLabelerSpeedField = 22, kPaperSpeedField = 23;
constexpr int LowFlagField(int bit)
{
    return 24 + bit;
}
constexpr int HighFlagField(int bit)
{
    return 31 + bit;
}
constexpr int FieldOf(uint8_t reg)
{
    for (int i = 0; i < 13; ++i)
        if (kValues[i].reg == reg) return ValueField(i);
    return -1;
}
} // namespace Ombrel
