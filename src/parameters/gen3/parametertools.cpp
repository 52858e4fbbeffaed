/*
 * Connects the five generation-3 editor dialogs to the editor choice and installs the parameter
 * editor launcher in the tool hooks. InstallParameterEditorTools registers the dialogs before it
 * sets the hook.
 */
#include "parametertools.h"

#include "cparcardlabelerv3dlg.h"
#include "cparchip2v3dlg.h"
#include "cparchip8v3dlg.h"
#include "cparglobalv3dlg.h"
#include "cparglobalv3exitdlg.h"
#include "editorchoice.h"
#include "toolhooks.h"

namespace {

// Runs one editor dialog modally, built with no parent as the editor choice builds it.
template <typename Dialog> void runModal()
{
    // The dialog lives on the stack: exec blocks until it closes, and the dialog is destroyed when
    // the function returns.
    Dialog dialog;
    dialog.exec();
}

} // namespace

void RegisterGen3ParameterEditors()
{
    RegisterParameterEditor(ParameterEditorId::CParGlobalV3Dlg, runModal<CParGlobalV3Dlg>);
    RegisterParameterEditor(ParameterEditorId::CParCardLabelerV3Dlg, runModal<CParCardLabelerV3Dlg>);
    RegisterParameterEditor(ParameterEditorId::CParChip2V3Dlg, runModal<CParChip2V3Dlg>);
    RegisterParameterEditor(ParameterEditorId::CParChip8V3Dlg, runModal<CParChip8V3Dlg>);
    RegisterParameterEditor(ParameterEditorId::CParGlobalV3ExitDlg, runModal<CParGlobalV3ExitDlg>);
}

void InstallParameterEditorTools()
{
    RegisterGen3ParameterEditors();
    // Each run of the hook calls OpenParameterEditor with no arguments.
    toolHooks().parameterEditor = [] { OpenParameterEditor(); };
}
