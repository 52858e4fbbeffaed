/*
 * Asks for an RTF file name in the current directory and writes both panes from it. Cancelling
 * returns false. The hex pane is written first, then the character pane. The first failure shows a
 * message and stops, so the hex file may already be written when the character file fails.
 */
#include "sniffersave.h"

#include "cp1252.h"
#include "filechooser.h"
#include "filewriting.h"
#include "uiseams.h"

#include <filesystem>

namespace fs = std::filesystem;

bool SaveSnifferPanes(const PaneText& hex, const PaneText& chars)
{
    FileQuestion q;
    q.title = "Save as a rtf file (*.rtf)";
    q.filterName = "rtf file (*.rtf)";
    q.pattern = "*.rtf";
    q.defaultSuffix = "rtf";
    std::error_code ec;
    // The error_code form does not throw; if it fails, the start folder is empty.
    q.initialDir = fs::current_path(ec).string();
    const auto chosen = fileChooser().saveFileName(q);
    if (!chosen) return false;
    const auto [hexPath, charPath] = SnifferExportPaths(*chosen);
    // The pairs hold references, so the panes are not copied.
    for (const auto& [path, pane] : {std::pair<const std::string&, const PaneText&>{hexPath, hex},
                                     std::pair<const std::string&, const PaneText&>{charPath, chars}}) {
        if (!WriteFileReplacing(path, SnifferPaneRtf(pane))) {
            // The path is converted from UTF-8 to code page 1252 for the message.
            ShowMessage("Cannot create File: " + Utf8ToCp1252(path), MsgIcon::Exclamation);
            return false;
        }
    }
    return true;
}
