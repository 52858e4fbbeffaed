// The Setup/Firmware Parameter command and the input-module editor against a simulated
// board on a pseudo-terminal.
#include "cparglobalv3dlg.h"
#include "editorchoice.h"
#include "gen3guitesting.h"
#include "guitest.h"
#include "moduletypes.h"
#include "parameterboard.h"
#include "parametersheet.h"
#include "parametertools.h"
#include "printchooser.h"
#include "qtseams.h"
#include "recordingfilechooser.h"
#include "snapshotprint.h"
#include "toolhooks.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace gen3testing;

// A print chooser that needs no dialog. With a path set, it hands over a high-resolution A4
// printer that writes PDF to that path. With an empty path it answers Cancelled, which is how
// saveAndPrint cancels a print.
class PdfChooser : public PrintChooser {
public:
    // Each call counts in asked before the path is looked at, so cancelled calls count too. The
    // printer's ownership moves into chosen.printer.
    Result choose(QWidget*, ChosenPrinter& chosen) override
    {
        ++asked;
        if (path.isEmpty()) return Result::Cancelled;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::A4));
        chosen.printer = std::move(printer);
        chosen.name = QStringLiteral("PDF");
        return Result::Chosen;
    }
    // Where the PDF goes. Clearing it makes the next choice a cancellation.
    QString path;
    int asked = 0;
};

} // namespace

