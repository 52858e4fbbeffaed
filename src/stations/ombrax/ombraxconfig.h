#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The card-mailing line's configuration: what OMBRAX.CFG and the job files keep, which is
// everything the line dialog shows except the run's counters. Texts are code page 1252
// bytes.

// Run modes ("CardAction").
enum LineRunMode : int {
    RUN_CARD_REJECT = 0,
    RUN_CARD_AND_PAPER = 1,
    RUN_PAPER_REJECT = 2,
    RUN_PAPER_PASSTHROUGH = 3
};
// The paper side's firmware ("Firmware").
enum PaperFirmware : int { FIRMWARE_OMBRAX = 0, FIRMWARE_LANVIK_WIN = 1, FIRMWARE_LANVIK_DOS = 2 };

constexpr int kCardPositions = 12;

struct OmbraxConfig {
    std::string jobName;
    std::string paperPort = "COM2";
    std::string cardPort = "COM1";
    int cardAction = RUN_CARD_REJECT;
    // Position flags in file order: row 1 columns 1, 2, 3, then rows 2, 3 and 4 (see
    // positionrules.h for the grid).
    std::array<int, kCardPositions> positions{};
    std::array<int, 3> xOffset{246, 19, 122};    // columns 1 (left), 2 (right), 3 (middle)
    std::array<int, 4> yOffset{6, 82, 160, 236}; // rows 1 (lowest) to 4
    int cardStore = 7;
    int sheetStore = 3;
    int firmware = FIRMWARE_OMBRAX;
    std::string sheetPrinterDriver; // printer names as the dialog shows them
    std::string cardPrinterDriver;
    int waitForCard = 0;
    int waitForOnlineFeeder = 0;
    int enablePlugCheck = 0;
    int wait2ForOnlineFeeder = 0;
    int pagesPerOrder = 1;
    int omron = 0;
    int readMag = 0;
    int readBarcode = 0;
    int sheetFeeder = 0;
    int fastMode = 0;
    int printData = 1;
    int printText = 0;
    int printSheetFrame = 0;
    int printCardFrame = 0;
    int printDuplex = 0;
    int enablePrinterDriverCard = 0;
    int fullCardPrint = 0;
    int cardPassthrough = 0;

    bool operator==(const OmbraxConfig&) const = default;
};

// One key of the file, in the order the writer writes them. Each also names the control
// that shows it in the dialog, so the dialog's data exchange follows the same table.
enum class KeyKind { Text, Number, Flag, Choice, Positions };
struct ConfigKey {
    const char* key;
    KeyKind kind;
    int low = 0; // range of a number, flag or choice
    int high = 0;
    int control = 0;             // edit, combo box or check box; the first box of the positions
    const int* radios = nullptr; // a choice's radio buttons, value 0 first (high + 1 of them)
    int* (*number)(OmbraxConfig&) = nullptr;
    std::string* (*text)(OmbraxConfig&) = nullptr;
};
const std::vector<ConfigKey>& OmbraxConfigKeys();
constexpr size_t kOmbraxConfigKeyCount = 35;
constexpr int kFirstPositionControl = 1480;

// The file's bytes: "[OMBRAX-CFG]" and one "Key=value" line per key, each ended by CR LF.
// A text is written up to its first line break or zero byte (a value is one line).
std::string OmbraxConfigText(OmbraxConfig config);

// Applies a file's lines to config. Lines end at LF (CR and LF are taken off their end);
// a line sets the key it begins with ("Key="), the value being the rest of the line up to
// a zero byte. Numbers are the leading decimal number of their value (0 when there is
// none); a value outside its key's range gives the key's default. "CardPosition" is split
// on commas, entries that are missing being 0. Other lines, and keys the text lacks,
// change nothing.
void ApplyOmbraxConfigText(const std::string& bytes, OmbraxConfig& config);

enum class ConfigRead { Read, Missing, Unreadable };
// Longest file taken as a configuration; anything larger is no configuration of ours.
constexpr size_t kMaxConfigFileSize = 1 << 20;
// Reads the file into config; config is changed only when the whole file was read.
ConfigRead ReadOmbraxConfigFile(const std::string& path, OmbraxConfig& config);
// Writes the file through a temporary file renamed over the old one; false (and the old
// file as it was) when it cannot be written, also when the old file is read-only.
bool WriteOmbraxConfigFile(const std::string& path, const OmbraxConfig& config);
