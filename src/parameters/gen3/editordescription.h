#pragma once
#include "moduletypes.h"
#include "parametercodecs.h"

#include <cstdint>
#include <optional>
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
    ComboBox, // drop-down list of fixed entries; its field is a Choice (the entry's index)
};

// Position and size in dialog units (the template's own measure).
struct ControlDesc {
    int id = 0; // 0: a fixed text nobody refers to
    ControlKind kind = ControlKind::Label;
    std::string text; // template text (cp1252)
    int x = 0, y = 0, w = 0, h = 0;
    bool startsDisabled = false;      // disabled in the template
    bool startsHidden = false;        // hidden in the template (a key entry may show it)
    std::vector<std::string> entries; // ComboBox: the list, in index order
};

// --- Fields -----------------------------------------------------------------------------

enum class FieldKind : uint8_t {
    Text,     // release text
    Unsigned, // 32-bit, exchanged as an unsigned decimal ("Enter a positive integer.")
    Signed,   // 32-bit, exchanged as a signed decimal ("Enter an integer.")
    Flag,     // check box, 0 or 1
    Choice,   // radio group or combo box: index of the selected button or entry, -1 while none is
};

// How a value edit is coloured by its value.
enum class Colouring : uint8_t {
    Framework,           // never coloured
    ByValue,             // 0: white on red (enabled) / white on silver (disabled)
    ByValueWhenDisabled, // framework colours while enabled, by value while disabled
    AnalogueValue,       // by value while enabled; disabled: 0 white on silver, else black on light grey
    ZeroWhileEnabled,    // enabled: only a 0 is coloured (white on red); disabled: by value
};

// The limits the data exchange holds a number to ("Enter an integer between %1 and %2.").
struct ValueRange {
    int64_t min = 0, max = 0;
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
    std::optional<ValueRange> range;
    // A value the board reports and the technician cannot change (scan values): never taken
    // from the controls, carried by no register.
    bool readOnly = false;
};

// --- Registers --------------------------------------------------------------------------

// The two pages of a generation-3 board.
enum class Page : uint8_t {
    Integer,   // "FC": ReqParameterBlock
    FlagSpeed, // "FB": ReqParameterBlock2
};

enum class RegisterKind : uint8_t {
    Decimal,          // fields[0] = high * 256 + low (a Signed field: 16 bits signed); DecimalSetCommand
    OffsetChoice,     // fields[0] offset in bits 0-13, fields[1] choice 0-3 in bits 14-15; DecimalSetCommand
    ByteHalves,       // fields[0] low byte, fields[1] high byte; DecimalSetCommand of high * 256 + low
    BytePair,         // packed bytes (slots below); BytePairSetCommand
    SerialNumber,     // the board's serial number (replaces the "F9" reading); no Set
    StepperSpeedPair, // fields[0..2]: speeds 1-3 (StepperSpeedPair); BytePairSetCommand
};

// How a Decimal register goes on the wire.
enum class WireForm : uint8_t {
    Decimal5,  // DecimalSetCommand, "E0%05d"
    RawWord,   // the value's high and low byte, "E0%c%c"
    TwoDigits, // ShortSetCommand "E7%02d"; read back as two digits
    OneDigit,  // ShortSetCommand "F5%01d" (a choice); read back as the word
};

// A wire form that holds while g_ModuleType is `type`.
struct ModuleForm {
    ModuleType type = kModuleUnknown;
    WireForm form = WireForm::Decimal5;
    bool zeroSentAsOne = false; // a 0 goes out (and shows) as 1
    bool addressed = true;      // preceded by the module address on a shared line
};

