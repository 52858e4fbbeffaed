// Test/Feeder through the main window against a simulated feeder on a pseudo-terminal.
#include "feederdevice.h"
#include "feedertools.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "splashwnd.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QPushButton* button(QWidget* dialog, int id)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
}

} // namespace

class FeederDialogTest : public QObject {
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
        m_tool = std::make_unique<ToolTestLine>(InstallFeederTools);
        m_feeder = std::make_unique<FeederDevice>(m_tool->line.board);
    }
    void cleanup()
    {
        m_feeder.reset();
        m_tool.reset();
    }

    // The buttons put their bytes on the line; a multi-card run feeds every card, counts
    // them in the window and ends with the empty feeder; the port is closed afterwards.
    void menuRunsTheTestOnTheSelectedPort()
    {
        m_feeder->setCards(3);
        CMainFrame frame;
        frame.show();
        QString count;
        WhenModal([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("id152"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("feeder test function"));
            QTest::mouseClick(button(dialog, 1016), Qt::LeftButton);
            QTest::mouseClick(button(dialog, 1024), Qt::LeftButton);
            QTest::mouseClick(button(dialog, 1023), Qt::LeftButton);
            count = dialog->findChild<QLabel*>(QStringLiteral("id1025"))->text();
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        frame.action(32775)->trigger();
        QCOMPARE(count, QStringLiteral("count = 3"));
        QCOMPARE(m_tool->prompt.texts(), std::vector<std::string>{"No cards in Feeder"});
        QCOMPARE(m_feeder->enables(), 1);
        QCOMPARE(m_feeder->inits(), 1);
        QCOMPARE(m_feeder->cards(), 0);
        const auto texts = m_tool->line.board.requestTexts();
        QCOMPARE(std::count(texts.begin(), texts.end(), std::string("04")), 3);
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
    }

    // A feeder that keeps reporting an error it works through never ends the run by
    // itself: closing the window ends it after its cycle, and the window closes.
    void closingEndsARunningMultiCardRun()
    {
        m_feeder->setCards(5);
        m_feeder->setErrorFlags("20");
        CMainFrame frame;
        frame.show();
        bool closed = false;
        WhenModal([&](QWidget* dialog) {
            QTimer::singleShot(300, dialog, [dialog] { dialog->close(); });
            auto* modal = qobject_cast<QDialog*>(dialog);
            connect(modal, &QDialog::finished, modal, [&closed] { closed = true; });
            QTest::mouseClick(button(dialog, 1023), Qt::LeftButton);
        });
        frame.action(32775)->trigger();
        QVERIFY(closed);
        QVERIFY(m_tool->prompt.shown.empty());
        QCOMPARE(m_feeder->cards(), 5);
        QVERIFY(!g_ComHandle);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ToolTestLine> m_tool;
    std::unique_ptr<FeederDevice> m_feeder;
};

QTEST_MAIN(FeederDialogTest)
#include "feederdlg_guitest.moc"
