#pragma once
// What the generation-3 editor dialog tests share: controls found by their ids, the bytes
// the simulated board received, and the editor the Setup/Firmware Parameter command opens.
#include "gen3testing.h"
#include "guitest.h"
#include "parametereditordialog.h"
#include "simboard.h"
#include "toolhooks.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

namespace gen3testing {

inline QByteArray received(const SimBoard& board)
{
    const auto bytes = board.received();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline QWidget* widget(QWidget* dialog, int id)
{
    return dialog->findChild<QWidget*>(QStringLiteral("id%1").arg(id));
}

inline QString textOf(QWidget* dialog, int id)
{
    QWidget* w = widget(dialog, id);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return QStringLiteral("<no id%1>").arg(id);
}

inline void click(QWidget* dialog, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(widget(dialog, id));
    if (!b) return;
    // A check box or radio button reacts to its indicator and text, not to the empty rest.
    if (b->isCheckable())
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Acts on the editor once its start-up has finished, outside the start-up's own waits.
inline void WhenEditorReady(std::function<void(ParameterEditorDialog*)> action)
{
    WhenModal([action](QWidget* w) {
        auto* dialog = qobject_cast<ParameterEditorDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        auto run = [dialog, action] { QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); }); };
        if (dialog->startedUp())
            run();
        else
            QObject::connect(dialog, &ParameterEditorDialog::startUpFinished, dialog, run);
    });
}

// Collects what an editor run found wrong, so one report names every difference.
class Checks {
public:
    void expect(bool ok, const QString& what)
    {
        if (!ok) m_problems << what;
    }
    void same(const QString& actual, const QString& expected, const QString& what)
    {
        expect(actual == expected, what + ": \"" + actual + "\" instead of \"" + expected + "\"");
    }
    QString report() const { return m_problems.join("; "); }
    bool ok() const { return m_problems.isEmpty(); }

private:
    QStringList m_problems;
};

// One run of the Setup/Firmware Parameter command: whether the editor came up, and what
// the action found wrong in it.
struct EditorRun {
    bool ran = false;
    Checks checks;
};

// Runs the command through the main frame's hook (the caller has opened the port and set
// the busy flag as the main frame would) and acts on the editor once it has started.
inline EditorRun RunParameterCommand(const std::function<void(ParameterEditorDialog*, Checks&)>& action)
{
    EditorRun run;
    WhenEditorReady([&](ParameterEditorDialog* d) {
        run.ran = true;
        action(d, run.checks);
    });
    toolHooks().parameterEditor();
    return run;
}

} // namespace gen3testing
