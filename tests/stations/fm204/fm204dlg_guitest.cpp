// Test/FM204 through the main window against a simulated scanner on a pseudo-terminal.
#include "fm204scanner.h"
#include "fm204tools.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "splashwnd.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives the FM204 scanner dialog from the main frame's menu action against a simulated scanner,
// checking the barcode field, the Start button and the close refusal during a scan.
class Fm204DialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        InstallQtSeams();
        EnableSplash(false);
    }
    void init()
    {
        // Each test gets a fresh tool line and a scanner attached to its board. cleanup destroys
        // the scanner before the line it uses.
        m_tool = std::make_unique<ToolTestLine>(InstallFm204Tools);
        m_scanner = std::make_unique<Fm204Scanner>(m_tool->line.board);
    }
    void cleanup()
    {
        m_scanner.reset();
        m_tool.reset();
    }

    // A barcode in view is shown; then none is: while the scan waits Start is disabled
    // and the window refuses to close, and after 3 seconds the scanner is untriggered.
    void scansThroughTheMenu()
    {
        m_scanner->setBarcode("ABC123");
        CMainFrame frame;
        frame.show();
        QStringList texts;
        bool startEnabledWhileWaiting = true;
        WhenModal([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("id201"));
            auto* start = dialog->findChild<QPushButton*>(QStringLiteral("id1547"));
            auto* data = dialog->findChild<QLineEdit*>(QStringLiteral("id1548"));
            texts << data->text();
            QTest::mouseClick(start, Qt::LeftButton);
            texts << data->text();
            m_scanner->setBarcode("");
            // Fires 500 ms into the second scan, which has no barcode to read and so is still
            // waiting. It records Start's state and tries to close, which must bring the "Wait
            // until function is finished" prompt instead.
            QTimer::singleShot(500, dialog, [&, dialog, start] {
                startEnabledWhileWaiting = start->isEnabled();
                dialog->close();
            });
            QTest::mouseClick(start, Qt::LeftButton);
            texts << data->text();
            QVERIFY(start->isEnabled());
            // This close happens after the scan has returned, so it ends the modal dialog and the
            // menu action's trigger.
            dialog->close();
        });
        frame.action(32812)->trigger();
        QCOMPARE(texts, (QStringList{QStringLiteral("Press <Start> for scanning"), QStringLiteral("ABC123"),
                                     QStringLiteral("cannot read barcode")}));
        QVERIFY(!startEnabledWhileWaiting);
        QCOMPARE(m_tool->prompt.texts(), std::vector<std::string>{"Wait until function is finished"});
        QCOMPARE(m_scanner->triggers(), 2);
        // The untrigger bytes reach the simulated scanner through the pseudo-terminal, so the
        // count is polled until it arrives rather than checked once.
        QTRY_COMPARE(m_scanner->untriggers(), 1);
        QVERIFY(!g_ComHandle);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ToolTestLine> m_tool;
    std::unique_ptr<Fm204Scanner> m_scanner;
};

QTEST_MAIN(Fm204DialogTest)
#include "fm204dlg_guitest.moc"
