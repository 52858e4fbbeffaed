// "Flashtool C165" against a simulated C165 on a pseudo-terminal: what it shows when it
// opens, a generated file flashed byte for byte in both modes, what works while a run is
// in progress, failures, the file choice and the settings.
#include "c165image.h"
#include "c165sim.h"
#include "flashc165dlg.h"
#include "flashc165tools.h"
#include "flashdialogtest.h"
#include "guitest.h"
#include "hextext.h"
#include "qtseams.h"
#include "settings.h"
#include "toolhooks.h"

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

#include <set>

namespace {

// Drives the C165 flash dialog in-process against a simulated controller reached through C165Line.
// It checks three things: the dialog's widgets, the shared g_FlashC165 settings, and what the
// simulator recorded. Each slot builds its own C165Line first, and init() resets the shared flash
// test state and the C165 image before every slot, so each slot starts from the same shared state.
// Each dialog gets OnInitDialog() before its controls are read, and the slots that start a run
// also show() it first. lampOf and statusOf read the lamp and the status line by control id.
FlashLamp lampOf(QWidget* dialog)
{
    return FlashLampOf(dialog, 1013);
}

// Every status check in this file compares the whole string, so any change of wording in the
// dialog breaks them.
QString statusOf(QWidget* dialog)
{
    return control<QLineEdit>(dialog, 1011)->text();
}

using C165Line = FlashControllerLine<SimC165, AttachC165, 21>;

} // namespace