enum class SlotKind : uint8_t {
    Flag,   // one bit, set when the field is exactly 1; all flags of a register clear before a read
    Speed,  // SpeedByte: bits 0-4, 0 sent as 1, above 31 refused
    Choice, // radio index in `width` bits at `shift`; refused while nothing is selected
    Value,  // a number in `width` bits at `shift`; refused beyond them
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
    // Decimal: the forms some modules take instead of DecimalSetCommand.
    std::vector<ModuleForm> moduleForms;
    // StepperSpeedPair
    LineFeedRule lineFeed = LineFeedRule::ByThirdSpeed;
    bool thirdSpeedZeroSentAsOne = false; // speed 3 of 0 goes out as 1 like speeds 1 and 2
    // Decimal: the form it takes unless a module form applies.
    WireForm form = WireForm::Decimal5;
    // Decimal: the bits of the record's word that carry the value.
    uint16_t readMask = 0xFFFF;
    // BytePair: the first command byte comes back as the record's high byte.
    bool firstIsHigh = false;
    // Decimal: a choice the firmware numbers one lower while its minor version
    // (g_ChannelFirmwareVersion) is below this (0: never); shown as the technician's index.
    int lowerBelowMinor = 0;
};

// --- Buttons that are neither Set nor Get ----------------------------------------------

enum class ActionKind : uint8_t {
    Scan,    // ScanAdcValue: "F0<channel>" into `field`
    Unlock,  // ReqUnlock, then the button hides itself
    Nothing, // a button without an action
    // `request` (a measurement, four bytes with the zero byte), 500 ms, then the scan values
    // ("FB") into the editor's scan fields: `field` alone, or both while it is -1.
    MeasureScanValues,
};

// Optional buttons: disabled and hidden until the module's key entry shows them.
struct ActionButtonDesc {
    int control = 0;
    ActionKind kind = ActionKind::Nothing;
    int channel = 0;
    int field = -1;
    std::string request;  // MeasureScanValues
    bool optional = true; // hidden until a key entry shows it; else always there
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

// When a refinement of an entry applies: the release text contains one of `anyOf` (none
// given: any text) and, with `after`, the release date is later than it (a text without a
// date never is).
struct KeyCondition {
    std::vector<std::string> anyOf;
    std::optional<ReleaseDate> after;
};

// What an entry's refinement changes.
struct EntryChanges {
    std::vector<CaptionDesc> captions;
    std::vector<int> enable;  // controls enabled
    std::vector<int> disable; // controls disabled (a speed the module lacks)
    bool thirdSpeed = false;  // the module has a third stepper speed: its edit is enabled
    int extendedRead = -1;    // the extended-read level it sets (-1: unchanged)
};
struct Refinement {
    KeyCondition when;
    EntryChanges then;
    EntryChanges otherwise;
};

struct ModuleEntry {
    std::string key;
    std::string subKey; // empty: none
    ModuleType type = kModuleUnknown;
    std::vector<CaptionDesc> captions;
    std::vector<int> enable; // further controls enabled without a caption of their own
    std::vector<int> show;   // optional buttons enabled and shown
    std::vector<int> disable;
    bool thirdSpeed = false;
    // Applied in order after the entry's own changes; a later caption replaces an earlier.
    std::vector<Refinement> refinements;
};

enum class NoKeyRule : uint8_t {
    KeepRfu,        // everything stays "rfu" and disabled; g_ModuleType is not written
    EnableAll,      // module type 46, every control of the "rfu" step enabled again
    UnknownKeepRfu, // module type 46; everything stays "rfu" and disabled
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
    ThirdSpeed,  // as Speed, with `fallbackField` while the module has no third speed
    // Rows of fixed text (`prefix`), never skipped:
    FixedValue, // "<prefix> = %d"
    FixedEntry, // "<prefix> = " and the text of the selected entry of the field's combo box
    FixedFlag,  // "<prefix> = TRUE" / "FALSE"
};

struct SheetRow {
    RowKind kind = RowKind::Value;
    int caption = 0; // control whose text labels the row (and decides "rfu")
    int field = -1;
    int choiceField = -1;           // ChoiceValue, ChoiceLine
    std::string prefix;             // ChoiceValue: "contact: "
    std::vector<std::string> texts; // ChoiceLine
    int fallbackField = -1;         // ThirdSpeed
};

struct SheetSection {
    std::string heading; // empty: no heading line
    std::vector<SheetRow> rows;
};

// --- The editor ---------------------------------------------------------------------

// The start-up's exchanges and steps in their order. Modules is the "rfu" step, the key
// table (with the extended read it asks for) and the window title; without it in the
// list it follows the others.
// Block reads the parameter blocks at that point (else they follow the steps); ScanValues
// reads "FB" into the scan fields; CardCounter reads "FE".
enum class IdentityStep : uint8_t { SerialNumber, Counter, Release, Modules, Block, ScanValues, CardCounter };

// How an editor addresses its board on a shared line (g_BusMode).
enum class Addressing : uint8_t {
    AcOrAd,   // "AC%u" or "AD%u" as g_BusPrefixAC says: in front of reads, before sets
    AdOnly,   // "AD%u" whatever g_BusPrefixAC says
    SetsOnly, // reads go out plain; sets get "AD%u" before them
    None,     // never addressed
};

// How the global counter is asked for on a shared line.
enum class CounterForm : uint8_t {
    NibblesOnSharedLine,        // "FA1", 11 bytes of nibble pairs
    NibblesOrPlainOnSharedLine, // the same; a plain 7-byte reply is taken as it is
    PlainOnSharedLine,          // "FA", 7 plain bytes
};

// When the counter is read: always, or only for a release date after `after` or a module
// type in `alwaysFor`; otherwise it is 0 and nothing is sent.
struct CounterRule {
    std::optional<ReleaseDate> after;
    std::vector<ModuleType> alwaysFor;
};

// A parameter page and its request on a plain and on a shared line (where the board
// answers in nibble groups).
struct BlockRequest {
    Page page = Page::Integer;
    std::string plain;
    std::string shared;
};

// A value the board reports on its own ("F4", four nibble characters), read after the
// key table and after each Get while the module's extended-read level is 1.
struct ExtendedValueDesc {
    int field = -1; // -1: none
    std::string request = "F4";
    bool zeroShownAsOne = true;
};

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
    std::vector<TitleRule> titleRules; // first match sets the window title ("%s": the module name)

