// Setup/Firmware Parameter on an earlier controller's board, and CParGlobalDlg, against a
// simulated board on a pseudo-terminal: plain and shared lines, the traverse transport's
// own forms, the affixer's extended value, refusals, and the sheet.
#include "cparglobaldlg.h"
#include "earlierguitesting.h"
#include "earliertesting.h"
#include "gen3guitesting.h"
#include "parametersheet.h"

#include <QFile>
#include <QTest>

namespace {

using namespace gen3testing;
using namespace earliertesting;

} // namespace

// Each slot drives a real dialog against the simulated board behind EarlierBoardLine. The slots
// write g_BusMode, g_BusPrefixAC, g_BusAddress and g_Busy directly, so cleanup resets the shared
// state after every slot.
class EarlierEditorGuiTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the earlier editors once, before any slot runs, so that RunParameterCommand can
    // open CParGlobalDlg for an earlier board.
    void initTestCase() { earliertesting::InstallEditors(); }

    // Gives three runs of firmwareParameterCommand. busMode 0 is the plain line. busMode 1 with
    // prefixAC 1 addresses the board as "AC3", and with prefixAC 0 as "AD3".
    void firmwareParameterCommand_data()
    {
        QTest::addColumn<int>("busMode");
        QTest::addColumn<int>("prefixAC");
        QTest::newRow("plain line") << 0 << 0;
        QTest::newRow("shared line AC3") << 1 << 1;
        QTest::newRow("shared line AD3") << 1 << 0;
    }

    // The menu command as the main frame runs it, on an earlier stacker.
    void firmwareParameterCommand()
    {
        QFETCH(int, busMode);
        QFETCH(int, prefixAC);
        EarlierBoardLine line("03.10 - 12.03.2014 Card Stacker 2 -S");
        g_BusMode = busMode;
        g_BusPrefixAC = prefixAC;
        g_BusAddress = 3;
        // The simulated board gets address 3 only on a shared line, matching g_BusAddress; on the
        // plain line no address is set and no prefix is expected.
        if (busMode) line.board.setOwnAddress(3);
        const std::string p = busMode ? (prefixAC ? "AC3" : "AD3") : "";
        QVERIFY(line.openMainPort());
        // g_Busy is set as the main frame sets it while its command runs; the final QCOMPARE shows
        // that the editor leaves it untouched.
        g_Busy = 1;

        // The lambda runs while the dialog is open. Checks collects failures instead of aborting,
        // so the dialog is still accepted and closed before the QVERIFYs below report them.
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.expect(qobject_cast<CParGlobalDlg*>(dialog) != nullptr, "not CParGlobalDlg");
            checks.same(dialog->windowTitle(), "Parameter Stacker", "title");
            checks.same(textOf(dialog, CaptionOf(0xE0)), "offset belt sensor to start position", "row 1");
            checks.same(textOf(dialog, CaptionOf(0xE9)), "rfu", "row 8");
            checks.expect(!enabled(dialog, EditOf(0xE9)), "row 8 enabled");
            checks.same(textOf(dialog, MotorCaption(3)), "lifter / bedstop", "motor 3");
            checks.expect(enabled(dialog, MotorEdit(3)), "speed 3 disabled");
            // Controls 1649, 1650 and 1651 show the release text, serial number and counter read
            // at start-up.
            checks.same(textOf(dialog, 1649), "03.10 - 12.03.2014 Card Stacker 2 -S", "release");
            checks.same(textOf(dialog, 1650), "123456", "serial");
            checks.same(textOf(dialog, 1651), "4711", "counter");
            checks.same(textOf(dialog, EditOf(0xE0)), "1000", "row 1 value");
            checks.same(textOf(dialog, MotorEdit(1)), "12", "speed 1");
            checks.same(textOf(dialog, MotorEdit(3)), "7", "speed 3");
            checks.expect(checked(dialog, Flag(1)) && checked(dialog, Flag(10)) && !checked(dialog, Flag(9)),
                          "flags");

            // Each value is typed before its Set is clicked; clickAndWait is false when the board
            // never received the request.
            edit(dialog, EditOf(0xE0))->setText("321");
            checks.expect(clickAndWait(line.board, dialog, SetOf(0xE0)), "row 1 Set not received");
            edit(dialog, MotorEdit(1))->setText("10");
            edit(dialog, MotorEdit(3))->setText("8");
            checks.expect(clickAndWait(line.board, dialog, Global::kSetSpeeds), "speed Set not received");
            // 5 is typed without a Set, so the Get must refill the field from the board, which
            // still holds 321.
            edit(dialog, EditOf(0xE0))->setText("5");
            click(dialog, Global::kGet);
            checks.same(textOf(dialog, EditOf(0xE0)), "321", "row 1 after Get");
            // The line feed of speeds 10 and 8 went out as 0x2A: the board holds speed 3 as 9.
            checks.same(textOf(dialog, MotorEdit(3)), "9", "speed 3 after Get");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(line.registers.registerValue(0xE0), std::optional<uint16_t>(321));
        // z appends a NUL to each request. On a shared line the block is asked as FB and the
        // counter as FA1, both behind the prefix. The prefix goes out unterminated right before
        // each Set's request. The release is asked once before the serial number and again after
        // it, and the last block read is the Get's.
        const std::string block = busMode ? z(p + "FB") : z("FC");
        const std::string counter = busMode ? z(p + "FA1") : z("FA");
        const std::string expected = z(p + "FF") + z(p + "F9") + z(p + "FF") + counter + block + p +
                                     z("E000321") + p + z("E3\xA9\x2A") + block;
        QCOMPARE(received(line.board), QByteArray::fromStdString(expected));
        // No message box was raised during the whole run.
        QVERIFY(line.prompt.shown.empty());
        QCOMPARE(g_Busy, 1); // the main frame clears it
    }

    // Type 29 writes rows 1 and 2 as raw bytes and rows 3 and 4 as two digits.
    void traverseTransport()
    {
        // The simulated board stores E0, E1, E7 and E8 high byte first, which matches the traverse
        // forms that the editor sends for these rows.
        EarlierBoardLine line("03.10 - 12.03.2014 Traversetransport");
        line.registers.setHighByteFirst({0xE0, 0xE1, 0xE7, 0xE8});
        QVERIFY(line.openMainPort());
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.same(dialog->windowTitle(), "Parameter OmbrelTrav", "title");
            // For type 29 the speeds' Set button is disabled.
            checks.expect(!enabled(dialog, Global::kSetSpeeds), "speed Set enabled");
            checks.same(textOf(dialog, CaptionOf(0xE7)), "entrance motor speed", "row 3");
            // The start-up traffic is cleared, so received() below holds only the Sets and the
            // Get.
            line.board.clearRecords();
            edit(dialog, EditOf(0xE0))->setText("300");
            checks.expect(clickAndWait(line.board, dialog, SetOf(0xE0)), "row 1 Set not received");
            edit(dialog, EditOf(0xE7))->setText("7");
            checks.expect(clickAndWait(line.board, dialog, SetOf(0xE7)), "row 3 Set not received");
            // Three digits do not fit the two-digit form: refused, nothing sent.
            edit(dialog, EditOf(0xE8))->setText("100");
            click(dialog, SetOf(0xE8));
            click(dialog, Global::kGet);
            checks.same(textOf(dialog, EditOf(0xE0)), "300", "row 1 after Get");
            checks.same(textOf(dialog, EditOf(0xE7)), "7", "row 3 after Get");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        // The length 13 must be given because the bytes contain NULs: "E0" 0x01 0x2C NUL is 5
        // bytes, "E707" NUL is 5, and "FC" NUL is 3. 300 is 0x012C sent high byte first, 7 goes
        // out as the digits "07", and the refused "100" adds nothing.
        QCOMPARE(received(line.board), QByteArray("E0\x01\x2C\0E707\0FC\0", 13));
        QCOMPARE(line.prompt.shown.size(), size_t(1));
        // The single prompt names row 4's caption and not row 3's, so the refusal is tied to the
        // row whose Set failed.
        QVERIFY(line.prompt.texts()[0].find("entrance motor speed") == std::string::npos);
        QVERIFY(line.prompt.texts()[0].find("buffer1, 2 and aligne motor speed") != std::string::npos);
    }

    // An affixer of 2013 reports its plugging time through "F4", at start-up and on Get.
    void affixerExtendedValue()
    {
        // The board's F4 answer is set to 480, which differs from the block's E4 record, so the
        // test can tell which source the field shows.
        EarlierBoardLine line("03.10 - 01.01.2013 Affixer");
        line.registers.setExtendedValue(480);
        QVERIFY(line.openMainPort());
        CParGlobalDlg dialog;
        dialog.show();
        // Start-up runs after show(), so the test polls until it has finished before reading any
        // control.
        QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
        QCOMPARE(textOf(&dialog, CaptionOf(0xE4)), QString("plugging time in ms"));
        // The value of "F4" stands over the block's record.
        QCOMPARE(textOf(&dialog, EditOf(0xE4)), QString("480"));
        QVERIFY(enabled(&dialog, EditOf(0xE4)));
        // On an affixer, F4 is asked right after the release and before the counter and the block.
        QCOMPARE(line.board.requestTexts(),
                 (std::vector<std::string>{"F9", "FF", "F4", "FA", "FC"})); // an affixer: counter always
        // The records are cleared so that the Get's requests stand alone. Moving the board's value
        // to 500 proves that Get asks F4 again after the block.
        line.board.clearRecords();
        line.registers.setExtendedValue(500);
        click(&dialog, Global::kGet);
        QCOMPARE(line.board.requestTexts(), (std::vector<std::string>{"FC", "F4"}));
        QCOMPARE(textOf(&dialog, EditOf(0xE4)), QString("500"));
        QVERIFY(line.prompt.shown.empty());
        dialog.reject();
    }

    void refusalsColoursAndTheSheet()
    {
        EarlierBoardLine line("03.10 - 12.03.2014 Card Stacker 2 -S");
        QVERIFY(line.dir.isValid());
        // E1 is zero on the board, so its edit must show the zero colouring.
        line.registers.setRegister(0xE1, 0);
        QVERIFY(line.openMainPort());
        {
            CParGlobalDlg dialog;
            dialog.show();
            QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
            // A zero register stands out: white on red.
            QCOMPARE(edit(&dialog, EditOf(0xE1))->palette().color(QPalette::Base), QColor(255, 0, 0));
            // A nonzero register keeps the white background.
            QCOMPARE(edit(&dialog, EditOf(0xE0))->palette().color(QPalette::Base), QColor(255, 255, 255));

            // A speed beyond its range: the framework's message, nothing sent.
            line.board.clearRecords();
            // 26 is one past the speed range of 0 to 25.
            edit(&dialog, MotorEdit(2))->setText("26");
            click(&dialog, Global::kSetSpeeds);
            QCOMPARE(line.prompt.texts(), std::vector<std::string>{"Enter an integer between 0 and 25."});
            // The bad speed does not hold up a row's Set; OK stays open on it.
            edit(&dialog, EditOf(0xE0))->setText("77");
            // Only row 1's own fields are taken for its Set, so the bad speed elsewhere does not
            // block it.
            QVERIFY(clickAndWait(line.board, &dialog, SetOf(0xE0)));
            QCOMPARE(line.board.requestTexts(), std::vector<std::string>{"E000077"});
            // The refused speed stays as typed, for the technician to correct.
            QCOMPARE(textOf(&dialog, MotorEdit(2)), QString("26"));
            edit(&dialog, MotorEdit(2))->setText("26");
            // Control 1 is the dialog's OK button. With the refused speed still in its edit, OK
            // raises the second prompt and the dialog stays visible.
            click(&dialog, 1);
            QVERIFY(dialog.isVisible());
            QCOMPARE(line.prompt.shown.size(), size_t(2));

            // The file prompt fake returns this path. Its asked list keeps the suggested name,
            // built from the release's "-S" suffix and the serial number.
            line.files.answer = (line.dir.path() + "/sheet.TXT").toStdString();
            click(&dialog, Global::kSave);
            QCOMPARE(line.files.asked.size(), size_t(1));
            QCOMPARE(line.files.asked[0].initialName, std::string("Stacker-S 123456"));
            QFile sheet(line.dir.path() + "/sheet.TXT");
            QVERIFY(sheet.open(QIODevice::ReadOnly));
            const QByteArray text = sheet.readAll();
            // Sheet lines end in CR LF. The row line carries the 77 set above, and the motor line
            // carries the speed 7 read at start-up.
            QVERIFY(text.startsWith("=== Tavo Stacker ===]\r\nSerial-No. = 123456\r\n"));
            QVERIFY(text.contains("\r\noffset belt sensor to start position = 77\r\n"));
            QVERIFY(text.contains("\r\nlifter / bedstop (in 100 Hz) = 7\r\n"));

            // While a request runs the buttons are locked and the dialog stays.
            line.board.setChunking(8, 40);
            // The board answers in chunks, so the Get is still running when the 60 ms timer fires.
            // The timer notes whether row 1's Set is disabled and tries to accept the dialog.
            line.board.setFault(SimBoard::Fault::Chunked);
            bool setDisabled = false;
            QTimer::singleShot(60, &dialog, [&] {
                setDisabled = !enabled(&dialog, SetOf(0xE0));
                dialog.accept();
            });
            click(&dialog, Global::kGet);
            QVERIFY(setDisabled);
            QVERIFY(dialog.isVisible());
            // The refused accept shows this prompt as the last one and leaves the dialog open.
            QCOMPARE(line.prompt.texts().back(), std::string("Wait until function is finished"));
            dialog.reject();
        }
    }

    // Clears the globals and fakes that a slot changed, so the next slot starts from the same
    // state.
    void cleanup() { ResetSharedState(); }
};

QTEST_MAIN(EarlierEditorGuiTest)
#include "editor_gui_test.moc"
