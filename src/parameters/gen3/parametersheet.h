#pragma once
#include "editormodel.h"

#include <optional>
#include <string>
#include <vector>

// The parameter sheet of an editor: a text file of the board's identity and every
// parameter its module uses, code page 1252, lines ended by CR LF. Written only.

extern const char* const g_BoolText[2]; // "FALSE", "TRUE"

// Longest line of a sheet, CR LF included; longer texts are cut.
constexpr size_t kMaxSheetLine = 259;

// The whole sheet as it goes into the file.
std::string ParameterSheetText(const ParameterEditorModel& model);
// "%s%s %u": module name, the editor's mark, the serial number (the dialog adds ".TXT").
std::string DefaultSheetName(const ParameterEditorModel& model);
// "%s %u.bmp": module name and serial number.
std::string SnapshotFileName(const ParameterEditorModel& model);

// The save dialog's questions, answered by the window system or by tests.
struct SaveFileQuestion {
    std::string title;         // "Select a directory"
    std::string filterName;    // "ASCII-File (*.TXT)"
    std::string pattern;       // "*.TXT"
    std::string defaultSuffix; // "TXT"
    std::string defaultName;
    std::string initialDir;
};
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path (local file-system bytes), or nothing when cancelled. The chooser
    // asks before an existing file is replaced.
    virtual std::optional<std::string> saveFileName(const SaveFileQuestion& question) = 0;
};
FileChooser& fileChooser();
// nullptr restores the default, which cancels every question.
void setFileChooser(FileChooser* chooser);

// Writes bytes into path through a temporary file renamed over it; false (and the old
// file untouched) when any step fails.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

// The Save to File button: asks for the path, remembers its directory in g_LastSaveDir
// and writes the sheet. "Cannot create File: %s" when it cannot be written. True when
// the sheet was written.
bool SaveParameterFile(const ParameterEditorModel& model);