    std::vector<ControlDesc> controls;
    std::vector<FieldDesc> fields;
    int releaseField = -1, counterField = -1, serialField = -1;
    std::vector<int> exchangeOrder; // fields in data-exchange order

    std::vector<IdentityStep> identity{IdentityStep::SerialNumber, IdentityStep::Counter,
                                       IdentityStep::Release};
    Addressing addressing = Addressing::AcOrAd;
    CounterForm counterForm = CounterForm::NibblesOnSharedLine;
    CounterRule counterRule;
    std::optional<DateForm> dateForm; // where the release date stands, for the date rules
    std::vector<BlockRequest> blocks{{Page::Integer, "FC", "FC1"}, {Page::FlagSpeed, "FB", "FB1"}};
    ExtendedValueDesc extendedValue;
    // The module's third stepper speed is kept in g_ThirdSpeedPresent (0 at start-up, set by
    // its key entry); speed 3 of a StepperSpeedPair reads as 0 without it.
    bool keepsThirdSpeed = false;
    // A Set takes and checks only the fields of its own register; others stay as they were.
    bool setTakesOwnFields = false;
    std::vector<RegisterDesc> registers;
    std::vector<ActionButtonDesc> actions;
    int getButton = 0, saveButton = 0, printButton = 0, okButton = 1;

    KeyTable keys;
    // Controls the "rfu" step leaves as the template has them.
    std::vector<int> rfuKeeps;

    std::vector<SheetMark> sheetMarks; // first match is the mark of the default sheet name
    std::vector<SheetSection> sheet;

    // Editors of one machine with their own command set:
    // - no module step: no "rfu" step, g_ModuleType untouched; the first key entry found
    //   only changes captions and shows controls;
    bool fixedCaptions = false;
    // - what Get reads (empty: the blocks);
    std::vector<IdentityStep> getSteps;
    // - reply lengths of "F9" and "FE" (0: up to the zero byte);
    uint32_t serialReplyLength = 0, cardCounterReplyLength = 0;
    // - the "FB" scan values: reply byte 4 (foil) and byte 3 (foil and label);
    int scanFoilField = -1, scanLabelField = -1;
    // - the sheet's own first line, "Card counter = %d" always, and the fixed name of the
    //   sheet and the snapshot ("<name> <serial>").
    std::string sheetTitle;
    bool sheetCardCounter = false;
    std::string fixedName;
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
