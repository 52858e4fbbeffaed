// The editors of the machines with their own command sets against their simulated boards
// on a pseudo-terminal: opened by Setup/Firmware Parameter for their identities, what they
// show, the bytes each Set and measurement puts on the line, and their sheets.
#include "cardchannelboard.h"
#include "cparlanvikccdlg.h"
#include "cparombreldlg.h"
#include "earlierguitesting.h"
#include "gen3guitesting.h"
#include "parlanviklongdlg.h"

#include <QRadioButton>
#include <QTest>

namespace {

using namespace gen3testing;
using earliertesting::checked;
using earliertesting::clickAndWait;
using earliertesting::combo;
using earliertesting::EarlierBoardLine;
using earliertesting::edit;
using earliertesting::EditorLine;
using earliertesting::sheetOf;
using earliertesting::UseSharedLine;

} // namespace

class ChannelEditorsGuiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { earliertesting::InstallEditors(); }

    // A card channel of firmware 37 on a shared line: nothing carries an address, words go
    // out as their raw bytes, speeds as two digits, the sheet length one lower.
    void cardChannelFromTheMenu()
    {
        EditorLine line("03.37 - 12.05.2011 SorvanS");
        CardChannelBoard channel(line.board, CardChannelBoard::Machine::CardChannel);
        UseSharedLine(0);
        QVERIFY(line.openMainPort());
        g_Busy = 1;
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            using namespace LanvikCC;
            checks.expect(qobject_cast<CParLanvikCCDlg*>(dialog) != nullptr, "not CParLanvikCCDlg");
            checks.same(dialog->windowTitle(), "Parameter card channel Lanvik-3 / Lanvik-5", "title");
            checks.same(textOf(dialog, kRelease), "03.37 - 12.05.2011 SorvanS", "release");
            checks.same(textOf(dialog, kSerial), "12345", "serial");
            checks.same(textOf(dialog, kCounter), "4711", "counter");
            checks.same(textOf(dialog, kFoil), "87", "foil");
            checks.same(textOf(dialog, kLabel), "203", "label");
            checks.same(textOf(dialog, 1221), "10", "D9");
            checks.same(textOf(dialog, 1220), "2560", "DD");
            checks.same(combo(dialog, 1202)->currentText(), "1750 Hz", "E8");
            checks.same(combo(dialog, 1203)->currentText(), "1000 Hz", "DC");
            checks.same(combo(dialog, 1228)->currentText(), "SorvanC old", "F2");
            // The board's 1 on firmware 37 is ">= 8 inch".
            checks.expect(checked(dialog, 1198), "sheet length not >= 8 inch");
            checks.expect(checked(dialog, 1195), "feeder type not ST-Motor Feeder");

            line.board.clearRecords();
            edit(dialog, 1221)->setText("10");
            checks.expect(clickAndWait(line.board, dialog, 26), "D9 Set not received");
            edit(dialog, 1217)->setText("300");
            checks.expect(clickAndWait(line.board, dialog, 21), "E3 Set not received");
            combo(dialog, 1202)->setCurrentIndex(7);
            checks.expect(clickAndWait(line.board, dialog, 9), "E8 Set not received");
            click(dialog, 1197);
            checks.expect(clickAndWait(line.board, dialog, 13), "F6 Set not received");
            checks.expect(checked(dialog, 1197), "the choice sent is no longer shown");
            // Escape closes the editor and writes nothing.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(received(line.board), QByteArray("D9\x00\x0A\0E3\x01\x2C\0E807\0F60\0", 19));
        QCOMPARE(channel.registerValue(0xE8), std::optional<uint16_t>(0x3037));
        QCOMPARE(channel.registerValue(0xF6), std::optional<uint16_t>(0));
        QVERIFY(line.prompt.shown.empty());
    }

    // What the sheet says is what the board holds: a radio click that was never sent does not
    // reach it, a measurement does.
    void cardChannelScanAndSheet()
    {
        EditorLine line("03.38 - 02.02.2012 Lanvik-line 5");
        QVERIFY(line.dir.isValid());
        CardChannelBoard channel(line.board, CardChannelBoard::Machine::CardChannel);
        channel.setMeasurement(0x0A, 0);
        QVERIFY(line.openMainPort());
        CParLanvikCCDlg dialog;
        dialog.show();
        QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
        using namespace LanvikCC;
        // Firmware 38 numbers the sheet length as its buttons do.
        QVERIFY(checked(&dialog, 1197));
        line.board.clearRecords();
        QVERIFY(clickAndWait(line.board, &dialog, kScanFoil, 2));
        QVERIFY(WaitUntil([&] { return textOf(&dialog, kFoil) == "10"; }));
        QCOMPARE(line.board.requestTexts(), (std::vector<std::string>{"E90", "FB"}));
        QCOMPARE(textOf(&dialog, kLabel), QString("203"));
        click(&dialog, 1196);
        edit(&dialog, 1205)->setText("999");
        line.files.answer = (line.dir.path() + "/card channel.TXT").toStdString();
        click(&dialog, kSave);
        QCOMPARE(line.files.asked.size(), size_t(1));
        QCOMPARE(line.files.asked[0].initialName, std::string("Lanvik 12345"));
        const QByteArray sheet = sheetOf(line.dir.path() + "/card channel.TXT");
        QVERIFY(sheet.startsWith("[=== Tavo Lanvik ===]\r\nSerial-No. = 12345\r\n"));
        QVERIFY(sheet.contains("\r\nsheet length = 1\r\n"));
        QVERIFY(sheet.contains("\r\nFeeder tappet follow-up time (in ms) = 130\r\n"));
        QVERIFY(sheet.contains("\r\nanalog value with only foil = 10\r\n"));
        QVERIFY(sheet.contains("\r\nCard Transport ST-Motor Speed = 1750 Hz\r\n"));
        // The close box closes it as well, without a write.
        line.board.clearRecords();
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(line.board.received().empty());
        QVERIFY(line.prompt.shown.empty());
    }

    // A longitudinal transport of the third kind on a shared line: every request carries
    // "AD3", the flag register goes out whole, the speed pair without a line feed.
    void longitudinalTransportFromTheMenu()
    {
        EarlierBoardLine line("03.10 - 27.03.2013 Longitudinaltransport 3");
        line.board.setOwnAddress(3);
        UseSharedLine(1);
        QVERIFY(line.openMainPort());
        g_Busy = 1;
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            using namespace LanvikLong;
            checks.expect(qobject_cast<ParLanvikLongDlg*>(dialog) != nullptr, "not ParLanvikLongDlg");
            checks.same(dialog->windowTitle(), "Parameter Lanvik Logitudinal Paper Input", "title");
            checks.same(textOf(dialog, kBarcode[1]), "Honeywell FM204-SF", "scanner 1");
            checks.expect(widget(dialog, kBarcode[3])->isVisible(), "fourth scanner button hidden");
            checks.same(textOf(dialog, kCounter), "4711", "counter");
            checks.same(textOf(dialog, 1177), "1000", "E0");
            checks.expect(!widget(dialog, 1202)->isEnabled(), "rfu value enabled");
            line.board.clearRecords();
            click(dialog, kSteering[4]);
            click(dialog, kBarcode[2]);
            click(dialog, kTwoMotors);
            checks.expect(clickAndWait(line.board, dialog, kSetMotors), "E2 Set not received");
            edit(dialog, kSpeed1)->setText("10");
            edit(dialog, kSpeed2)->setText("3");
            checks.expect(clickAndWait(line.board, dialog, kSetSpeeds), "E3 Set not received");
            click(dialog, kSteering[0]);
            click(dialog, kGet);
            checks.expect(checked(dialog, kSteering[4]) && checked(dialog, kBarcode[2]) &&
                              checked(dialog, kTwoMotors),
                          "flags after Get");
            checks.same(textOf(dialog, kSpeed1), "10", "speed 1 after Get");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(received(line.board), QByteArray("AD3E2\x94\x82\0AD3E3\x83\x8A\0AD3FB\0", 22));
        QVERIFY(line.prompt.shown.empty());
    }

    // The card-mailing machine on a shared line: never addressed, its byte pairs with bit 7,
    // the flags without a check box sent back as read, both values from either Scan.
    void cardMailingMachineFromTheMenu()
    {
        EditorLine line("03.20 - 02.02.2015 Ombrel");
        QVERIFY(line.dir.isValid());
        CardChannelBoard machine(line.board, CardChannelBoard::Machine::CardMailing);
        machine.setMeasurement(0x33, 0x00);
        UseSharedLine(0);
        QVERIFY(line.openMainPort());
        g_Busy = 1;
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            using namespace Ombrel;
            checks.expect(qobject_cast<CParOmbrelDlg*>(dialog) != nullptr, "not CParOmbrelDlg");
            checks.same(dialog->windowTitle(), "Parameter Ombrel", "title");
            checks.same(textOf(dialog, kSerial), "12345", "serial");
            checks.same(textOf(dialog, kCounter), "4711", "counter");
            checks.same(textOf(dialog, 1278), "100", "E0");
            checks.same(textOf(dialog, 1080), "3000", "DF");
            checks.same(textOf(dialog, kFoilSpeed), "5", "foil speed");
            checks.expect(checked(dialog, kFeeder[1]) && checked(dialog, kFolder[2]), "feeder and folder");
            checks.expect(checked(dialog, kHighFlags[0]) && checked(dialog, kLowFlags[2]), "flags");
            line.board.clearRecords();
            click(dialog, kFolder[0]);
            checks.expect(clickAndWait(line.board, dialog, kSetTypes), "E2 Set not received");
            edit(dialog, kFoilSpeed)->setText("10");
            checks.expect(clickAndWait(line.board, dialog, kSetSpeedsA), "E3 Set not received");
            click(dialog, kLowFlags[6]);
            checks.expect(clickAndWait(line.board, dialog, kSetFlags), "E5 Set not received");
            edit(dialog, 1073)->setText("0");
            click(dialog, 1074); // out of its range: refused, nothing sent
            // The foil value changed since start-up as well: both fields show the board's values.
            machine.setScanValues(0x0A, 0x05);
            checks.expect(clickAndWait(line.board, dialog, kScanLabel, 2), "Scan not received");
            checks.expect(WaitUntil([&] { return textOf(dialog, kFoil) == "10"; }), "foil after Scan");
            checks.same(textOf(dialog, kLabel), "0", "label after Scan");
            // The refused value stays as typed (and out of the sheet) until it is corrected.
            checks.same(textOf(dialog, 1073), "0", "refused value after Scan");
            line.files.answer = (line.dir.path() + "/mailing.TXT").toStdString();
            click(dialog, kSave);
            edit(dialog, 1073)->setText("243");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(received(line.board), QByteArray("E2\x81\x80\0E3\x8A\x8C\0E5\xF9\xC5\0F01\0FB\0", 22));
        QCOMPARE(line.prompt.texts(), std::vector<std::string>{"Enter an integer between 1 and 1000."});
        QCOMPARE(line.files.asked.size(), size_t(1));
        QCOMPARE(line.files.asked[0].initialName, std::string("Ombrel 12345"));
        const QByteArray sheet = sheetOf(line.dir.path() + "/mailing.TXT");
        QVERIFY(
            sheet.startsWith("[=== Tavo Ombrel ===]\r\nSerial-No. = 12345\r\nRelease = 03.20 - 02.02.2015 "
                             "Ombrel\r\nCard counter = 4711\r\n"));
        QVERIFY(sheet.contains("\r\nFolder type = 0\r\nignore plug position sensor = TRUE\r\n"));
        QVERIFY(sheet.contains("\r\nscanner BL1300 instead DS2KN installed = TRUE\r\n"));
        QVERIFY(sheet.contains("\r\nplugging time = 243\r\n"));
    }

    void cleanup() { ResetSharedState(); }
};

QTEST_MAIN(ChannelEditorsGuiTest)
#include "channel_editors_gui_test.moc"
