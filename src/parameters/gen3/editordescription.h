#pragma once
#include "moduletypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A parameter editor described as data: its controls, the fields they show, the registers
// that carry the fields, its module key table and the rows of its parameter sheet. One
// engine (ParameterEditorModel) and one dialog (ParameterEditorDialog) serve every
// description. Control ids are the ids the dialogs are known by; the dialog names each
// widget "id<control id>".

// --- Controls -------------------------------------------------------------------------

enum class ControlKind : uint8_t {
    Label,        // static text (a field's caption or fixed text)
    Edit,         // value edit
    ReadOnlyEdit, // identity edits
    Button,
    DefaultButton, // OK
    CheckBox,
    Radio,
    GroupBox,
};

// Position and size in dialog units (the template's own measure).
struct ControlDesc {
    int id = 0; // 0: a fixed text nobody refers to
    ControlKind kind = ControlKind::Label;
    std::string text; // template text (cp1252)
    int x = 0, y = 0, w = 0, h = 0;
};

// --- Fields -----------------------------------------------------------------------------

enum class FieldKind : uint8_t {
    Text,     // release text
    Unsigned, // 32-bit, exchanged as an unsigned decimal ("Enter a positive integer.")
    Signed,   // 32-bit, exchanged as a signed decimal ("Enter an integer.")
    Flag,     // check box, 0 or 1
    Choice,   // radio group: index of the selected button, -1 while none is
};

// How a value edit is coloured by its value.
enum class Colouring : uint8_t {
    Framework,           // never coloured
    ByValue,             // 0: white on red (enabled) / white on silver (disabled)
    ByValueWhenDisabled, // framework colours while enabled, by value while disabled
    AnalogueValue,       // by value while enabled; disabled: 0 white on silver, else black on light grey
};

struct FieldDesc {
    std::string name; // the template's caption: names the field in messages
    FieldKind kind = FieldKind::Unsigned;
    int64_t start = 1;
    int control = 0;   // edit or check box (0 for a radio group)
    int caption = 0;   // control whose text captions the field (a check box captions itself)
    int setButton = 0; // Set button enabled together with the field (0: none)
    Colouring colouring = Colouring::Framework;
    bool digitsOnly = true;  // the edit takes digits only
    std::vector<int> radios; // Choice: the radio buttons in index order
};

// --- Registers --------------------------------------------------------------------------

// The two pages of a generation-3 board.
enum class Page : uint8_t {
    Integer,   // "FC": ReqParameterBlock
    FlagSpeed, // "FB": ReqParameterBlock2
};

enum class RegisterKind : uint8_t {
    Decimal,      // fields[0] = high * 256 + low; DecimalSetCommand
    OffsetChoice, // fields[0] offset in bits 0-13, fields[1] choice 0-3 in bits 14-15; DecimalSetCommand
    ByteHalves,   // fields[0] low byte, fields[1] high byte; DecimalSetCommand of high * 256 + low
    BytePair,     // packed bytes (slots below); BytePairSetCommand
    SerialNumber, // the board's serial number (replaces the "F9" reading); no Set
};

enum class SlotKind : uint8_t {
    Flag,   // one bit, set when the field is exactly 1; all flags of a register clear before a read
    Speed,  // SpeedByte: bits 0-4, 0 sent as 1, above 31 refused
    Choice, // radio index in `width` bits at `shift`; refused while nothing is selected
};

struct ByteSlot {
    int field = -1;
    uint8_t shift = 0;
    uint8_t width = 1;
    SlotKind kind = SlotKind::Flag;
};

struct RegisterDesc {
    uint8_t id = 0; // record id, e.g. 0xE3; its name on the wire is "E3"
    Page page = Page::Integer;
    RegisterKind kind = RegisterKind::Decimal;
    std::vector<int> fields;             // Decimal, OffsetChoice, ByteHalves
    std::vector<ByteSlot> first, second; // BytePair: first command byte = record low byte
    std::vector<int> setButtons;         // buttons that write this register
    uint32_t maxValue = 65535;           // Decimal: largest value the register keeps
    bool zeroReadAsOne = false;          // Decimal, OffsetChoice (offset): a received 0 shows as 1
    // ByteHalves
    uint8_t halfMask = 0xFF;    // bits of each byte taken on reading; also each half's limit
    bool lowAtLeastOne = false; // a half of 0 is sent (and shown) as 1
    bool highAtLeastOne = false;
    uint32_t highWhenBothZero = 0; // both halves 0: the high half becomes this (0: unchanged)
};

