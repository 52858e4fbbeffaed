#pragma once
#include "sensorconfig.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lamp positions 1 to 36: five columns of eight (the fifth has four, the push buttons
// of later boards). How each lamp shows its input (its type) and the label beside it
// come from the module the board names in its identity.
constexpr int kSensorPositions = 36;
constexpr int kSensorTypeSlots = 40;
constexpr uint8_t kLampNone = 0;   // input without function: silver / grey
constexpr uint8_t kLampPlain = 1;  // yellow / black
constexpr uint8_t kLampSignal = 2; // green / red
constexpr uint8_t kLampButton = 3; // positions 33 to 36: the button's colour / black

// One caption row as the tables write it: the key looked for in the identity, the
// module type it sets, the 36 lamp types ("-" none, "y" plain, "g" signal, "p" push
// button), the labels, and what each E2 flag changes when it is set.
struct CaptionLabel {
    int position;
    std::string text;
};
struct CaptionTypeChange {
    int position;
    char type;
};
struct CaptionFlagRule {
    int flag;
    std::vector<CaptionLabel> labels;
    std::vector<CaptionTypeChange> types;
};
struct CaptionRow {
    int order = 0;
    std::string key;     // empty: the row for an identity without any key
    std::string refines; // set: looked for only after this key was found
    int moduleType = -1; // -1: g_ModuleType keeps its value
    std::string moduleName;
    std::string types; // 36 characters
    std::vector<CaptionLabel> labels;
    std::vector<CaptionFlagRule> flagRules;
};
struct CaptionTable {
    std::vector<CaptionRow> rows;
    std::vector<std::string> errors; // rows the reader could not take (a test keeps this empty)
};

// The table of boards after generation 3, and the one of generation-3 boards.
const CaptionTable& SensorCaptionTable(bool laterGeneration);
// Labels of positions 9 to 36 on later boards before their row is applied.
const std::vector<CaptionLabel>& SensorLaterDefaults();
// Labels of positions 9 to 12 on generation-3 boards before their row is applied.
const std::vector<CaptionLabel>& SensorGeneration3Signals();
// The label a position has when the dialog opens.
std::string SensorTemplateLabel(int position);
uint8_t LampTypeFromChar(char c);

// The row for an identity: the first key in table order contained anywhere in it (then
// its refinements, in order), else the last row.
const CaptionRow& FindCaptionRow(const CaptionTable& table, std::string_view identity);

struct SensorCaptions {
    std::array<std::string, kSensorPositions> labels; // index = position - 1
    std::array<uint8_t, kSensorTypeSlots> types{};
    bool column5Visible = false;
    int moduleType = -1; // -1: keeps its value
    const CaptionRow* row = nullptr;
};
// Labels and types for an identity, starting from the dialog's own labels.
SensorCaptions ApplySensorCaptions(std::string_view identity, bool laterGeneration, E2Flags flags);

// Reads rows written as "| order | key | module type | lamp types | labels |"; used for
// the built-in tables and by their tests.
CaptionTable ParseCaptionTable(std::string_view text);
bool ParseCaptionLabels(std::string_view text, std::vector<CaptionLabel>* labels, std::string* error);
