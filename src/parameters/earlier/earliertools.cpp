#include "earliertools.h"

#include "cparglobaldlg.h"
#include "cparlanvikccdlg.h"
#include "cparombreldlg.h"
#include "editorchoice.h"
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
    RegisterParameterEditor(ParameterEditorId::CParLanvikCCDlg, runModal<CParLanvikCCDlg>);
    RegisterParameterEditor(ParameterEditorId::ParLanvikLongDlg, runModal<ParLanvikLongDlg>);
    RegisterParameterEditor(ParameterEditorId::CParOmbrelDlg, runModal<CParOmbrelDlg>);
}
