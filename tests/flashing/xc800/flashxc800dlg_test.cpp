// "Flashtool XC800" against a simulated XC888 on a pseudo-terminal: what it shows when it
// opens, a generated file flashed exactly plainly and with LIN synchronisation at a
// non-standard baud rate, what works while a run is in progress, the choices kept in the
// settings, and the menu command.
#include "breaktap.h"
#include "flashdialogtest.h"
#include "flashxc800dlg.h"
#include "flashxc800tools.h"
#include "guitest.h"
#include "hextext.h"
#include "qtseams.h"
#include "seriallink.h"
#include "settings.h"
#include "toolhooks.h"
#include "xc800sim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The colour of the status square, control 1944, as its "lamp" property holds it.
FlashLamp lampOf(QWidget* dialog)
{
    return FlashLampOf(dialog, 1944);
}

// The text of the status line, control 1940.
QString statusOf(QWidget* dialog)
{
    return control<QLineEdit>(dialog, 1940)->text();
}

// The XC888 on the simulated line.
struct XC800Line : FlashControllerLine<SimXC800, AttachXC800, 22> {
    // The dialog's run opens the line as usual; its breaks go to the controller beside it.
    static void tapBreaks(CFlashXC800Dlg& dialog, SimXC800& controller)
    {
        // The opener replaces the dialog's own: it opens the real port at the requested baud rate
        // and wraps the handle in a BreakTap, so every change of the break state reaches this
        // controller with its time in milliseconds.
        dialog.tool().setPortOpener([&controller](unsigned port, uint32_t baud, ComHandle* handle) {
            ComHandle opened;
            // A failed open leaves *handle untouched and reports failure, as the port would
            // without the tap.
            if (!OpenComPortLong(port, &opened, baud, 8, 0, 0)) return false;
            *handle = std::make_shared<BreakTap>(
                opened, [&controller](bool on, int64_t atMs) { controller.lineBreak(on, atMs); });
            return true;
        });
    }
};

} // namespace

