#include "parametertools.h"

#include "cparcardlabelerv3dlg.h"
#include "cparchip2v3dlg.h"
#include "cparchip8v3dlg.h"
#include "cparglobalv3dlg.h"
#include "cparglobalv3exitdlg.h"
#include "editorchoice.h"
#include "parametersheet.h"
#include "toolhooks.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace {

class QtFileChooser : public FileChooser {
public:
    std::optional<std::string> saveFileName(const SaveFileQuestion& q) override
    {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(q.title),
                           QFile::decodeName(q.initialDir.c_str()));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QString::fromStdString(q.filterName));
        dialog.setDefaultSuffix(QString::fromStdString(q.defaultSuffix));
        dialog.selectFile(QString::fromStdString(q.defaultName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    }
};
QtFileChooser qtFileChooser;

// Runs one editor dialog modally, built with no parent as the editor choice builds it.
template <typename Dialog> void runModal()
{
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
    setFileChooser(&qtFileChooser);
    RegisterGen3ParameterEditors();
    toolHooks().parameterEditor = [] { OpenParameterEditor(); };
}
