/*
 * Decodes a unit's status line, picks its text from a table keyed by code and reporting unit
 * letter, shows it in a message box through ShowMessage and hands back a follow-up code.
 * ShowUnitStatus measures the line, reads its code and names the unit from its third character. It
 * then takes the first table row for the code whose letters include that unit, falling back on the
 * row with no letters. The row gives the format, the kind of box and the code after the box, and a
 * question box's answer may replace that code. followUp then drops the code to 0 for units whose
 * faults are not handed back to the run.
 */
#include "unitstatus.h"

#include "devicestatus.h"
#include "uiseams.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The kind of box a status row shows; None shows no box, though a row with a format still sets the
// text.
enum class Box { None, Exclamation, YesNoCancel, RetryCancel };

struct UnitStatusRow {
    uint32_t code;
    const char* units;  // the unit letters of the row; empty: every other unit
    const char* format; // code, unit name; nullptr: no text
    Box box;
    // A 0 here hands back 0 whatever the unit, as for a filled card reject box; for the question
    // boxes the answer overrides this value.
    uint32_t codeThen; // after an exclamation box or none; the questions decide their own
};

// Rows of a code with named units come before the row for every other unit.
// clang-format off
constexpr UnitStatusRow kUnitStatusTexts[] = {
    {0, "", "%02d - okay", Box::None, 0},
    {1, "", "%02d - sheet received from printer", Box::None, 0},
    {10, "F", "%02d - %s: init error at entrance", Box::Exclamation, 10},
    {10, "E", "%02d - %s: folded sheet does not arrive in input sensor", Box::Exclamation, 10},
    {10, "", "%02d - %s: card jam at entrance", Box::Exclamation, 10},
    {11, "F", "%02d - %s: sheet does not arrive in entrance", Box::Exclamation, 11},
    {11, "X", "%02d - %s: folded sheet does not arrive in entrance", Box::Exclamation, 11},
    {11, "", "%02d - %s: card jam at plugging station", Box::Exclamation, 11},
    {12, "F", "%02d - %s: sheet jams / remains in entrance sensor", Box::Exclamation, 12},
    {12, "X", "%02d - %s: folded sheet remains in entrance", Box::Exclamation, 12},
    {12, "", "%02d - %s: card reject box is filled", Box::Exclamation, 0},
    {13, "F", "%02d - %s: sheet does not arrive fold1 bedstop sensor", Box::Exclamation, 13},
    {13, "X", "%02d - %s: folded sheet does not arrive in exit sensor", Box::Exclamation, 13},
    {13, "", "%02d - %s: card missing at plugging station", Box::Exclamation, 13},
    {14, "X", "%02d - %s: folded sheet remains in exit sensor", Box::Exclamation, 14},
    {14, "", "%02d - %s: card(s) not well-plugged", Box::Exclamation, 14},
    {15, "F", "%02d - %s: sheet jamming / remains at fold1 bedstop sensor", Box::Exclamation, 15},
    {15, "X", "%02d - %s: entrance belt does not arrive init position", Box::Exclamation, 15},
    {15, "", "%02d - %s: card jam at reject box", Box::Exclamation, 15},
    {16, "F", "%02d - %s: sheet does not arrive fold2 bedstop sensor", Box::Exclamation, 16},
    {16, "X", "%02d - %s: entrance belt cannot leave init position", Box::Exclamation, 16},
    {16, "", "%02d - %s: card belt init error", Box::Exclamation, 16},
    {17, "F", "%02d - %s: sheet jamming / remains at fold2 bedstop sensor", Box::Exclamation, 17},
    {17, "", "%02d - %s: error in paper command", Box::Exclamation, 17},
    {18, "O", "%02d - %s: card plugging check failed", Box::Exclamation, 18},
    {18, "", "%02d - %s: card check failure in output transport - Continue (Yes), Reject (No) or Cancel", Box::YesNoCancel, 18},
    {19, "", "%02d - %s: unexpected card reject", Box::Exclamation, 19},
    {20, "F", "%02d - %s: init error of folder middle plate", Box::Exclamation, 20},
    {20, "O", "%02d - %s: sheet jamming in entrance area", Box::Exclamation, 20},
    {20, "", "%02d - %s: paper jam at entrance", Box::Exclamation, 20},
    {21, "E", "%02d - %s: sheet transport belt does not arrive at init sensor", Box::Exclamation, 21},
    {21, "O", "%02d - %s: sheet jamming in cemtre", Box::Exclamation, 21},
    {21, "", "%02d - %s: paper jam in modul", Box::Exclamation, 21},
    {22, "E", "%02d - %s: sheet transport belt remains in init sensor", Box::Exclamation, 22},
    {22, "F", "%02d - %s: sheet does not arrive fold2 bedstop sensor", Box::Exclamation, 22},
    {22, "O", "%02d - %s: sheet jamming in exit area", Box::Exclamation, 22},
    {22, "", "%02d - %s: paper jam at exit", Box::Exclamation, 22},
    {23, "E", "%02d - %s: enveloped sheet does not arrive envelope release position", Box::Exclamation, 23},
    {23, "F", "%02d - %s: sheet lifter does not move up (does not leave init sensor)", Box::Exclamation, 23},
    {23, "", "%02d - %s: paper jam at printer side", Box::Exclamation, 23},
    {24, "E", "%02d - %s: folded sheet remains in input sensor", Box::Exclamation, 24},
    {24, "F", "%02d - %s: sheet lifter does not move down (does not reach init sensor)", Box::Exclamation, 24},
    {24, "O", "%02d - %s: sheet jamming in reject sensor or unexpected reject", Box::Exclamation, 24},
    {24, "", "%02d - %s: paper jam at reject box", Box::Exclamation, 24},
    {25, "E", "%02d - %s: enveloped sheet does not arrive at exit", Box::Exclamation, 25},
    {25, "F", "%02d - %s: fold plate 1 remains in init sensor", Box::Exclamation, 25},
    {25, "", "%02d - %s: paper jam in output modul", Box::Exclamation, 0},
    {26, "F", "%02d - %s: fold plate 1 does not arrive init sensor", Box::Exclamation, 26},
    {26, "", nullptr, Box::None, 26},
    {27, "", "%02d - %s: paper jam paper buffer", Box::Exclamation, 27},
    {28, "", "%02d - %s: paper jam paper buffer", Box::Exclamation, 28},
    {29, "", nullptr, Box::None, 29},
    {30, "F", "%02d - %s: init error at exit", Box::Exclamation, 30},
    {30, "", "%02d - %s: pre-warning label unit 1 - short supply of labels", Box::Exclamation, 0},
    {31, "F", "%02d - %s: sheet does not arrive exit sensor", Box::Exclamation, 31},
    {31, "", "%02d - %s: pre-warning label unit 2 - short supply of labels", Box::Exclamation, 0},
    {32, "F", "%02d - %s: sheet jamming / remains in exit sensor", Box::Exclamation, 32},
    {32, "", "%02d - %s: no labels unit 1", Box::Exclamation, 32},
    {33, "F", "%02d - %s: fold plate 2 remains in init sensor", Box::Exclamation, 33},
    {33, "", "%02d - %s: no labels unit 2", Box::Exclamation, 33},
    {34, "F", "%02d - %s: fold plate 2 does not arrive init sensor", Box::Exclamation, 34},
    {34, "", nullptr, Box::None, 34},
    {35, "", "%02d - %s: no gap detected at label sensor 2", Box::Exclamation, 35},
    {36, "", "%02d - %s: no next label at sensor 1", Box::Exclamation, 36},
    {37, "", "%02d - %s: no next label at sensor 2", Box::Exclamation, 37},
    {38, "", "%02d - %s: labeler not in down position", Box::Exclamation, 38},
    {39, "", "%02d - %s: card jam label station", Box::Exclamation, 39},
    {40, "", "%02d - %s: barcode scanner not ready or installed", Box::Exclamation, 40},
    {41, "", "%02d - %s: barcode comparism error", Box::Exclamation, 41},
    {42, "", "%02d - %s: barcode not readable", Box::Exclamation, 42},
    {43, "", "%02d - %s: error in barcode reader settings", Box::Exclamation, 43},
    {50, "", "%02d - %s: No Sheets in Sheet Feeder", Box::RetryCancel, 50},
    {51, "", "%02d - %s: Cannot Separate Sheet", Box::RetryCancel, 51},
    {52, "", "%02d - %s: double sheet inserted", Box::Exclamation, 52},
    {53, "", "%02d - %s: Sheet Feeder cannot be startet", Box::RetryCancel, 53},
    {54, "", "%02d - %s: Sheet lost at Sheet Feeder", Box::RetryCancel, 54},
    {60, "", "%02d - %s: Cover open", Box::RetryCancel, 60},
    {61, "", "%02d - %s: Cover closed again", Box::RetryCancel, 61},
    {62, "", "%02d - %s: printer removed", Box::RetryCancel, 62},
    {63, "", "%02d - %s: printer attached again", Box::RetryCancel, 63},
    {64, "", "%02d - %s: next device not ready", Box::Exclamation, 0},
    {65, "", nullptr, Box::None, 0},
    {90, "", "%02d - %s: unknown / forbidden command", Box::Exclamation, 90},
    {99, "", "%02d - %s: unknown / forbidden command", Box::Exclamation, 99},
    {91, "", "%02d - %s: paper order buffer overflow", Box::Exclamation, 91},
    {92, "", "%02d - %s: card order buffer overflow", Box::Exclamation, 92},
    {94, "", "%02d - %s: wrong parameter", Box::Exclamation, 94},
};
// clang-format on