// --- Buttons that are neither Set nor Get ----------------------------------------------

enum class ActionKind : uint8_t {
    Scan,    // ScanAdcValue: "F0<channel>" into `field`
    Unlock,  // ReqUnlock, then the button hides itself
    Nothing, // a button without an action
};

// Optional buttons: disabled and hidden until the module's key entry shows them.
struct ActionButtonDesc {
    int control = 0;
    ActionKind kind = ActionKind::Nothing;
    int channel = 0;
    int field = -1;
};

// --- Module key table -------------------------------------------------------------------

constexpr bool kEnable = true;
constexpr bool kCaptionOnly = false;
constexpr bool kSubKey = true;

// A caption a module gives: the control's new text, and (enable) its fields with their
// Set buttons enabled.
struct CaptionDesc {
    int control = 0;
    std::string text;
    bool enable = kEnable;
    bool subKey = false; // applied only when the entry's sub-key occurs as well
};

struct ModuleEntry {
    std::string key;
    std::string subKey; // empty: none
    ModuleType type = kModuleUnknown;
    std::vector<CaptionDesc> captions;
    std::vector<int> enable; // further controls enabled without a caption of their own
    std::vector<int> show;   // optional buttons enabled and shown
};

enum class NoKeyRule : uint8_t {
    KeepRfu,   // everything stays "rfu" and disabled; g_ModuleType is not written
    EnableAll, // module type 46, every control of the "rfu" step enabled again
};

struct KeyTable {
    std::vector<ModuleEntry> entries; // searched in this order
    NoKeyRule noKey = NoKeyRule::KeepRfu;
    std::vector<CaptionDesc> noKeyCaptions; // captions given when no key occurs
};

// --- Parameter sheet --------------------------------------------------------------------

enum class RowKind : uint8_t {
    Value,       // "%s = %d": caption, field
    Speed,       // "%s (in 100 Hz) = %d"
    Flag,        // "%s = %s": check box text, "TRUE"/"FALSE"
    ChoiceValue, // prefix + "%s = %d": the selected radio's caption, field; skipped when `caption` reads
                 // "rfu"
    ChoiceLine,  // texts[choice] (texts[0] for no choice or one out of range); never skipped
};

struct SheetRow {
    RowKind kind = RowKind::Value;
    int caption = 0; // control whose text labels the row (and decides "rfu")
    int field = -1;
    int choiceField = -1;           // ChoiceValue, ChoiceLine
    std::string prefix;             // ChoiceValue: "contact: "
    std::vector<std::string> texts; // ChoiceLine
};

struct SheetSection {
    std::string heading;
    std::vector<SheetRow> rows;
};

// --- The editor ---------------------------------------------------------------------

enum class IdentityStep : uint8_t { SerialNumber, Counter, Release };

struct TitleRule {
    std::string key; // the release text contains it
    std::string title;
};

struct SheetMark {
    std::string key; // the release text contains it
    std::string mark;
};

struct EditorDescription {
    std::string className; // e.g. "CParGlobalV3Dlg"
    int templateId = 0;
    std::string title;                 // the template's caption
    int width = 0, height = 0;         // dialog units
    std::vector<TitleRule> titleRules; // first match sets the window title at start-up

    std::vector<ControlDesc> controls;
    std::vector<FieldDesc> fields;
    int releaseField = -1, counterField = -1, serialField = -1;
    std::vector<int> exchangeOrder; // fields in data-exchange order

    std::vector<IdentityStep> identity{IdentityStep::SerialNumber, IdentityStep::Counter,
                                       IdentityStep::Release};
    std::vector<RegisterDesc> registers;
    std::vector<ActionButtonDesc> actions;
    int getButton = 0, saveButton = 0, printButton = 0, okButton = 1;

    KeyTable keys;

    std::vector<SheetMark> sheetMarks; // first match is the mark of the default sheet name
    std::vector<SheetSection> sheet;
};

// The sheet's three fixed headings.
extern const char* const kSheetIntegerHeading;
extern const char* const kSheetSpeedHeading;
extern const char* const kSheetFlagHeading;

// Lookups over a description (-1 / nullptr when absent).
const ControlDesc* FindControl(const EditorDescription& d, int id);
int FindRegisterBySetButton(const EditorDescription& d, int button);
int FindRegister(const EditorDescription& d, Page page, uint8_t id);
const ActionButtonDesc* FindAction(const EditorDescription& d, int button);