// Drives the real dialogs against a SimulatedLine whose board answers the requests. The tests
// change the bus, busy and module globals, which cleanup resets after each test function.
class Gen3EditorGuiTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test function, so the seams and the editor tool hook are in place
    // for every test.
    void initTestCase()
    {
        InstallQtSeams();
        InstallParameterEditorTools();
    }

    // Three lines: a plain line with no prefix, and a shared line at address 3 addressed with
    // either the AC or the AD prefix. prefixAC only matters when busMode is 1.
    void firmwareParameterCommand_data()
    {
        QTest::addColumn<int>("busMode");
        QTest::addColumn<int>("prefixAC");
        QTest::newRow("plain line") << 0 << 0;
        QTest::newRow("shared line AC3") << 1 << 1;
        QTest::newRow("shared line AD3") << 1 << 0;
    }

    // The menu command as the main frame runs it: port open, busy flag set, then the hook.
    void firmwareParameterCommand()
    {
        QFETCH(int, busMode);
        QFETCH(int, prefixAC);
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // The dialog shows this text at 1649, and the checks below expect module type 0 from it.
        line.board.setReleaseText("04.10 - 12.03.2019 Card Feeder 2 Quorvel");
        g_BusMode = busMode;
        g_BusPrefixAC = prefixAC;
        g_BusAddress = 3;
        // On a shared line the simulated board is given address 3, to match g_BusAddress.
        if (busMode) line.board.setOwnAddress(3);
        // p is the address that starts each request on a shared line, and one is the "1" suffix
        // that FA, FC and FB get there. On a plain line both are empty, so the same expectation
        // covers all three rows.
        const std::string p = busMode ? (prefixAC ? "AC3" : "AD3") : "";
        const std::string one = busMode ? "1" : "";
        QVERIFY(line.openMainPort());
        // The hook is entered with g_Busy already set, as it is from the menu.
        g_Busy = 1;

        // The callback gets the opened dialog. Its findings go into Checks and are reported after
        // the run, because a failing QVERIFY inside the callback would only return from the
        // callback.
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            auto expect = [&](bool ok, const QString& what) { checks.expect(ok, what); };
            expect(qobject_cast<CParGlobalV3Dlg*>(dialog) != nullptr, "not the input-module editor");
            expect(textOf(dialog, 1614) == "tappet stop delay (in ms)",
                   "caption parameter 1: " + textOf(dialog, 1614));
            expect(textOf(dialog, 1623) ==
                       "bin transport motor distance afte sensor is covered again (in steps)",
                   "sub-key caption parameter 4");
            expect(textOf(dialog, 1653) == "rfu", "parameter 8 not rfu");
            expect(textOf(dialog, 1742) == "bin transport motor", "motor 3 caption");
            expect(textOf(dialog, 1630) == "enable automatic start button", "dev 6 caption");
            expect(textOf(dialog, 1649) == "04.10 - 12.03.2019 Card Feeder 2 Quorvel", "release");
            expect(textOf(dialog, 1650) == "123456", "serial");
            expect(textOf(dialog, 1651) == "4711", "counter");
            expect(textOf(dialog, 1615) == "1000", "parameter 1 value " + textOf(dialog, 1615));
            expect(textOf(dialog, 1640) == "12", "motor 1 value");
            // Controls are found by the object name "id" followed by their control id. Motor 2 is
            // expected disabled by the module's key, while the Set at 1686 is expected enabled.
            expect(!dialog->findChild<QWidget*>("id1641")->isEnabled(), "motor 2 enabled");
            expect(dialog->findChild<QWidget*>("id1686")->isEnabled(), "Set 1686 disabled");
            expect(g_ModuleType == 0, "module type");

            auto* edit = dialog->findChild<QLineEdit*>("id1615");
            edit->setText("321");
            // Counting the requests first makes the wait below stand for exactly the one Set that
            // 1616 sends.
            const size_t before = line.board.requests().size();
            click(dialog, 1616);
            expect(line.board.waitForRequests(before + 1), "Set not received");
            // The 5 is never set. The Get at 1643 reads the pages again, so the edit showing 321
            // afterwards proves the Set reached the board.
            edit->setText("5");
            click(dialog, 1643);
            expect(textOf(dialog, 1615) == "321", "Get shows " + textOf(dialog, 1615));
            // Closing the dialog ends the command, so RunParameterCommand returns.
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        // Parameter 1 lives in register E0.
        QCOMPARE(registers.registerValue(0xE0), std::optional<uint16_t>(321));
        // The leading FF comes before the dialog's own start-up sequence F9, FA, FF, FC, FB. Next
        // comes the Set, whose prefix p is sent bare rather than through z, then the Get, which
        // asks for FC and FB again. For the AD row the Set reads "AD3" followed by z("E000321");
        // on the plain line it is z("E000321") alone.
        const std::string expected = z(p + "FF") + z(p + "F9") + z(p + "FA" + one) + z(p + "FF") +
                                     z(p + "FC" + one) + z(p + "FB" + one) + p + z("E000321") +
                                     z(p + "FC" + one) + z(p + "FB" + one);
        QCOMPARE(received(line.board), QByteArray::fromStdString(expected));
        QVERIFY(prompt.shown.empty());
        QCOMPARE(g_Busy, 1); // the main frame clears it
    }

    // For this release text no editor opens. The hook names the station in a single prompt
    // instead.
    void editorsNotYetBuiltAreNamed()
    {
        SimulatedLine line;
        RecordingPrompt prompt;
        line.board.setReleaseText("03.10 Chipcontact modul Laser");
        QVERIFY(line.openMainPort());
        toolHooks().parameterEditor();
        QCOMPARE(prompt.texts(),
                 std::vector<std::string>{
                     "Parameter editor for double-chip station, earlier controllers is not available"});
    }

    void noKeyLeavesEverythingEditable()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // A zero register, so that a zero value appears on the page for the colour check below.
        registers.setRegister(0xE4, 0);
        line.board.setReleaseText("04.10 card feeder");
        QVERIFY(line.openMainPort());
        CParGlobalV3Dlg dialog;
        dialog.show();
        // The start-up exchange runs after show, so the checks wait until it has finished.
        QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
        QCOMPARE(g_ModuleType, kModuleUnknown);
        // With no key the captions stay "rfu", while 1682 and 1683 keep captions of their own.
        QCOMPARE(textOf(&dialog, 1614), QString("rfu"));
        QCOMPARE(textOf(&dialog, 1682), QString("enable external driver for stepper motor 4 (J60)"));
        QCOMPARE(textOf(&dialog, 1683), QString("enable external driver for stepper motor 5 (J61)"));
        // Edits, Set buttons and check boxes all over the page are enabled when no key restricts
        // them.
        for (int id : {1615, 1616, 1632, 1688, 1642, 1686, 1687, 1722, 1710, 1625, 1683, 1685})
            QVERIFY2(dialog.findChild<QWidget*>(QStringLiteral("id%1").arg(id))->isEnabled(),
                     qPrintable(QString::number(id)));
        // A zero register stands out: white on red.
        auto* zero = dialog.findChild<QLineEdit*>("id1601");
        QCOMPARE(zero->text(), QString("0"));
        QCOMPARE(zero->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(zero->palette().color(QPalette::Text), QColor(255, 255, 255));
        QCOMPARE(dialog.findChild<QLineEdit*>("id1615")->palette().color(QPalette::Base),
                 QColor(255, 255, 255));

        // A value that does not parse: the framework's message, nothing sent, dialog stays.
        const auto before = line.board.received().size();
        auto* p7 = dialog.findChild<QLineEdit*>("id1605"); // takes any character
        p7->setText("12a");
        click(&dialog, 1606);
        // The bad value is refused before anything is sent. Pressing 1 then runs the same check
        // again, shows a second message and leaves the dialog open.
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Enter a positive integer."});
        click(&dialog, 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompt.shown.size(), size_t(2));
        QCOMPARE(line.board.received().size(), before);
        // A value beyond the register: refused by name.
        p7->setText("70000");
        click(&dialog, 1606);
        QCOMPARE(prompt.shown.size(), size_t(3));
        // 70000 is beyond the 65535 a register takes, and the message names the field by its
        // caption.
        QVERIFY(prompt.texts()[2].find("parameter 7") != std::string::npos);
        QCOMPARE(line.board.received().size(), before);
        // With a valid value, pressing 1 closes the dialog.
        p7->setText("7");
        click(&dialog, 1);
        QVERIFY(!dialog.isVisible());
    }

    // While a request runs, Get and Set are disabled and closing is refused with a prompt.
    // Afterwards both buttons come back, and controls that the module's key disabled stay
    // disabled.
    void buttonsAreLockedWhileARequestRuns()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        line.board.setReleaseText("04.10 Omron");
        QVERIFY(line.openMainPort());
        CParGlobalV3Dlg dialog;
        dialog.show();
        QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
        line.board.setChunking(8, 40);
        // With this fault set, the Get at 1643 is still running when the timer fires 60 ms later.
        line.board.setFault(SimBoard::Fault::Chunked);
        bool getDisabled = false, setDisabled = false;
        // The timer can only fire if click runs events while the Get waits. Its accept arrives
        // mid-request and is refused with the wait prompt, so the dialog stays visible.
        QTimer::singleShot(60, &dialog, [&] {
            getDisabled = !dialog.findChild<QWidget*>("id1643")->isEnabled();
            setDisabled = !dialog.findChild<QWidget*>("id1616")->isEnabled();
            dialog.accept();
        });
        click(&dialog, 1643);
        QVERIFY(getDisabled);
        QVERIFY(setDisabled);
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Wait until function is finished"});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.findChild<QWidget*>("id1643")->isEnabled());
        QVERIFY(dialog.findChild<QWidget*>("id1616")->isEnabled());
        QVERIFY(!dialog.findChild<QWidget*>("id1607")->isEnabled()); // still as the module says
        dialog.reject();
    }

    // Save writes a parameter sheet through the file chooser. Print writes a snapshot of the
    // dialog as a bitmap in the current directory, then prints to PDF.
    void saveAndPrint()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString previous = QDir::currentPath();
        // The snapshot is written under a relative name, so the current directory is moved into
        // the temporary directory and restored at the end.
        QDir::setCurrent(dir.path());
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        RecordingFileChooser files;
        PdfChooser printer;
        setPrintChooser(&printer);
        line.board.setReleaseText("04.10 Sorter Meter -T");
        QVERIFY(line.openMainPort());
        {
            CParGlobalV3Dlg dialog;
            dialog.show();
            QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
            // This release text gives module type 28, which names the files below.
            QCOMPARE(g_ModuleType, ModuleType(28));

            files.answer = (dir.path() + "/sheet.TXT").toStdString();
            // 1644 saves. The chooser is offered an initial name ending in the serial 123456, and
            // the chosen file's directory becomes g_LastSaveDir.
            click(&dialog, 1644);
            QCOMPARE(files.asked.size(), size_t(1));
            QCOMPARE(files.asked[0].initialName, std::string("Sorter-T 123456"));
            QCOMPARE(files.asked[0].title, std::string("Select a directory"));
            QCOMPARE(g_LastSaveDir, dir.path().toStdString());
            // The sheet opens with a header line and then the serial, with lines ended by CR LF.
            QFile sheet(dir.path() + "/sheet.TXT");
            QVERIFY(sheet.open(QIODevice::ReadOnly));
            QVERIFY(sheet.readAll().startsWith("=== Tavo Sorter ===]\r\nSerial-No. = 123456\r\n"));

            printer.path = dir.path() + "/print.pdf";
            // 1655 prints. The snapshot is named after the module and the serial.
            click(&dialog, 1655);
            QFile bmp(dir.path() + "/Sorter 123456.bmp");
            QVERIFY(bmp.open(QIODevice::ReadOnly));
            // A bitmap's file header plus its info header is 54 bytes. The file size sits at
            // offset 2 and the width and height at 18 and 22, all little-endian.
            const QByteArray header = bmp.read(54);
            QCOMPARE(header.left(2), QByteArray("BM"));
            const auto le32 = [&](int o) {
                return quint32(quint8(header[o])) | quint32(quint8(header[o + 1])) << 8 |
                       quint32(quint8(header[o + 2])) << 16 | quint32(quint8(header[o + 3])) << 24;
            };
            // The bitmap has the dialog's frame size, window frame included.
            QCOMPARE(int(le32(18)), dialog.frameGeometry().width());
            QCOMPARE(int(le32(22)), dialog.frameGeometry().height());
            QCOMPARE(qint64(le32(2)), bmp.size());
            QFile pdf(printer.path);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
            QVERIFY(prompt.shown.empty());

            // Cancelling the print leaves the snapshot file.
            QVERIFY(QFile::remove(dir.path() + "/Sorter 123456.bmp"));
            // An empty path makes the chooser cancel. The bitmap still reappears, so it is written
            // before the printer is chosen.
            printer.path.clear();
            click(&dialog, 1655);
            QVERIFY(QFile::exists(dir.path() + "/Sorter 123456.bmp"));
            dialog.reject();
        }
        setPrintChooser(nullptr);
        QDir::setCurrent(previous);
    }

    // QTest calls this after each test function, and it undoes the globals the tests set.
    void cleanup() { ResetSharedState(); }
};

// QTEST_MAIN runs every private slot. The moc include is needed because Q_OBJECT is declared in
// this .cpp file.
QTEST_MAIN(Gen3EditorGuiTest)
#include "editor_gui_test.moc"
