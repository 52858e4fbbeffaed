// Test/Ombrel/Ombrax through the main window against a simulated card-mailing machine on
// a pseudo-terminal: the bytes the buttons put on the line, the offsets' exchange, the
// scanner's set-up and read, and a close refused while init waits.
#include "blanksheet.h"
#include "guitest.h"
#include "mainframe.h"
#include "ombrelmachine.h"
#include "ombreltools.h"
#include "qtseams.h"
#include "splashwnd.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

template <class W> W* control(QWidget* dialog, int id)
{
    W* w = dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
    if (!w) qFatal("no control %d", id);
    return w;
}

void click(QWidget* dialog, int id)
{
    QTest::mouseClick(control<QPushButton>(dialog, id), Qt::LeftButton);
}

} // namespace

class OmbrelDialogTest : public QObject {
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
        m_tool = std::make_unique<ToolTestLine>(InstallOmbrelTools);
        m_machine = std::make_unique<OmbrelMachine>(m_tool->line.board);
    }
    void cleanup()
    {
        m_machine.reset();
        m_tool.reset();
        setBlankSheetPrinterSource({});
    }

    void buttonsThroughTheMenu()
    {
        m_machine->setBarcodeAnswer(std::string("ERROR\r"));
        setBlankSheetPrinterSource([](ChosenPrinter&) { return false; });
        CMainFrame frame;
        frame.show();
        QStringList seen;
        WhenModal([&](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Ombrel / Ombrax single command test"));
            auto* symbology = control<QComboBox>(dialog, 1924);
            seen << symbology->currentText() << control<QLineEdit>(dialog, 1912)->text();
            click(dialog, 1914); // the left position's offset as it starts: 246
            // A plain command leaves what is typed but not yet set.
            control<QLineEdit>(dialog, 1917)->setText(QStringLiteral("300"));
            click(dialog, 1906); // card into the reject box
            seen << control<QLineEdit>(dialog, 1917)->text();
            click(dialog, 1920); // sheet with card on middle
            control<QLineEdit>(dialog, 1913)->setText(QString());
            click(dialog, 1915); // refused: the right position keeps 19
            seen << control<QLineEdit>(dialog, 1913)->text();
            // The scanner set-up purges the line first. On a pseudo-terminal a purge also
            // drops what the simulated machine has not read yet, which on a real line
            // would already be on the wire: let it read the set request as a machine would.
            // (Should it not come, the comparison of the bytes below says so.)
            WaitUntil([&] {
                const std::vector<uint8_t> sofar = m_tool->line.board.received();
                return std::string(sofar.begin(), sofar.end()).find("1E200019\r\n") != std::string::npos;
            });
            symbology->setCurrentIndex(11);
            click(dialog, 1926);
            control<QCheckBox>(dialog, 1970)->setChecked(true);
            click(dialog, 1927);
            seen << control<QLineEdit>(dialog, 1928)->text();
            click(dialog, 1929); // no default printer
            click(dialog, 1);
        });
        frame.action(32832)->trigger();
        QCOMPARE(seen, (QStringList{QStringLiteral("Code128"), QStringLiteral("246"), QStringLiteral("300"),
                                    QStringLiteral("19"), QStringLiteral("Cannot Read Barcode !")}));
        const std::vector<uint8_t> bytes = m_tool->line.board.received();
        const std::string received(bytes.begin(), bytes.end());
        QCOMPARE(QByteArray::fromStdString(received),
                 QByteArray("1E100246\r\n1C0\r\n1B14000\r\n1E200019\r\n1F19;00\r\n21\r\n"));
        QCOMPARE(m_tool->prompt.texts(),
                 (std::vector<std::string>{"Enter a positive integer.", "Cannot open printer"}));
        QCOMPARE(m_tool->prompt.shown.back().caption, std::string("Fehler!"));
        QVERIFY(!g_ComHandle);
    }

    // While init waits for the machine, the close box is refused and the buttons are off.
    void closeRefusedWhileInitWaits()
    {
        m_tool->line.board.setFault(SimBoard::Fault::Silent);
        CMainFrame frame;
        frame.show();
        bool readEnabled = true;
        WhenModal([&](QWidget* dialog) {
            QTimer::singleShot(300, dialog, [&, dialog] {
                readEnabled = control<QPushButton>(dialog, 1927)->isEnabled();
                dialog->close();
            });
            click(dialog, 1905);
            click(dialog, 1);
        });
        frame.action(32832)->trigger();
        QVERIFY(!readEnabled);
        QCOMPARE(m_tool->prompt.texts().front(), std::string("Wait until function is finished"));
        QCOMPARE(m_tool->prompt.shown.size(), size_t(2)); // then the time-out status
        QCOMPARE(m_tool->prompt.shown[1].text.substr(0, 2), std::string("24"));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ToolTestLine> m_tool;
    std::unique_ptr<OmbrelMachine> m_machine;
};

QTEST_MAIN(OmbrelDialogTest)
#include "ombreldlg_guitest.moc"
