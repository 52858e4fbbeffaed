/*
 * Runs the confirmation dialog under test control. WhenModal registers a callback that receives
 * the dialog's window once it is shown; the callback records the question label and then answers
 * by a button, a key or the close box. The callback is registered before DoModal is called,
 * because DoModal does not return until the dialog is answered. Each test then checks the result
 * and the shown text.
 */
#include "confirmationdlg.h"
#include "guitest.h"
#include "qtseams.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The confirmation dialog as the station tests run it: Yes (and Enter) is 1; No, Escape
// and the close box are 2; the question always replaces the template's "Abort ?".
class ConfirmationTest : public QObject {
    Q_OBJECT
private slots:
    // Each row runs answers once, pairing one way of answering with the result DoModal must
    // return.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("Yes") << "yes" << 1;
        QTest::newRow("Enter") << "enter" << 1;
        QTest::newRow("No") << "no" << 2;
        QTest::newRow("Escape") << "escape" << 2;
        QTest::newRow("close box") << "close" << 2;
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QString shown;
        WhenModal([&](QWidget* w) {
            shown = w->findChild<QLabel*>(QStringLiteral("id1022"))->text();
            if (how == "yes") w->findChild<QPushButton*>(QStringLiteral("id1"))->click();
            if (how == "no") w->findChild<QPushButton*>(QStringLiteral("id2"))->click();
            if (how == "enter") QTest::keyClick(w, Qt::Key_Return);
            if (how == "escape") QTest::keyClick(w, Qt::Key_Escape);
            if (how == "close") w->close();
        });
        CConfirmationDlg dlg;
        dlg.m_question = "Continue ?";
        QCOMPARE(dlg.DoModal(), result);
        QCOMPARE(shown, QStringLiteral("Continue ?"));
    }

    void emptyQuestionShowsNothing()
    {
        // Starting from a non-empty text means an empty result can only come from the label
        // itself.
        QString shown = QStringLiteral("unset");
        WhenModal([&](QWidget* w) {
            shown = w->findChild<QLabel*>(QStringLiteral("id1022"))->text();
            w->findChild<QPushButton*>(QStringLiteral("id2"))->click();
        });
        CConfirmationDlg dlg;
        QCOMPARE(dlg.DoModal(), 2);
        QCOMPARE(shown, QString());
    }

    // The program's prompt asks through this dialog.
    void programPromptUsesTheDialog()
    {
        InstallQtSeams();
        QString title;
        WhenModal([&](QWidget* w) {
            title = w->windowTitle();
            w->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        QCOMPARE(AskConfirmation("Init ?"), 1);
        QCOMPARE(title, QStringLiteral("Confirmation"));
        // The seams installed above are global, so they are cleared here to leave nothing behind
        // for the tests that follow.
        setPrompt(nullptr);
        setStatusLine(nullptr);
    }
};

QTEST_MAIN(ConfirmationTest)
#include "confirmation_guitest.moc"
