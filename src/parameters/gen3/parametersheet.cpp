/*
 * Builds the text of an editor's parameter sheet from a ParameterEditorModel and its description,
 * names the sheet and snapshot files, and runs the save dialog. ParameterSheetText walks the
 * description's sections row by row and turns each row kind into one line through addLine, which
 * cuts the line and ends it with CR LF. DefaultSheetName and SnapshotFileName share the same
 * fixed-name-or-module-name rule. SaveParameterFile offers DefaultSheetName in the dialog, records
 * the chosen directory in g_LastSaveDir and then writes the whole sheet text.
 */
#include "parametersheet.h"

#include "cp1252.h"
#include "filechooser.h"
#include "filewriting.h"
#include "globals.h"
#include "moduletypes.h"
#include "uiseams.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

// Indexed by a 0/1 choice; every caller here maps only a value of exactly 1 to "TRUE".
const char* const g_BoolText[2] = {"FALSE", "TRUE"};

namespace {

// A caption of exactly this text marks an unused parameter, and rows with it produce no line.
const char* const kRfu = "rfu";
// Longest directory kept in g_LastSaveDir; a longer one is dropped, not truncated.
constexpr size_t kMaxSaveDir = 259;

void addLine(std::string& out, std::string line)
{
    // Leaves room for CR LF so that a finished line is at most kMaxSheetLine bytes: with 259, the
    // text keeps 257 characters.
    if (line.size() > kMaxSheetLine - 2) line.resize(kMaxSheetLine - 2);
    out += line;
    out += "\r\n";
}

// Every call in this file passes "%lld", whose longest output of 20 characters fits the 32-byte
// buffer.
std::string number(const char* fmt, long long v)
{
    char text[32];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

// A caption as read back from its control: at most 255 characters.
std::string label(const ParameterEditorModel& m, int control)
{
    return m.text(control).substr(0, 255);
}

std::string unsignedText(int64_t v)
{
    // Keeps the low 32 bits as unsigned, so -1 prints as 4294967295.
    return number("%lld", static_cast<long long>(static_cast<uint32_t>(v)));
}

std::string signedText(int64_t v)
{
    // Keeps the low 32 bits as signed, so 0xFFFFFFFF prints as -1.
    return number("%lld", static_cast<long long>(static_cast<int32_t>(v)));
}

} // namespace

std::string ParameterSheetText(const ParameterEditorModel& m)
{
    const auto& d = m.description();
    std::string out;
    // An empty sheetTitle falls back to a title built from the current module's name.
    addLine(out, d.sheetTitle.empty() ? std::string("=== Tavo ") + ModuleName(g_ModuleType) + " ===]"
                                      : d.sheetTitle);
    addLine(out, "Serial-No. = " + unsignedText(m.serialNumber()));
    addLine(out, "Release = " + m.releaseText());
    // Editors with sheetCardCounter always get a signed card counter line; the others get a
    // counter line only when the counter is positive.
    if (d.sheetCardCounter)
        addLine(out, "Card counter = " + signedText(m.counter()));
    else if (m.counter() > 0)
        addLine(out, "Counter = " + number("%lld", m.counter()));
    for (const auto& section : d.sheet) {
        if (!section.heading.empty()) addLine(out, section.heading);
        for (const auto& row : section.rows) {
            switch (row.kind) {
            case RowKind::FixedValue:
                addLine(out, row.prefix + " = " + signedText(m.value(row.field)));
                break;
            case RowKind::FixedFlag:
                // Only a value of exactly 1 reads TRUE; 0, 2 or -1 all read FALSE.
                addLine(out, row.prefix + " = " + g_BoolText[m.value(row.field) == 1 ? 1 : 0]);
                break;
            case RowKind::FixedEntry: {
                // at() throws std::out_of_range if row.field is not an index into the
                // description's fields; a missing control makes combo null.
                const ControlDesc* combo =
                    FindControl(d, d.fields.at(static_cast<size_t>(row.field)).control);
                const int64_t index = m.value(row.field);
                // An index that names no entry of the list says so rather than naming one.
                const bool named = combo && index >= 0 && static_cast<size_t>(index) < combo->entries.size();
                addLine(out, row.prefix + " = " +
                                 (named ? combo->entries[static_cast<size_t>(index)]
                                        : std::string("no selection")));
                break;
            }
            case RowKind::Value:
            case RowKind::Speed:
            case RowKind::ThirdSpeed: {
                const std::string caption = label(m, row.caption);
                // Rows whose caption reads "rfu" are left out of the sheet.
                if (caption == kRfu) break;
                // Without a third speed its line repeats another speed.
                const int field =
                    row.kind == RowKind::ThirdSpeed && !m.thirdSpeed() ? row.fallbackField : row.field;
                const bool isSigned = d.fields.at(static_cast<size_t>(field)).kind == FieldKind::Signed;
                // Signed fields are truncated to 32 bits just as signedText does it.
                const std::string value = isSigned ? number("%lld", static_cast<int32_t>(m.value(field)))
                                                   : unsignedText(m.value(field));
                // Speed and ThirdSpeed rows mark their unit in the caption.
                addLine(out, caption + (row.kind == RowKind::Value ? " = " : " (in 100 Hz) = ") + value);
                break;
            }
            case RowKind::Flag: {
                const std::string caption = label(m, row.caption);
                if (caption == kRfu) break;
                addLine(out, caption + " = " + g_BoolText[m.value(row.field) == 1 ? 1 : 0]);
                break;
            }
            case RowKind::ChoiceValue: {
                if (label(m, row.caption) == kRfu) break;
                const auto& radios = d.fields.at(static_cast<size_t>(row.choiceField)).radios;
                // A choice field without radio buttons gives no line at all.
                if (radios.empty()) break;
                // A choice outside the first n-1 buttons reads as the last one.
                const int64_t choice = m.value(row.choiceField);
                const size_t last = radios.size() - 1;
                // Example: with three buttons, last is 2; a choice of 0 or 1 names its own button,
                // while a choice of 2 or 7 names button 2.
                const size_t index =
                    choice >= 0 && static_cast<size_t>(choice) < last ? static_cast<size_t>(choice) : last;
                // A group without a choice names no sensor it was never set to.
                const std::string chosen = choice < 0 ? std::string("no selection") : label(m, radios[index]);
                // The prefix and the chosen caption are joined without a space, and the value is
                // printed unsigned.
                addLine(out, row.prefix + chosen + " = " + unsignedText(m.value(row.field)));
                break;
            }
            case RowKind::ChoiceLine: {
                if (row.texts.empty()) break;
                const int64_t choice = m.value(row.choiceField);
                // A choice that is negative or past the texts falls back to the first text.
                const size_t index = choice >= 0 && static_cast<size_t>(choice) < row.texts.size()
                                         ? static_cast<size_t>(choice)
                                         : 0;
                addLine(out, row.texts[index]);
                break;
            }
            }
        }
    }
    return out;
}

std::string DefaultSheetName(const ParameterEditorModel& m)
{
    if (!m.description().fixedName.empty())
        return m.description().fixedName + " " + unsignedText(m.serialNumber());
    std::string mark;
    // The first rule whose key occurs in the release text supplies the mark; with no match the
    // mark stays empty.
    for (const auto& rule : m.description().sheetMarks)
        if (m.releaseText().find(rule.key) != std::string::npos) {
            mark = rule.mark;
            break;
        }
    return std::string(ModuleName(g_ModuleType)) + mark + " " + unsignedText(m.serialNumber());
}

std::string SnapshotFileName(const ParameterEditorModel& m)
{
    if (!m.description().fixedName.empty())
        return m.description().fixedName + " " + unsignedText(m.serialNumber()) + ".bmp";
    return std::string(ModuleName(g_ModuleType)) + " " + unsignedText(m.serialNumber()) + ".bmp";
}

bool SaveParameterFile(const ParameterEditorModel& m)
{
    FileQuestion q;
    q.title = "Select a directory";
    q.filterName = "ASCII-File (*.TXT)";
    q.pattern = "*.TXT";
    q.defaultSuffix = "TXT";
    q.initialName = DefaultSheetName(m);
    if (!g_LastSaveDir.empty()) {
        q.initialDir = g_LastSaveDir;
    } else {
        std::error_code ec;
        q.initialDir = fs::current_path(ec).string();
    }
    const auto chosen = fileChooser().saveFileName(q);
    // A cancelled dialog returns false and leaves g_LastSaveDir unchanged.
    if (!chosen) return false;
    // The directory without a trailing separator; the root stays "/" (empty means none).
    std::string dir = fs::path(*chosen).parent_path().string();
    // Example: "/home/u/" becomes "/home/u", while "/" is kept as it is.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // A directory too long for the settings file is not remembered rather than cut.
    if (dir.size() <= kMaxSaveDir) g_LastSaveDir = dir;
    // The directory is already remembered at this point, even if the write then fails.
    if (!WriteFileReplacing(*chosen, ParameterSheetText(m))) {
        // The path is converted to code page 1252 for the message.
        ShowMessage("Cannot create File: " + Utf8ToCp1252(*chosen), MsgIcon::Exclamation);
        return false;
    }
    return true;
}