constexpr const char* kUnknownFeedback = "%02d - %s: unknown feedback %d %c";

struct UnitName {
    char letter;
    const char* name;
};
constexpr UnitName kUnitNames[] = {
    {'A', "Affixer Unit"},         {'B', "Paper Buffer Unit"}, {'E', "Enveloper"},       {'F', "Folder"},
    {'I', "Paper Entrance Unit"},  {'L', "Label Unit"},        {'O', "Paper Exit Unit"}, {'S', "Scratch-Off"},
    {'W', "Wetter / Sealer Unit"}, {'X', "Conveyor Belt"},
};

// Letters not in the table give "Unknown Unit " followed by the letter; a missing letter (0) gives
// just those words with their trailing space.
std::string unitName(char letter)
{
    for (const auto& u : kUnitNames)
        if (u.letter == letter) return u.name;
    std::string name = "Unknown Unit ";
    if (letter != 0) name.push_back(letter);
    return name;
}

const UnitStatusRow* findRow(uint32_t code, char letter)
{
    for (const auto& row : kUnitStatusTexts) {
        if (row.code != code) continue;
        const std::string_view units(row.units);
        if (units.empty() || (letter != 0 && units.find(letter) != std::string_view::npos)) return &row;
    }
    return nullptr;
}

// Only some units report their faults back to the run.
uint32_t followUp(uint32_t code, char letter)
{
    // Status 0 stays 0 for every unit, which is also how a Retry answer's 0 passes through.
    if (code == 0) return 0;
    if (letter == 'E' || letter == 'F' || letter == 'W' || letter == 'X') return 0;
    // Unit O keeps only 26 and 29: code 22 from O (sheet jamming in exit area) hands back 0, while
    // 22 from unit I (paper jam at exit) hands back 22.
    if (letter == 'O' && code != UNITSTAT_MODULE_NOT_READY && code != 29) return 0;
    return code;
}

} // namespace

