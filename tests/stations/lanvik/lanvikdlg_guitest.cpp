// Test/Lanvik through the main window: the preset ports, the protocol read at start, a
// mechanic command, the card feed over a simulated encoder and mechanic, and the form feed.
#include "blanksheet.h"
#include "guitest.h"
#include "lanvikmachine.h"
#include "lanviktest.h"
#include "lanviktools.h"
#include "mainframe.h"
#include "printersink.h"
#include "qtseams.h"
#include "splashwnd.h"
#include "toolhooks.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QPushButton* button(QWidget* dialog, int id)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
}

} // namespace

class LanvikDialogTest : public QObject {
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
        ResetSharedState();
        g_MechanicProtocol = 0;
        QFile cfg(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("[COM-CFG]\r\nCOM=0\r\nPortTimeout=1.000000\r\n");
        cfg.close();
        QVERIFY(m_encoderBoard.start(m_folder.path(), 1));
        QVERIFY(m_mechanicBoard.start(m_folder.path(), 2));
        m_encoder.onEject([this] { m_mechanic.cardArrived(); });
        m_prompt = std::make_unique<RecordingPrompt>();
        toolHooks() = ToolHooks{};
        InstallLanvikTools();
    }
    void cleanup()
    {
        m_prompt.reset();
        m_encoderBoard.stop();
        m_mechanicBoard.stop();
        toolHooks() = ToolHooks{};
        setBlankSheetPrinterSource({});
    }

    // The menu opens no port: the dialog starts on COM1 and COM2 and reads the mechanic's
    // protocol; a command and a card feed go to the ports the lists name.
    void runsOnThePresetPorts()
    {
        m_mechanic.setProtocol(0);
        m_mechanic.setErrorCode("093", 5);
        CMainFrame frame;
        frame.show();
        QStringList ports;
        WhenModal([&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Lanvik Test"));
            auto* encoderList = dialog->findChild<QComboBox*>(QStringLiteral("id1037"));
            auto* mechanicList = dialog->findChild<QComboBox*>(QStringLiteral("id1038"));
            ports << encoderList->currentText() << mechanicList->currentText() << encoderList->itemText(0)
                  << mechanicList->itemText(0);
            QTest::mouseClick(button(dialog, 1209), Qt::LeftButton);
            QTest::mouseClick(button(dialog, 1034), Qt::LeftButton);
            // A mechanic list left at its first entry opens no port.
            mechanicList->setCurrentIndex(0);
            QTest::mouseClick(button(dialog, 1216), Qt::LeftButton);
            QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
        });
        frame.action(32781)->trigger();
        QCOMPARE(ports, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2"),
                                     QStringLiteral("--------"), QStringLiteral("---------")}));
        QCOMPARE(m_mechanicBoard.requestTexts(), (std::vector<std::string>{"FC", "093", "04"}));
        QCOMPARE(m_encoderBoard.requestTexts(), (std::vector<std::string>{"38", "10", "13"}));
        QCOMPARE(m_prompt->texts(),
                 (std::vector<std::string>{"Error Code: 05", "Cannot open com port for MECHANIC"}));
        QCOMPARE(statusLine().text(), std::string("Rejecting the card"));
        QVERIFY(!g_ComHandle);
        QVERIFY(!g_ComHandle2);
    }

    // The form feed: one empty page on the default printer, or the message when there is
    // none. The line tools' sheet printer is not touched.
    void formFeed()
    {
        const QString pdf = QDir::current().filePath(QStringLiteral("formfeed.pdf"));
        setBlankSheetPrinterSource([pdf](ChosenPrinter& target) {
            target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            target.printer->setOutputFormat(QPrinter::PdfFormat);
            target.printer->setOutputFileName(pdf);
            target.name = QStringLiteral("Office");
            return true;
        });
        CLanvikOpen dialogRun;
        // One job of one page: the printer writes it as "<name>-1.pdf".
        QFile job(QDir::current().filePath(QStringLiteral("formfeed-1.pdf")));
        QVERIFY(job.open(QIODevice::ReadOnly));
        QCOMPARE(job.readAll().count("/Type /Page\n") + 0, 1);
        QVERIFY(!g_SheetPrinter.printer);
        QVERIFY(m_prompt->shown.empty());

        setBlankSheetPrinterSource([](ChosenPrinter&) { return false; });
        CLanvikOpen second;
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"No Default Printer defined"});
    }

private:
    // Runs the dialog and presses "printer formfeed" once.
    struct CLanvikOpen {
        CLanvikOpen()
        {
            WhenModal([](QWidget* dialog) {
                QTest::mouseClick(button(dialog, 1218), Qt::LeftButton);
                QTest::mouseClick(button(dialog, 1), Qt::LeftButton);
            });
            toolHooks().lanvikTest();
        }
    };

    QTemporaryDir m_dir;
    TempPortsFolder m_folder;
    SimBoard m_encoderBoard, m_mechanicBoard;
    LanvikEncoder m_encoder{m_encoderBoard};
    LanvikMechanic m_mechanic{m_mechanicBoard};
    std::unique_ptr<RecordingPrompt> m_prompt;
};

QTEST_MAIN(LanvikDialogTest)
#include "lanvikdlg_guitest.moc"
