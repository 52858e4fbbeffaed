#pragma once
// What the flash dialogs' tests share: the controls by id, the simulated controller on a
// pseudo-terminal, the working folder and the menu command.
#include "flashrun.h"
#include "flashtooldialog.h"
#include "globals.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "recordingfilechooser.h"
#include "recordingprompt.h"
#include "settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

template <class W> W* control(QWidget* dialog, int id)
{
    auto* w = dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
    if (!w) qFatal("control %d missing", id);
    return w;
}

// What the status square (squareId) shows.
inline FlashLamp FlashLampOf(QWidget* dialog, int squareId)
{
    return static_cast<FlashLamp>(control<QLabel>(dialog, squareId)->property("lamp").toInt());
}

// The controller (made from Seed) on the simulated line, every other port of COM1 to COM32 no serial line.
// The controllers live until the line has stopped: the board's thread may still be taking
// the last bytes of a run when the run has ended.
template <class Controller, void (*Attach)(SimBoard&, Controller&), uint32_t Seed>
struct FlashControllerLine {
    FlashControllerLine()
    {
        for (unsigned n = 1; n <= 32; ++n)
            if (n != line.port())
                QFile::link(QStringLiteral("/dev/null"),
                            QStringLiteral("%1/COM%2").arg(QString::fromStdString(line.folder())).arg(n));
        Attach(line.board, controller);
    }
    ~FlashControllerLine() { line.board.stop(); }
    // Another controller on the line, in its bootstrap mode.
    Controller& fresh(uint32_t seed)
    {
        Controller& c = others.emplace_back(seed);
        Attach(line.board, c);
        return c;
    }
    Controller controller{Seed};
    std::deque<Controller> others;
    SimulatedLine line;
};

inline std::string ReadWholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Before the first case: the cases run in dir, where COM.CFG is written.
inline void EnterFlashTestFolder(const QTemporaryDir& dir)
{
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    InstallQtSeams();
}

// Before each case: the settings of a fresh start, no run, no COM.CFG.
inline void ResetFlashTestCase()
{
    ResetComSettings();
    ResetFlashState();
    QFile::remove(QStringLiteral("COM.CFG"));
}

// The menu command commandId, its launcher installed, is enabled and opens a Dialog
// titled title; the command opens no port for the tool, and "Exit" writes COM.CFG.
template <class Dialog> void CheckMenuCommandOpens(int commandId, const QString& title)
{
    RecordingPrompt prompt;
    CMainFrame frame;
    QAction* command = frame.action(commandId);
    QVERIFY(command);
    frame.refreshCommands();
    QVERIFY(command->isEnabled());
    QString opened;
    WhenModal([&](QWidget* w) {
        opened = w->windowTitle();
        QVERIFY(qobject_cast<Dialog*>(w));
        control<QPushButton>(w, 1)->click();
    });
    command->trigger();
    QCOMPARE(opened, title);
    QVERIFY(!g_ComHandle); // the command opens no port for the tool
    QCOMPARE(g_Busy, 0);
    QVERIFY(QFile::exists(QStringLiteral("COM.CFG")));
}

// A run on a controller that never answers, started with Flash on a shown dialog: while it
// runs, Flash and Select are off, Exit reads "Abort", the square is blue and runningStatus
// holds for the status line; the close box and Escape are refused with a message each
// and the dialog stays; "Abort" ends the run red with the port closed and the buttons
// back. Idle again, Exit ends the dialog.
inline void CheckOnlyAbortWorksDuringRun(QDialog& dialog, const RecordingPrompt& prompt,
                                         const FlashDialogIds& ids,
                                         const std::function<bool(const QString&)>& runningStatus)
{
    auto* exit = control<QPushButton>(&dialog, 1);
    auto* flash = control<QPushButton>(&dialog, ids.flash);
    auto* select = control<QPushButton>(&dialog, ids.select);
    auto* status = control<QLineEdit>(&dialog, ids.status);
    bool checked = false;
    QTimer::singleShot(1200, &dialog, [&] {
        checked = true;
        QVERIFY(!flash->isEnabled());
        QVERIFY(!select->isEnabled());
        QCOMPARE(exit->text(), QStringLiteral("Abort"));
        QCOMPARE(FlashLampOf(&dialog, ids.square), FlashLamp::Blue);
        QVERIFY2(runningStatus(status->text()), qPrintable(status->text()));
        dialog.close();                           // the close box
        QTest::keyClick(&dialog, Qt::Key_Escape); // and Escape
        QVERIFY(dialog.isVisible());
        exit->click(); // "Abort"
        QVERIFY(dialog.isVisible());
    });
    flash->click();
    QVERIFY(checked);
    QCOMPARE(prompt.texts(), (std::vector<std::string>{"Cannot abort - Flashing Process is pending",
                                                       "Cannot abort - Flashing Process is pending"}));
    QCOMPARE(FlashLampOf(&dialog, ids.square), FlashLamp::Red);
    QCOMPARE(exit->text(), QStringLiteral("Exit"));
    QVERIFY(flash->isEnabled());
    QVERIFY(select->isEnabled());
    QVERIFY(!g_ComHandle);
    QCOMPARE(g_Flashing, 0);
    // Idle again: Exit ends the dialog.
    exit->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// "Select" (selectId) asks for the firmware file in the folder of the one stored (in
// stored) and keeps the choice at once, in the file line (fileId) and in stored; the next
// question starts in its folder, and a cancelled one changes nothing. The other tool's
// file (other) stays as it was.
template <class Dialog>
void CheckSelectRemembersTheFile(int selectId, int fileId, std::string& stored, const std::string& other)
{
    RecordingFileChooser chooser;
    stored = "/old/place/board.hex";
    const std::string otherBefore = other;
    Dialog dialog;
    dialog.OnInitDialog();
    chooser.answer = "/new/place/other.HEX";
    control<QPushButton>(&dialog, selectId)->click();
    QCOMPARE(chooser.asked.at(0).title, std::string("Select the Firmware File (*.HEX)"));
    QCOMPARE(chooser.asked.at(0).initialName, std::string("*.HEX"));
    QCOMPARE(chooser.asked.at(0).defaultSuffix, std::string("HEX"));
    QCOMPARE(chooser.asked.at(0).initialDir, std::string("/old/place"));
    QCOMPARE(control<QLineEdit>(&dialog, fileId)->text(), QStringLiteral("/new/place/other.HEX"));
    QCOMPARE(stored, std::string("/new/place/other.HEX"));
    chooser.answer.reset(); // cancelled: nothing changes
    control<QPushButton>(&dialog, selectId)->click();
    QCOMPARE(chooser.asked.at(1).initialDir, std::string("/new/place"));
    QCOMPARE(control<QLineEdit>(&dialog, fileId)->text(), QStringLiteral("/new/place/other.HEX"));
    QCOMPARE(stored, std::string("/new/place/other.HEX"));
    QCOMPARE(other, otherBefore);
}