void ShowUnitStatus(uint8_t* reply, uint32_t* code, char* text, size_t textCapacity)
{
    // Nothing past the line's zero byte is part of it: bytes there are left from older
    // replies.
    size_t length = 0;
    // At most six bytes are measured, and a null reply counts as empty, so every later read or
    // write of a reply byte here is guarded by the length.
    if (reply)
        while (length < 6 && reply[length] != 0)
            ++length;
    const ReplyCode parsed = ReadReplyCode(reply);
    // A failed read is the two characters 24 with nothing after them. 24 followed by a unit letter
    // is an ordinary status and goes through the table; from unit F it gives the sheet lifter row.
    const bool timedOut = length == 2 && parsed.valid && parsed.code == 24;
    const char letter = length > 2 ? static_cast<char>(reply[2]) : 0;
    // The fifth byte is read as signed so it prints as a signed number in the unknown-feedback
    // text; both extra bytes are 0 when the line is shorter.
    const int fifth = length > 4 ? static_cast<signed char>(reply[4]) : 0;
    const char sixth = length > 5 ? static_cast<char>(reply[5]) : 0;
    // Cuts the line after its two status characters, once the letter has been saved; the caller
    // finds the zero byte there afterwards.
    if (length > 2) reply[2] = 0;
    const std::string name = unitName(letter);

    // Both outputs are optional: a null text or zero capacity skips the text, and a null code
    // skips the code. A long text is cut to textCapacity - 1 characters and its zero byte.
    auto setText = [&](const char* t) {
        if (text && textCapacity > 0) std::snprintf(text, textCapacity, "%s", t);
    };
    auto setCode = [&](uint32_t c) {
        if (code) *code = c;
    };

    char buffer[256];
    if (timedOut) {
        std::snprintf(buffer, sizeof buffer, "%02d - Timeout", 24);
        setCode(24);
        setText(buffer);
        ShowMessage(buffer, MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // No number could be read, so the line's start is shown as ReadReplyCode gives it in shown.
    // The unit rule is not applied here, so even unit E hands back 256.
    if (!parsed.valid) {
        std::snprintf(buffer, sizeof buffer, "%s - %s: unknown feedback %d %c", parsed.shown, name.c_str(),
                      fifth, sixth);
        setCode(UNITSTAT_NO_STATUS);
        setText(buffer);
        ShowMessage(buffer, MsgIcon::Error, MsgButtons::Ok);
        return;
    }

    const int value = static_cast<int>(parsed.code);
    // The raw code is handed back first, so a Cancel on the card-check question below leaves it as
    // the result.
    setCode(parsed.code);
    const UnitStatusRow* row = findRow(parsed.code, letter);
    if (!row) {
        std::snprintf(buffer, sizeof buffer, kUnknownFeedback, value, name.c_str(), fifth, sixth);
        setText(buffer);
        ShowMessage(buffer, MsgIcon::Error, MsgButtons::Ok);
        setCode(followUp(parsed.code, letter));
        return;
    }
    // Rows without a format (26, 29, 34 and 65 for units without a row of their own) leave text
    // and buffer unset. Their box is None, so the buffer is never shown.
    if (row->format) {
        std::snprintf(buffer, sizeof buffer, row->format, value, name.c_str());
        setText(buffer);
    }
    uint32_t result = row->codeThen;
    switch (row->box) {
    case Box::None:
        break;
    case Box::Exclamation:
        ShowMessage(buffer, MsgIcon::Exclamation, MsgButtons::Ok);
        break;
    case Box::YesNoCancel:
        // The YesNoCancel row is reached only by units other than O, which has its own row for 18.
        // From unit I, No hands back 118 and Yes 18; from units E, F, W or X either becomes 0.
        switch (ShowMessage(buffer, MsgIcon::Exclamation, MsgButtons::YesNoCancel)) {
        case MsgResult::Cancel:
            return; // the run stops on the card check, whatever the unit
        case MsgResult::No:
            result = UNITSTAT_CARD_CHECK_REJECT;
            break;
        default:
            result = UNITSTAT_CARD_CHECK;
            break;
        }
        break;
    case Box::RetryCancel:
        // Retry, or any answer but Cancel, hands back 0. Cancel keeps the row's code, such as 50
        // for an empty sheet feeder, which then passes through the unit rule.
        if (ShowMessage(buffer, MsgIcon::Question, MsgButtons::RetryCancel) != MsgResult::Cancel) result = 0;
        break;
    }
    setCode(followUp(result, letter));
}
