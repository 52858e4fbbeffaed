/*
 * Chooses the parameter editor for a board from its release text and runs it.
 * SelectParameterEditor picks one of two ordered key tables by IsV3Release, and choose returns the
 * first row whose key occurs in the text's leading characters, else that table's fallback. Runners
 * live in a function-local static map filled by RegisterParameterEditor; OpenParameterEditor reads
 * the release text over g_ComHandle, maps it to an editor id and calls that id's runner, or
 * reports that none is registered.
 */
#include "editorchoice.h"

#include "framing.h"
#include "modulekeys.h"
#include "uiseams.h"

#include <map>

namespace {

struct EditorName {
    const char* className;
    const char* purpose;
};

// Indexed by the enum's underlying value, so the rows must stay in ParameterEditorId's declaration
// order.
const EditorName kNames[kParameterEditorCount] = {
    {"CParGlobalV3ExitDlg", "output modules"},
    {"CParChip2V3Dlg", "two-chip station"},
    {"CParChip8V3Dlg", "multichip station"},
    {"CParCardLabelerV3Dlg", "card labeler"},
    {"CParGlobalV3Dlg", "input and inline modules"},
    {"CParChip2Dlg", "double-chip station, earlier controllers"},
    {"ParChip8Dlg", "multichip station, earlier controllers"},
    {"CParGlobalExitDlg", "output modules, earlier controllers"},
    {"CParLanvikCCDlg", "card channel of the card-labeling machine"},
    {"ParLanvikLongDlg", "longitudinal paper-input transport"},
    {"CParGlobalDlg", "input modules, earlier controllers"},
    {"CParOmbrelDlg", "card-mailing machine"},
    {"CParCardLabelerDlg", "card labeler and sorter meter, earlier controllers"},
};

std::map<ParameterEditorId, ParameterEditorRunner>& runners()
{
    // Constructed on first use, whichever of register, find or clear runs first.
    static std::map<ParameterEditorId, ParameterEditorRunner> map;
    return map;
}

ParameterEditorId choose(const std::vector<EditorChoiceRow>& rows, ParameterEditorId fallback,
                         std::string_view text)
{
    // substr clamps to the text's length, so a shorter text is searched whole; a key that starts
    // or ends beyond kKeySearchLength characters is not found.
    text = text.substr(0, kKeySearchLength);
    for (const auto& row : rows)
        if (text.find(row.key) != std::string_view::npos) return row.editor;
    return fallback;
}

} // namespace

const char* ParameterEditorClassName(ParameterEditorId id)
{
    return kNames[static_cast<int>(id)].className;
}
const char* ParameterEditorPurpose(ParameterEditorId id)
{
    return kNames[static_cast<int>(id)].purpose;
}

const std::vector<EditorChoiceRow>& Gen3EditorChoices()
{
    using E = ParameterEditorId;
    // "Multichip 9x" is tested only after "Chipcontact modul".
    static const std::vector<EditorChoiceRow> rows{
        {"Outputtransport", E::CParGlobalV3ExitDlg},
        {"Chipcontact modul", E::CParChip2V3Dlg},
        {"Multichip 9x", E::CParChip8V3Dlg},
        {"Card Labeler", E::CParCardLabelerV3Dlg},
    };
    return rows;
}

const std::vector<EditorChoiceRow>& EarlierEditorChoices()
{
    using E = ParameterEditorId;
    // First match wins: a text containing both "Chipcontact modul" and "Multichip" gets
    // CParChip2Dlg.
    static const std::vector<EditorChoiceRow> rows{
        {"Chipcontact modul Laser", E::CParChip2Dlg},
        {"Chipcontact modul", E::CParChip2Dlg},
        {"Multichip", E::ParChip8Dlg},
        {"Outputtransport", E::CParGlobalExitDlg},
        {"Collector", E::CParGlobalExitDlg},
        {"Lanvik-line", E::CParLanvikCCDlg},
        {"Sorvxn-line", E::CParLanvikCCDlg},
        {"SorvXn-line", E::CParLanvikCCDlg},
        {"SorvanS", E::CParLanvikCCDlg},
        {"Longitudinaltransport", E::ParLanvikLongDlg},
        {"Traversetransport", E::CParGlobalDlg},
        {"Ombrel", E::CParOmbrelDlg},
        {"Card Labeler 2", E::CParCardLabelerDlg},
        {"Card Labeler 3", E::CParCardLabelerDlg},
        {"Sorter Meter", E::CParCardLabelerDlg},
    };
    return rows;
}

ParameterEditorId SelectParameterEditor(std::string_view releaseText)
{
    // Generation is decided first; a generation-3 text never reaches the earlier table.
    if (IsV3Release(releaseText)) return choose(Gen3EditorChoices(), kGen3Fallback, releaseText);
    return choose(EarlierEditorChoices(), kEarlierFallback, releaseText);
}

void RegisterParameterEditor(ParameterEditorId id, ParameterEditorRunner runner)
{
    runners()[id] = std::move(runner);
}

void UnregisterParameterEditors()
{
    runners().clear();
}

bool ParameterEditorAvailable(ParameterEditorId id)
{
    // find rather than operator[], so asking does not insert; an entry holding an empty function
    // counts as unavailable.
    auto it = runners().find(id);
    return it != runners().end() && it->second;
}

void OpenParameterEditor()
{
    SettleAndPurge(g_ComHandle);
    std::string releaseText;
    // With kMaxIdentifyRepeats at 3 this reads at most four times (repeats 0 to 3), giving up when
    // the fourth reply still asks for a repeat.
    for (int repeats = 0;; ++repeats) {
        const IdentifyResult result = ReadReleaseText(g_ComHandle, &releaseText, false);
        if (result != IdentifyResult::Ok) {
            ReportIdentifyFailure(result);
            return;
        }
        if (!ReplyPrefixRepeat(g_ReplyBuffer, g_ReplyLength)) break;
        // A board that keeps asking for a repeat is given up on rather than asked forever.
        if (repeats == kMaxIdentifyRepeats) {
            ShowMessage("Cannot read from COM", MsgIcon::Exclamation);
            return;
        }
    }
    const ParameterEditorId id = SelectParameterEditor(releaseText);
    // On success the entry exists, so the operator[] below does not insert.
    if (!ParameterEditorAvailable(id)) {
        ShowMessage(std::string("Parameter editor for ") + ParameterEditorPurpose(id) + " is not available",
                    MsgIcon::Exclamation);
        return;
    }
    // A copy: the runner may re-register editors while it runs.
    ParameterEditorRunner run = runners()[id];
    run();
}
