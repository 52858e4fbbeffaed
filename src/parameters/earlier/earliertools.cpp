#include "earliertools.h"

#include "cparcardlabelerdlg.h"
#include "cparglobaldlg.h"
#include "editorchoice.h"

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
}
