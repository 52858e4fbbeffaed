/*
 * Answers job-file questions with Qt file dialogs unless setJobFileChooser has installed another
 * chooser, and jobFileChooser returns whichever one is current. The open and save dialogs differ
 * only in their mode; both go through run, which sets the filter, the default suffix and the
 * starting name and returns the result.
 */
#include "jobfilechooser.h"

#include "uiseams.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

class DialogChooser : public JobFileChooser {
public:
    std::optional<std::string> openFileName(QWidget* parent, const JobFileQuestion& q) override
    {
        QFileDialog dialog(parent, QString::fromStdString(q.title), QFile::decodeName(q.initialDir.c_str()));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile lets the technician pick only a file that already exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
        return run(dialog, q);
    }
    std::optional<std::string> saveFileName(QWidget* parent, const JobFileQuestion& q) override
    {
        QFileDialog dialog(parent, QString::fromStdString(q.title), QFile::decodeName(q.initialDir.c_str()));
        // The save mode keeps QFileDialog's default overwrite confirmation, which is where the
        // question before replacing a file comes from.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        return run(dialog, q);
    }

private:
    static std::optional<std::string> run(QFileDialog& dialog, const JobFileQuestion& q)
    {
        // The filter's text holds its pattern in brackets, as the dialog expects it.
        dialog.setNameFilter(QString::fromStdString(q.filterName));
        // The suffix is added to a typed name that has none, so "job" with the suffix "dat"
        // becomes "job.dat".
        dialog.setDefaultSuffix(QString::fromStdString(q.defaultSuffix));
        // A wildcard name only repeats the filter.
        if (q.initialName.find('*') == std::string::npos)
            dialog.selectFile(QFile::decodeName(q.initialName.c_str()));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        // encodeName turns the first chosen path back into local file-system bytes, which is the
        // form callers get.
        return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    }
};

DialogChooser dialogChooser;
JobFileChooser* current = &dialogChooser;

} // namespace

JobFileChooser& jobFileChooser()
{
    return *current;
}

void setJobFileChooser(JobFileChooser* chooser)
{
    // A null chooser falls back to the dialogs, so current is never null.
    current = chooser ? chooser : &dialogChooser;
}

bool EnsureDirectoryPath(const std::string& path)
{
    const QString folder = QFile::decodeName(path.c_str());
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return true;
    ShowMessage("Cannot create Directory: " + path, MsgIcon::Exclamation);
    return false;
}
