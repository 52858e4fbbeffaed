#pragma once
#include "editordescription.h"

#include <string>
#include <vector>

// The pieces the earlier controllers' descriptions have in common: the identity and
// command row of a dialog of any width, the stepper motor group of three speeds, the E2
// flag and E3 speed registers with the sheet's speed and flag sections, and the identity,
// label sensor and one-block registers of the machines with their own command sets.

// A description with its class, template, caption and size; the window keeps the caption.
EditorDescription StartFixedDescription(std::string className, int templateId, std::string caption, int width,
                                        int height);
// The same, with the window title becoming "Parameter %s" unless the editor gives other
// title rules.
EditorDescription StartEarlierDescription(std::string className, int templateId, std::string caption,
                                          int width, int height);

// "Release", "Serial No." and "Counter" with their read-only edits (the identity fields
// first, as AddIdentity makes them) and Print, Save to File, Get and OK along the top,
// fitted to the dialog's width.
void AddEarlierHeader(EditorDescription& d, int release, int serial, int counter, int print, int save, int get);

// The group "stepper motor speed (given in 100 Hz)" at (x, y): three captions with their
// edits (speed 3's disabled in the template) and the Set button beside them.
struct SpeedControls {
    int captions[3];
    int edits[3];
    int set;
};
void AddSpeedGroup(EditorDescription& d, const SpeedControls& c, const std::vector<std::string>& texts, int x,
                   int y, int width);

// E2 of the block: two flag bytes (the first command byte returns as the low byte).
RegisterDesc FlagPairRegister(std::vector<ByteSlot> first, std::vector<ByteSlot> second, int set);
// E3: the three speeds in the fields from firstSpeedField on, a line feed replaced by the
// module's third speed.
RegisterDesc SpeedPairRegister(int firstSpeedField, int set);
// The sheet's speed lines; the third carries speed 1 while the module has no third speed.
SheetSection SpeedPairSection(const int captions[3], int firstSpeedField);

// Flags 1 to 7 and 9 to 15 in check box order (there is no flag 8).
const std::vector<int>& FlagNumbers();

// --- Machines with their own command sets ---------------------------------------------

// A field's caption in the template and the read-only edit that shows it.
struct NamedEdit {
    const char* name;
    int edit;
};
// The identity fields first, under the template's own captions: release, counter (of
// counterKind) and serial number.
void AddIdentityFields(EditorDescription& d, NamedEdit release, NamedEdit counter, FieldKind counterKind,
                       NamedEdit serial);
// The label sensor's two analogue values: the board reports them, the technician never
// types them.
void AddScanFields(EditorDescription& d, NamedEdit foil, NamedEdit label);

// Where a label sensor row puts its caption, read-only value and measuring button.
struct ScanRowLayout {
    int captionX, captionWidth, editX, editWidth, buttonX;
    const char* button;
};
// One label sensor row at y: the caption, the value (disabled until the board reports it)
// and the button that measures it.
void AddScanRow(EditorDescription& d, const ScanRowLayout& at, int y, const char* caption, int edit,
                int button);
// The sheet's lines of the two analogue values.
void AddScanSheetRows(SheetSection& s, int foilField, int labelField);

// A decimal register of one field in the machine's one block ("FC"), whatever its id.
RegisterDesc BlockRegister(uint8_t id, int field, int set);
