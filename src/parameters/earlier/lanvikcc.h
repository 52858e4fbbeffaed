#pragma once
#include "editordescription.h"

// CParLanvikCCDlg: the card channel of the card-labeling machine (Lanvik-3 / Lanvik-5 and
// the Sorvan lines). A command set of its own: sixteen 16-bit words sent as two raw bytes,
// four stepper-motor speeds and two modes chosen from lists, six choices by radio buttons,
// the label sensor's two analogue values ("FB") and the card counter ("FE").
const EditorDescription& LanvikCCDescription();

namespace LanvikCC {
constexpr int kRelease = 1233, kSerial = 1234, kCounter = 1229, kFoil = 1222, kLabel = 1226;
constexpr int kScanFoil = 27, kScanLabel = 28, kGet = 19, kSave = 33, kPrint = 2090, kClose = 1;

// The firmware numbers the sheet-length choice one lower below this minor version.
constexpr int kSheetLengthMinor = 38;

struct Word {
    uint8_t reg;
    int edit, set;
    const char* label;
    int start;
};
constexpr Word kWords[16] = {
    {0xE0, 1205, 3, "Feeder tappet follow-up time in milliseconds (ms)", 120},
    {0xEF, 1206, 4, "Feeder transport follow-up time in milliseconds (ms)", 200},
    {0xE1, 1207, 6, "Encoder output support follow-up time in milliseconds (ms)", 200},
    {0xE2, 1208, 7, "pre-activating time press-on pneumatic card buffer in milliseconds (ms)", 100},
    {0xE4, 1209, 8, "card transport DC-Motorr follow-up time in milliseconds (ms)", 800},
    {0xE5, 1210, 11, "activating time press-on card on sheet in milliseconds (ms)", 200},
    {0xE6, 1211, 12, "setup time sheet ready paper buffer in milliseconds (ms)", 5},
    {0xEA, 1212, 14, "timeout paper transport in milliseconds (ms)", 2000},
    {0xEE, 1213, 15, "ignore time paper transport sensors are covered in milliseconds (ms)", 200},
    {0xEB, 1214, 16, "vert. offset bottom plugging row (1) in steps (app. 0,4 mm)", 35},
    {0xED, 1215, 17, "vert. offset middle plugging row (2) in steps (app. 0,4 mm)", 20},
    {0xE3, 1217, 21, "start labeling process after card in sensor in milliseconds (ms)", 300},
    {0xDE, 1218, 22, "number of steps remaining activated after labeling process is finshed", 300},
    {0xDD, 1220, 24, "label (transparent with black bar) rest length in micro steps", 0},
    {0xD9, 1221, 26, "stopping position of card in enhanced mode in milliseconds (ms)", 0},
    {0xEC, 1230, 29, "follow-up time output transport in milliseconds (ms)", 700},
};

struct RadioChoice {
    uint8_t reg;
    const char* caption;
    int set;
    int buttons[3]; // 0: none
    const char* texts[3];
};
constexpr RadioChoice kRadios[6] = {
    {0xF8, "Feeder Type", 2, {1193, 1194, 1195}, {"DC-Motor Feeder", "Online-Feeder", "ST-Motor Feeder"}},
    {0xF6, "Sheet length", 13, {1196, 1197, 1198}, {"< 4 inch", ">= 4 inch && < 8 inch", ">= 8 inch"}},
    {0xDB, "Reset Paper Removing", 18, {1199, 1201, 0}, {"automatical", "manuell", ""}},
    {0xF5, "label control mode", 23, {1200, 1219, 0}, {"normal", "transparent", ""}},
    {0xDA, "card transport control mode", 25, {1223, 1224, 1225}, {"compatible", "enhanced", "security"}},
    {0xF0, "firmware control mode", 31, {1231, 1232, 0}, {"DOS", "Windows", ""}},
};

struct ComboChoice {
    uint8_t reg;
    int combo, set;
    const char* label;
    bool speed; // the twenty stepper speeds, sent as two digits
};
constexpr ComboChoice kCombos[6] = {
    {0xDC, 1203, 5, "Feeder ST-Motor speed", true},
    {0xE8, 1202, 9, "Card Transport ST-Motor Speed", true},
    {0xDF, 1204, 10, "Paper Transport ST-Motor Speed", true},
    {0xE7, 1216, 20, "Foil transport ST-Motor speed", true},
    {0xF7, 1227, 30, "Folder Control Mode", false},
    {0xF2, 1228, 32, "Device Control Mode", false},
};

// Fields: identity, the two analogue values, the words, the radio choices, the lists.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2, kFoilField = 3, kLabelField = 4;
constexpr int WordField(int i)
{
    return 5 + i;
}
constexpr int RadioField(int i)
{
    return 21 + i;
}
constexpr int ComboField(int i)
{
    return 27 + i;
}
// The field of a register's word, radio group or list (-1: none).
constexpr int FieldOf(uint8_t reg)
{
    for (int i = 0; i < 16; ++i)
        if (kWords[i].reg == reg) return WordField(i);
    for (int i = 0; i < 6; ++i)
        if (kRadios[i].reg == reg) return RadioField(i);
    for (int i = 0; i < 6; ++i)
        if (kCombos[i].reg == reg) return ComboField(i);
    return -1;
}
} // namespace LanvikCC
