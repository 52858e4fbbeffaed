// Test/FM204 through the main window against a simulated scanner on a pseudo-terminal.
#include "fm204scanner.h"
#include "fm204tools.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "splashwnd.h"
#include "toolhooks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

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
        QFile cfg(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("[COM-CFG]\r\nCOM=5\r\nPortTimeout=1.000000\r\n");
        cfg.close();
        m_line = std::make_unique<SimulatedLine>(5);
        m_scanner = std::make_unique<Fm204Scanner>(m_line->board);
        m_prompt = std::make_unique<RecordingPrompt>();
        toolHooks() = ToolHooks{};
        InstallFm204Tools();
    }
    void cleanup()
    {
        m_prompt.reset();
        m_scanner.reset();
        m_line.reset();
        toolHooks() = ToolHooks{};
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
            QTimer::singleShot(500, dialog, [&, dialog, start] {
                startEnabledWhileWaiting = start->isEnabled();
                dialog->close();
            });
            QTest::mouseClick(start, Qt::LeftButton);
            texts << data->text();
            QVERIFY(start->isEnabled());
            dialog->close();
        });
        frame.action(32812)->trigger();
        QCOMPARE(texts, (QStringList{QStringLiteral("Press <Start> for scanning"), QStringLiteral("ABC123"),
                                     QStringLiteral("cannot read barcode")}));
        QVERIFY(!startEnabledWhileWaiting);
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Wait until function is finished"});
        QCOMPARE(m_scanner->triggers(), 2);
        QTRY_COMPARE(m_scanner->untriggers(), 1);
        QVERIFY(!g_ComHandle);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatedLine> m_line;
    std::unique_ptr<Fm204Scanner> m_scanner;
    std::unique_ptr<RecordingPrompt> m_prompt;
};

QTEST_MAIN(Fm204DialogTest)
#include "fm204dlg_guitest.moc"
