/*
 * Keeps the process-wide file chooser behind a pointer. It starts at a chooser that cancels every
 * question, and setFileChooser swaps it.
 */
#include "filechooser.h"

namespace {

class CancellingChooser : public FileChooser {
public:
    std::optional<std::string> openFileName(const FileQuestion&) override { return std::nullopt; }
    std::optional<std::string> saveFileName(const FileQuestion&) override { return std::nullopt; }
};

CancellingChooser cancellingChooser;
FileChooser* currentChooser = &cancellingChooser;

} // namespace

FileChooser& fileChooser()
{
    return *currentChooser;
}

void setFileChooser(FileChooser* chooser)
{
    // A null chooser falls back to the cancelling one, so fileChooser always has one to return.
    currentChooser = chooser ? chooser : &cancellingChooser;
}
