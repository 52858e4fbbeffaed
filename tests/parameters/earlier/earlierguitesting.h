#pragma once
// What the earlier editors' dialog tests share: the seams and editors installed, controls
// found by their ids, a click that waits for the board's requests, the sheet a Save wrote, and the main
// port's simulated line with the prompts and the file dialog recorded.
#include "earliertesting.h"
#include "earliertools.h"
#include "gen3guitesting.h"
#include "guitest.h"
#include "parameterboard.h"
#include "parametertools.h"
#include "qtseams.h"
#include "recordingfilechooser.h"
#include "recordingprompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <string>

namespace earliertesting {

// The Qt seams and every parameter editor, as the application installs them.
inline void InstallEditors()
{
    InstallQtSeams();
    InstallParameterEditorTools();
    InstallEarlierParameterEditorTools();
}

inline QLineEdit* edit(QWidget* dialog, int id)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
}

inline QComboBox* combo(QWidget* dialog, int id)
{
    return dialog->findChild<QComboBox*>(QStringLiteral("id%1").arg(id));
}

inline bool enabled(QWidget* dialog, int id)
{
    QWidget* w = gen3testing::widget(dialog, id);
    return w && w->isEnabled();
}

inline bool checked(QWidget* dialog, int id)
{
    auto* b = dialog->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id));
    return b && b->isChecked();
}

// Clicks a button and waits until the board has that many more requests.
inline bool clickAndWait(SimBoard& board, QWidget* dialog, int button, size_t requests = 1)
{
    const size_t before = board.requests().size();
    gen3testing::click(dialog, button);
    return board.waitForRequests(before + requests);
}

inline QByteArray sheetOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main port's simulated line whose board reports `release`, with the prompts and the
// file dialog recorded and a folder for the sheets.
struct EditorLine : SimulatedLine {
    explicit EditorLine(const std::string& release) { board.setReleaseText(release); }
    RecordingPrompt prompt;
    RecordingFileChooser files;
    QTemporaryDir dir;
};

// The same line with an earlier controller's parameter board on it.
struct EarlierBoardLine : EditorLine {
    explicit EarlierBoardLine(const std::string& release) : EditorLine(release), registers(board)
    {
        registers.setEarlier(true);
    }
    ParameterBoard registers;
};

// Saves the sheet into the line's folder and returns it.
inline QByteArray saveSheet(QWidget* dialog, int button, EditorLine& line)
{
    line.files.answer = (line.dir.path() + "/sheet.TXT").toStdString();
    gen3testing::click(dialog, button);
    return sheetOf(line.dir.path() + "/sheet.TXT");
}

} // namespace earliertesting