// QTEST_MAIN runs each private slot as a case, with initTestCase first and init before every case.
class FlashXC800Dialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { EnterFlashTestFolder(m_dir); }

    void init() { ResetFlashTestCase(); }

    // The first dialog opens on the settings of a fresh start; the second opens only after the
    // stored choices have been set, so it shows them.
    void opensWithProbedPortsAndStoredChoices()
    {
        // Each case makes its own line; its destructor stops the board's thread after the dialogs
        // are gone.
        XC800Line xc800;
        {
            CFlashXC800Dlg dialog;
            dialog.OnInitDialog();
            auto* port = control<QComboBox>(&dialog, 1938);
            // The port list holds the simulated line only, because every other COM name links to
            // /dev/null.
            QCOMPARE(port->count(), 1);
            QCOMPARE(port->itemText(0), QStringLiteral("COM5"));
            // The edit shows COM0 when no port is stored, even though COM0 is not in the list.
            QCOMPARE(port->currentText(), QStringLiteral("COM0")); // no port stored
            auto* baud = control<QComboBox>(&dialog, 2092);
            QCOMPARE(baud->count(), 16);
            QCOMPARE(baud->itemText(7), QStringLiteral("14400"));
            QCOMPARE(baud->itemText(15), QStringLiteral("256000"));
            QCOMPARE(baud->currentText(), QStringLiteral("115200"));
            QVERIFY(!control<QCheckBox>(&dialog, 2052)->isChecked());
            QCOMPARE(lampOf(&dialog), FlashLamp::Silver);
            QVERIFY(control<QLineEdit>(&dialog, 1939)->isReadOnly());
            QCOMPARE(control<QPushButton>(&dialog, 1)->text(), QStringLiteral("Exit"));
        }
        // These settings are read when the dialog initialises, so they must be set before
        // OnInitDialog.
        g_FlashXC800.firmwareFile = "/firmware/board.hex";
        g_FlashXC800.port = 5;
        g_FlashXC800.linSupport = 1;
        g_FlashXC800.baud = 28800;
        CFlashXC800Dlg again;
        again.OnInitDialog();
        QCOMPARE(control<QComboBox>(&again, 1938)->currentText(), QStringLiteral("COM5"));
        QCOMPARE(control<QLineEdit>(&again, 1939)->text(), QStringLiteral("/firmware/board.hex"));
        QVERIFY(control<QCheckBox>(&again, 2052)->isChecked());
        QCOMPARE(control<QComboBox>(&again, 2092)->currentText(), QStringLiteral("28800"));
    }

    void flashesAGeneratedFilePlainlyAndWithLin()
    {
        XC800Line xc800;
        const QString path = m_dir.filePath(QStringLiteral("generated.hex"));
        // The pieces are 0x0100 to 0x022D and 0x5FF0 to 0x602F; with 32-byte records that makes
        // ten records and two records, and no linear address record, since both lie below 0x10000.
        const HexPieces pieces{{0x0100, Pattern(301, 1)}, {0x5FF0, Pattern(64, 2)}};
        WriteTextFile(path.toStdString(), HexFileFor(pieces, 32));
        g_FlashXC800.firmwareFile = path.toStdString();
        g_FlashXC800.port = 5;
        // Each pass uses a fresh controller in bootstrap mode, because the controller from the
        // previous pass is already running.
        for (bool lin : {false, true}) {
            RecordingPrompt prompt;
            SimXC800& controller = xc800.fresh(lin ? 3 : 4);
            CFlashXC800Dlg dialog;
            dialog.OnInitDialog();
            XC800Line::tapBreaks(dialog, controller);
            dialog.show();
            control<QCheckBox>(&dialog, 2052)->setChecked(lin);
            // A typed rate, not one picked from the list, which the run stores in the settings.
            control<QComboBox>(&dialog, 2092)->setEditText(QStringLiteral("14400"));
            control<QPushButton>(&dialog, 1942)->click();

            // The first prompt text becomes the failure message, and is read only when a prompt
            // was shown.
            QVERIFY2(prompt.shown.empty(), prompt.shown.empty() ? "" : prompt.texts().front().c_str());
            QCOMPARE(statusOf(&dialog), QStringLiteral("XC888 - 8FFA 5V AC - successfully loaded"));
            QCOMPARE(lampOf(&dialog), FlashLamp::Green);
            QCOMPARE(control<QProgressBar>(&dialog, 1941)->value(), 0);
            QVERIFY(!g_ComHandle);
            // The board's thread may still be working through the last bytes after the click
            // returns, so the test waits for it.
            QVERIFY(WaitUntil([&] { return controller.phase() == SimXC800::Phase::Running; }));
            QCOMPARE(controller.linSynchronised(), lin);
            // Only the LIN run sends breaks; two breaks reach the controller.
            QCOMPARE(controller.breakLengths().size(), lin ? size_t(2) : size_t(0));
            QVERIFY(controller.protocolErrors().empty());
            const auto flash = controller.flash();
            for (const auto& [address, data] : pieces)
                for (size_t i = 0; i < data.size(); ++i)
                    QCOMPARE(flash[address + i], data[i]);
            // The image begins at 0x0100, so the bytes from 0x0000 up to it are written as zeros.
            QCOMPARE(flash[0x0000], uint8_t(0)); // the gap before the data, programmed as zeros
            // The last data byte is at 0x602F; 0x6040 lies past the last block sent and stays
            // erased.
            QCOMPARE(flash[0x6040], uint8_t(SimXC800::kErased)); // erased, past the last block
            QCOMPARE(g_FlashXC800.baud, 14400);
        }
    }

    void duringARunOnlyAbortWorks()
    {
        XC800Line xc800;
        // The controller ignores this many sync attempts, so within the test it never answers.
        xc800.controller.ignoreSyncs(1000000); // never answers
        const QString path = m_dir.filePath(QStringLiteral("small.hex"));
        WriteTextFile(path.toStdString(), HexFileFor({{0x100, Pattern(8, 1)}}));
        g_FlashXC800.firmwareFile = path.toStdString();
        g_FlashXC800.port = 5;
        RecordingPrompt prompt;
        CFlashXC800Dlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        CheckOnlyAbortWorksDuringRun(
            dialog, prompt, {.select = 1943, .status = 1940, .square = 1944, .flash = 1942},
            [](const QString& status) { return status == QStringLiteral("trying to synchronize"); });
        // During the 1200 ms before Abort, the engine retried synchronisation at least twice.
        QVERIFY(xc800.controller.syncs() >= 2);
    }

    // The baud rate chosen from the list and the LIN choice change the settings at once;
    // the close box keeps them without writing COM.CFG, "Exit" writes it.
    void choicesReachTheSettings()
    {
        XC800Line xc800;
        {
            CFlashXC800Dlg dialog;
            dialog.OnInitDialog();
            dialog.show();
            auto* baud = control<QComboBox>(&dialog, 2092);
            baud->setCurrentIndex(12);
            // setCurrentIndex does not emit activated, so the test emits it to act like a user
            // picking index 12, which is 57600.
            emit baud->activated(12);
            QCOMPARE(g_FlashXC800.baud, 57600);
            // A real click toggles the box from unchecked to checked, as a user would.
            QTest::mouseClick(control<QCheckBox>(&dialog, 2052), Qt::LeftButton);
            QCOMPARE(g_FlashXC800.linSupport, 1);
            dialog.close();
            QVERIFY(!dialog.isVisible());
            QVERIFY(!QFile::exists(QStringLiteral("COM.CFG")));
        }
        // The choices live in g_FlashXC800 and outlast the dialog.
        QCOMPARE(g_FlashXC800.baud, 57600);
        QCOMPARE(g_FlashXC800.linSupport, 1);

        CFlashXC800Dlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        // Typed text; unlike a list choice, it reaches the settings only when Exit is pressed.
        control<QComboBox>(&dialog, 1938)->setEditText(QStringLiteral("COM5"));
        control<QComboBox>(&dialog, 2092)->setEditText(QStringLiteral("256000"));
        control<QPushButton>(&dialog, 1)->click();
        QVERIFY(!dialog.isVisible());
        const std::string cfg = ReadWholeFile(QStringLiteral("COM.CFG"));
        // LINSupport2=1 comes from the earlier part of this case; nothing resets the settings in
        // between.
        QVERIFY(cfg.find("FlashPort2=5\r\n") != std::string::npos);
        QVERIFY(cfg.find("PortBaud2=256000\r\n") != std::string::npos);
        QVERIFY(cfg.find("LINSupport2=1\r\n") != std::string::npos);
    }

    void selectRemembersTheFileAtOnce()
    {
        XC800Line xc800;
        // The C165 tool's stored file must stay as it was.
        CheckSelectRemembersTheFile<CFlashXC800Dlg>(1943, 1939, g_FlashXC800.firmwareFile,
                                                    g_FlashC165.firmwareFile);
    }

    void theMenuCommandOpensTheTool()
    {
        XC800Line xc800;
        // This installs the launcher the menu command needs in order to be enabled and open the
        // dialog.
        InstallFlashXC800Tools();
        CheckMenuCommandOpens<CFlashXC800Dlg>(32842, QStringLiteral("Flashtool XC800"));
        // The hook is cleared so that later cases run without the launcher.
        toolHooks().flashXC800 = nullptr;
    }

private:
    // The temporary folder lives as long as the test object; every case runs in it, and COM.CFG is
    // written there.
    QTemporaryDir m_dir;
};

QTEST_MAIN(FlashXC800Dialog)
#include "flashxc800dlg_test.moc"
