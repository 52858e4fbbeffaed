#include "qtseams.h"

#include "clock.h"
#include "confirmationdlg.h"
#include "cp1252.h"
#include "filechooser.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

QString toQ(const std::string& cp1252)
{
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    for (unsigned char b : cp1252)
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(b))));
    return out;
}

std::string fromQ(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        out.push_back(static_cast<char>(UnicodeToCp1252(c.unicode())));
    return out;
}

namespace {

class QtPrompt : public Prompt {
public:
    int confirm(const std::string& question) override
    {
        CConfirmationDlg dlg(QApplication::activeWindow());
        dlg.m_question = question;
        return dlg.DoModal();
    }

    MsgResult message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(toQ(caption));
        box.setText(toQ(text));
        switch (icon) {
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
        }
        switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::RetryCancel:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        default:
            return MsgResult::Ok;
        }
    }
};

class LabelStatusLine : public StatusLine {
public:
    void setText(const std::string& t) override
    {
        m_text = t;
        if (m_label) {
            m_label->setText(toQ(t));
            m_label->repaint();
        }
    }
    std::string text() const override { return m_text; }
    QPointer<QLabel> m_label;

private:
    std::string m_text;
};

// The file dialogs of every tool, over the window that asks.
class QtFileChooser : public FileChooser {
public:
    std::optional<std::string> openFileName(const FileQuestion& q) override
    {
        QFileDialog dialog(askingWindow(), toQ(q.title), QFile::decodeName(q.initialDir.c_str()));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return ask(dialog, q);
    }
    // QFileDialog asks before an existing file is replaced.
    std::optional<std::string> saveFileName(const FileQuestion& q) override
    {
        QFileDialog dialog(askingWindow(), toQ(q.title), QFile::decodeName(q.initialDir.c_str()));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        return ask(dialog, q);
    }

private:
    static QWidget* askingWindow()
    {
        QWidget* modal = QApplication::activeModalWidget();
        return modal ? modal : QApplication::activeWindow();
    }
    static std::optional<std::string> ask(QFileDialog& dialog, const FileQuestion& q)
    {
        if (!q.filterName.empty()) dialog.setNameFilter(toQ(q.filterName));
        dialog.setDefaultSuffix(toQ(q.defaultSuffix));
        // Beside a filter a wildcard name only repeats it; alone it narrows the list.
        if (!q.initialName.empty() && (q.filterName.empty() || q.initialName.find('*') == std::string::npos))
            dialog.selectFile(QFile::decodeName(q.initialName.c_str()));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    }
};

QtPrompt qtPrompt;
LabelStatusLine labelStatus;
QtFileChooser qtFileChooser;

bool onInterfaceThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The descriptors the waits on the stack watch. A wait inside a handler that an outer
// wait runs takes the plain wait on the same line: one notifier per descriptor.
std::vector<int> watchedDescriptors;
// Set when a wait has just run the pending events: the loop's pump that follows it at
// once has nothing to add (an event that comes meanwhile runs in the next wait).
bool eventsJustRan = false;

// The program's wait: one sleep over the port, the window system's events and a deadline
// timer, in the thread's own event dispatcher. The events pending when it wakes all run
// (processEvents, as the loops' pump runs them, so deferred deletes and close events are
// handled as before and no event loop of its own can end a dialog's).
void waitForPortOrEvent(const ComHandle& port, PortWait what, int64_t ms, int sliceMs)
{
    const int fd = port ? port->descriptor() : -1;
    // Off the user-interface thread no events run; a test's clock moves only when waited
    // on, and a port without a descriptor (a scripted one) cannot be watched: the plain
    // wait serves them all, as it does a line that has vanished.
    bool watch = ms > 0 && onInterfaceThread() && SystemClockInUse() &&
                 (!port || (fd >= 0 && std::find(watchedDescriptors.begin(), watchedDescriptors.end(), fd) ==
                                           watchedDescriptors.end()));
    if (watch && port) {
        // The line's own look, which takes no time, sees a hang-up as its sleep would (a
        // line that hung up would wake the notifier at once, again and again).
        if (what == PortWait::Readable)
            port->waitReadable(0);
        else
            port->waitWritable(0);
        watch = !port->vanished();
    }
    if (!watch) {
        PlainPortWait(port, what, ms, sliceMs);
        return;
    }
    const ComHandle line = port; // a handler may close the caller's handle meanwhile
    std::optional<QSocketNotifier> notifier;
    if (line) {
        notifier.emplace(fd, what == PortWait::Readable ? QSocketNotifier::Read : QSocketNotifier::Write);
        // Once is enough: a line that stays readable must not wake a message box's loop
        // that a handler runs inside this wait over and over.
        QObject::connect(&*notifier, &QSocketNotifier::activated, &*notifier,
                         [&notifier] { notifier->setEnabled(false); });
        watchedDescriptors.push_back(fd);
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    eventsJustRan = true;
    if (line) watchedDescriptors.pop_back();
}

} // namespace

void InstallQtSeams()
{
    setPrompt(&qtPrompt);
    setStatusLine(&labelStatus);
    setFileChooser(&qtFileChooser);
    InstallQtWaits();
}

void InstallQtWaits()
{
    setEventPump([] {
        // Only the user-interface thread runs the window system's events; right after a
        // wait has run them, the pass has nothing to add.
        if (!onInterfaceThread() || std::exchange(eventsJustRan, false)) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    });
    setPortWait(waitForPortOrEvent);
}

void SetStatusLineLabel(QLabel* label)
{
    labelStatus.m_label = label;
}
