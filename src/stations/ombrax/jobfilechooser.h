#pragma once
#include "ombraxmodel.h"

#include <optional>
#include <string>

class QWidget;

// The open and save dialogs of the line's job files, answered by the window system or by
// tests. Paths are local file-system bytes; nothing when the technician cancels.
class JobFileChooser {
public:
    virtual ~JobFileChooser() = default;
    virtual std::optional<std::string> openFileName(QWidget* parent, const JobFileQuestion& question) = 0;
    // Asks before an existing file is replaced.
    virtual std::optional<std::string> saveFileName(QWidget* parent, const JobFileQuestion& question) = 0;
};
JobFileChooser& jobFileChooser();
void setJobFileChooser(JobFileChooser* chooser); // nullptr restores the window system's dialogs

// Makes the folder and every missing folder above it; "Cannot create Directory: %s" and
// false when that fails.
bool EnsureDirectoryPath(const std::string& path);
