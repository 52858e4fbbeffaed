#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Which parameter editor fits a board, and the Setup/Firmware Parameter command that
// opens it.

enum class ParameterEditorId : uint8_t {
    // generation 3
    CParGlobalV3ExitDlg,
    CParChip2V3Dlg,
    CParChip8V3Dlg,
    CParCardLabelerV3Dlg,
    CParGlobalV3Dlg,
    // earlier controllers
    CParChip2Dlg,
    ParChip8Dlg,
    CParGlobalExitDlg,
    CParLanvikCCDlg,
    ParLanvikLongDlg,
    CParGlobalDlg,
    CParOmbrelDlg,
    CParCardLabelerDlg,
};
constexpr int kParameterEditorCount = 13;

const char* ParameterEditorClassName(ParameterEditorId id);
// What the editor edits, for the technician ("two-chip station").
const char* ParameterEditorPurpose(ParameterEditorId id);

struct EditorChoiceRow {
    const char* key; // the release text contains it (case-sensitive)
    ParameterEditorId editor;
};
// The two ordered tables; the first row whose key occurs wins, else the fallback.
const std::vector<EditorChoiceRow>& Gen3EditorChoices();
const std::vector<EditorChoiceRow>& EarlierEditorChoices();
constexpr ParameterEditorId kGen3Fallback = ParameterEditorId::CParGlobalV3Dlg;
constexpr ParameterEditorId kEarlierFallback = ParameterEditorId::CParGlobalDlg;

// The editor for a release text: by generation (IsV3Release), then by the first key found.
ParameterEditorId SelectParameterEditor(std::string_view releaseText);

// Runs an editor modally on the open g_ComHandle. The editor libraries register theirs;
// an editor without a runner is reported as not available.
using ParameterEditorRunner = std::function<void()>;
void RegisterParameterEditor(ParameterEditorId id, ParameterEditorRunner runner);
void UnregisterParameterEditors();
bool ParameterEditorAvailable(ParameterEditorId id);

// "AF" replies to the identification are answered by asking again, at most this often.
constexpr int kMaxIdentifyRepeats = 3;

// The Setup/Firmware Parameter command, run by the main frame after its port guard with
// g_ComHandle open and g_Busy set (the main frame closes the port and clears the flag
// afterwards): settles and purges the line, identifies the board and runs its editor.
void OpenParameterEditor();