// A Qt Test object; QTEST_MAIN runs its private slots in declaration order, calling init() before
// each one.
class FlashC165Dialog : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all slots; m_dir lives as long as the test object, so files written into it
    // stay for every slot.
    void initTestCase() { EnterFlashTestFolder(m_dir); }

    void init()
    {
        // Both resets run before every slot because the slots write the shared g_FlashC165 fields
        // and the port globals.
        ResetFlashTestCase();
        ResetC165Image();
    }

    void opensWithProbedPortsStoredChoicesAndFastMode()
    {
        // The simulator exists before the dialog is opened, so the port probe in OnInitDialog
        // finds it.
        C165Line c165;
        {
            CFlashC165Dlg dialog;
            dialog.OnInitDialog();
            auto* port = control<QComboBox>(&dialog, 1001);
            // The combo lists only the ports the probe found, here the single simulated one.
            QCOMPARE(port->count(), 1);
            QCOMPARE(port->itemText(0), QStringLiteral("COM5"));
            QCOMPARE(port->currentText(), QStringLiteral("COM0")); // no port stored
            // The probe leaves its result in g_PortPresent, indexed by port number.
            QCOMPARE(g_PortPresent[5], 1);
            QCOMPARE(g_PortPresent[4], 0);
            QVERIFY(control<QCheckBox>(&dialog, 2052)->isChecked());
            QCOMPARE(lampOf(&dialog), FlashLamp::Silver);
            QVERIFY(!control<QLineEdit>(&dialog, 1004)->isEnabled());
            QCOMPARE(control<QPushButton>(&dialog, 1)->text(), QStringLiteral("Exit"));
            // Choosing the item and clearing fast mode before Exit shows what Exit stores: the
            // port is kept, fast mode is not, as the second dialog finds it checked.
            port->setCurrentIndex(0);
            control<QCheckBox>(&dialog, 2052)->setChecked(false);
            control<QPushButton>(&dialog, 1)->click();
            // Exit stored the number from "COM5", not the text.
            QCOMPARE(g_FlashC165.port, 5);
        }
        // Set directly, the stored file is what the next dialog shows in its file field.
        g_FlashC165.firmwareFile = "/firmware/board.hex";
        CFlashC165Dlg again;
        again.OnInitDialog();
        QCOMPARE(control<QComboBox>(&again, 1001)->currentText(), QStringLiteral("COM5"));
        QCOMPARE(control<QLineEdit>(&again, 1004)->text(), QStringLiteral("/firmware/board.hex"));
        QVERIFY(control<QCheckBox>(&again, 2052)->isChecked()); // on at every opening
    }

    void flashesAGeneratedFileInBothModes()
    {
        C165Line c165;
        const QString path = m_dir.filePath(QStringLiteral("generated.hex"));
        // Three pieces: 301 bytes at 0x0100, 40 bytes at 0x3FF0 and 77 bytes at 0x2A001.
        const HexPieces pieces{
            {0x0100, Pattern(301, 1)}, {0x3FF0, Pattern(40, 2)}, {0x2A001, Pattern(77, 3)}};
        WriteTextFile(path.toStdString(), HexFileFor(pieces, 32));
        g_FlashC165.firmwareFile = path.toStdString();
        g_FlashC165.port = 5;
        // Parsed here only to prove that the generated text is a valid image within the C165
        // limits before it is flashed.
        const auto image = ReadHexFile(path.toStdString(), C165HexLimits(), nullptr);
        QVERIFY(image);
        // Each mode gets a fresh simulator and a fresh dialog, so nothing from the fast run
        // carries into the slow one.
        for (bool fast : {true, false}) {
            RecordingPrompt prompt;
            SimC165& controller = c165.fresh(fast ? 3 : 4);
            CFlashC165Dlg dialog;
            dialog.OnInitDialog();
            dialog.show();
            control<QCheckBox>(&dialog, 2052)->setChecked(fast);
            // Status, lamp, progress and the closed handle are checked right after the click
            // returns, while the simulator's end byte is waited for.
            control<QPushButton>(&dialog, 1010)->click();

            QVERIFY(prompt.shown.empty());
            QCOMPARE(statusOf(&dialog), QStringLiteral("Infineon C165 20MHz - Firmware successfull loaded"));
            QCOMPARE(lampOf(&dialog), FlashLamp::Green);
            QCOMPARE(control<QProgressBar>(&dialog, 1000)->value(), 0);
            // The port handle is closed again at the end of a successful run.
            QVERIFY(!g_ComHandle);
            QCOMPARE(controller.fastLoader(), fast);
            QVERIFY(WaitUntil([&] { return controller.endByteReceived(); }));
            const auto erased = controller.erasedSectors();
            // Compared as sets, so the order in which the sectors were erased does not matter.
            QCOMPARE(std::set<int>(erased.begin(), erased.end()), (std::set<int>{0, 1, 5}));
            const auto flash = controller.flash();
            // Every byte of every piece is compared at its own address.
            for (const auto& [address, data] : pieces)
                for (size_t i = 0; i < data.size(); ++i)
                    QCOMPARE(flash[address + i], data[i]);
            QCOMPARE(flash[0x2A000], uint8_t(0xFF)); // the rest of an erased sector
            QCOMPARE(flash[0x0000], uint8_t(0xFF));
            QCOMPARE(flash[0x10000], controller.initialFlash()[0x10000]); // not erased
        }
    }

    void duringARunOnlyAbortWorks()
    {
        C165Line c165;
        c165.controller.ignoreZeros(1000000); // never answers
        const QString path = m_dir.filePath(QStringLiteral("small.hex"));
        WriteTextFile(path.toStdString(), HexFileFor({{0x100, Pattern(8, 1)}}));
        g_FlashC165.firmwareFile = path.toStdString();
        g_FlashC165.port = 5;
        RecordingPrompt prompt;
        CFlashC165Dlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        // The helper gets the ids of the select button, status line, lamp and flash button; the
        // lambda recognises from the status text that a run is under way.
        CheckOnlyAbortWorksDuringRun(
            dialog, prompt, {.select = 1008, .status = 1011, .square = 1013, .flash = 1010},
            [](const QString& status) {
                return status.startsWith(QStringLiteral("trying to synchronize for "));
            });
        // The simulator counted at least two zero bytes while the dialog was trying to
        // synchronize.
        QVERIFY(c165.controller.zerosReceived() >= 2);
    }

    void aFailureEndsRedWithItsMessage()
    {
        C165Line c165;
        // The simulator is set to answer so that the erase step fails, as the message checked
        // below shows.
        c165.controller.answerFrame('1', 0, 'E');
        const QString path = m_dir.filePath(QStringLiteral("erase.hex"));
        WriteTextFile(path.toStdString(), HexFileFor({{0x100, Pattern(8, 1)}}));
        g_FlashC165.firmwareFile = path.toStdString();
        g_FlashC165.port = 5;
        RecordingPrompt prompt;
        CFlashC165Dlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        control<QPushButton>(&dialog, 1010)->click();
        // Exactly one prompt, and its text also appears in the status line after the tool name.
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Cannot erase flash"});
        QCOMPARE(statusOf(&dialog), QStringLiteral("Infineon C165 20MHz - Cannot erase flash"));
        QCOMPARE(lampOf(&dialog), FlashLamp::Red);
        // The run stopped before the end byte, and the port was still closed afterwards.
        QVERIFY(!c165.controller.endByteReceived());
        QVERIFY(!g_ComHandle);

        // A port typed into the combo that the probe did not find is not opened.
        prompt.shown.clear();
        control<QComboBox>(&dialog, 1001)->setEditText(QStringLiteral("COM9"));
        control<QPushButton>(&dialog, 1010)->click();
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Cannot open COM"});
        // Even though opening failed, the typed port number 9 was stored.
        QCOMPARE(g_FlashC165.port, 9);
    }

    void selectRemembersTheFileAtOnce()
    {
        C165Line c165;
        // Passes the select button, the file field and the C165 file setting, with
        // g_FlashXC800.firmwareFile as a second setting for the helper.
        CheckSelectRemembersTheFile<CFlashC165Dlg>(1008, 1004, g_FlashC165.firmwareFile,
                                                   g_FlashXC800.firmwareFile);
    }

    void exitWritesTheSettingsEscapeDoesNot()
    {
        C165Line c165;
        {
            CFlashC165Dlg dialog;
            dialog.OnInitDialog();
            dialog.show();
            control<QComboBox>(&dialog, 1001)->setEditText(QStringLiteral("COM5"));
            // Escape closes the dialog without writing COM.CFG to the current folder.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            QVERIFY(!QFile::exists(QStringLiteral("COM.CFG")));
        }
        g_FlashC165.firmwareFile = "/firmware/board.hex";
        CFlashC165Dlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        control<QComboBox>(&dialog, 1001)->setEditText(QStringLiteral("COM5"));
        // Exit writes COM.CFG; the finds below match CRLF line ends, so a writer using bare LF
        // would fail them.
        control<QPushButton>(&dialog, 1)->click();
        QVERIFY(!dialog.isVisible());
        const std::string cfg = ReadWholeFile(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.find("FirmwareFile=/firmware/board.hex\r\n") != std::string::npos);
        // The port is written as its number, 5, not as "COM5".
        QVERIFY(cfg.find("FlashPort=5\r\n") != std::string::npos);
    }

    void theMenuCommandOpensTheTool()
    {
        C165Line c165;
        // Installing the tools sets toolHooks().flashC165, which is reset afterwards so later code
        // does not see it.
        InstallFlashC165Tools();
        CheckMenuCommandOpens<CFlashC165Dlg>(32841, QStringLiteral("Flashtool C165"));
        toolHooks().flashC165 = nullptr;
    }

private:
    // Created with the test object and kept for all slots.
    QTemporaryDir m_dir;
};

QTEST_MAIN(FlashC165Dialog)
#include "flashc165dlg_test.moc"
