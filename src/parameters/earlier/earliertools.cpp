#include "earliertools.h"

#include "cparcardlabelerdlg.h"
#include "cparchip2dlg.h"
#include "cparglobaldlg.h"
#include "cparglobalexitdlg.h"
#include "cparlanvikccdlg.h"
#include "cparombreldlg.h"
#include "editorchoice.h"
#include "parchip8dlg.h"
#include "parlanviklongdlg.h"

namespace {

// Runs one editor dialog modally, built with no parent as the editor choice builds it.
template <typename Dialog> void runModal()
{
    Dialog dialog;
    dialog.exec();
}

} // namespace

void InstallEarlierParameterEditorTools()
{
    RegisterParameterEditor(ParameterEditorId::CParGlobalDlg, runModal<CParGlobalDlg>);
    RegisterParameterEditor(ParameterEditorId::CParCardLabelerDlg, runModal<CParCardLabelerDlg>);
    RegisterParameterEditor(ParameterEditorId::CParChip2Dlg, runModal<CParChip2Dlg>);
    RegisterParameterEditor(ParameterEditorId::ParChip8Dlg, runModal<ParChip8Dlg>);
    RegisterParameterEditor(ParameterEditorId::CParGlobalExitDlg, runModal<CParGlobalExitDlg>);
    RegisterParameterEditor(ParameterEditorId::CParLanvikCCDlg, runModal<CParLanvikCCDlg>);
    RegisterParameterEditor(ParameterEditorId::ParLanvikLongDlg, runModal<ParLanvikLongDlg>);
    RegisterParameterEditor(ParameterEditorId::CParOmbrelDlg, runModal<CParOmbrelDlg>);
}
