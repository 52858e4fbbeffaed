#pragma once
#include "editormodel.h"

#include <string>

// The parameter sheet of an editor: a text file of the board's identity and every
// parameter its module uses, code page 1252, lines ended by CR LF. Written only.

extern const char* const g_BoolText[2]; // "FALSE", "TRUE"

// Longest line of a sheet, CR LF included; longer texts are cut.
constexpr size_t kMaxSheetLine = 259;

// The whole sheet as it goes into the file.
std::string ParameterSheetText(const ParameterEditorModel& model);
// "%s%s %u": module name, the editor's mark, the serial number (the dialog adds ".TXT"), or
// the editor's fixed name and the serial number.
std::string DefaultSheetName(const ParameterEditorModel& model);
// "%s %u.bmp": module name and serial number.
std::string SnapshotFileName(const ParameterEditorModel& model);

// The Save to File button: asks for the path (through the file-chooser seam), remembers
// its directory in g_LastSaveDir and writes the sheet through a replacing write. "Cannot
// create File: %s" when it cannot be written. True when the sheet was written.
bool SaveParameterFile(const ParameterEditorModel& model);
