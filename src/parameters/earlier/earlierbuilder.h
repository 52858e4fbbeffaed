#pragma once
#include "editordescription.h"

#include <string>
#include <vector>

// The pieces the earlier controllers' descriptions have in common: the identity and
// command row of a dialog of any width, the stepper motor group of three speeds, and the
// E2 flag and E3 speed registers with the sheet's speed section.

// A description with its class, template and caption; the window title becomes
// "Parameter %s" unless the editor gives other title rules.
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
