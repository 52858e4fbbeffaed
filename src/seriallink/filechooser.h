#pragma once
#include <optional>
#include <string>

// The file dialogs of every tool: an open or a save question, answered by the window
// system (installed at start-up) or by tests. Texts are code page 1252 bytes; names,
// folders and the chosen path are local file-system bytes.
struct FileQuestion {
    std::string title;         // "Select a directory"
    std::string filterName;    // "ASCII-File (*.TXT)": the pattern in brackets; empty: no filter
    std::string pattern;       // "*.TXT"
    std::string defaultSuffix; // "TXT", added to a name typed without one
    std::string initialName;   // the name it starts with; "*.HEX" without a filter narrows the list
    std::string initialDir;    // the folder it starts in
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's path, or nothing when cancelled. Open takes an existing file only.
    virtual std::optional<std::string> openFileName(const FileQuestion& question) = 0;
    // Asks before an existing file is replaced.
    virtual std::optional<std::string> saveFileName(const FileQuestion& question) = 0;
};
FileChooser& fileChooser();
// nullptr restores the default, which cancels every question.
void setFileChooser(FileChooser* chooser);
