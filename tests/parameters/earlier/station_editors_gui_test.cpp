// Setup/Firmware Parameter on the earlier boards of the card labeler and sorter meter, the
// double-chip and multichip stations and the output modules, each against a simulated
// board on a pseudo-terminal: the editor chosen, what it shows, its Sets and Get, and its
// sheet.
#include "cardlabeler.h"
#include "chip2.h"
#include "chip8.h"
#include "cparcardlabelerdlg.h"
#include "cparchip2dlg.h"
#include "cparglobalexitdlg.h"
#include "earlierguitesting.h"
#include "gen3guitesting.h"
#include "globalexit.h"
#include "parchip8dlg.h"

#include <QRadioButton>
#include <QTest>

namespace {

using namespace gen3testing;
using earliertesting::checked;
using earliertesting::clickAndWait;
using earliertesting::EarlierBoardLine;
using earliertesting::edit;
using earliertesting::enabled;
using earliertesting::saveSheet;
using earliertesting::UseSharedLine;

} // namespace

// Each slot builds a simulated board from a release text and runs the Parameter command with a
// callback that drives the dialog. Once the dialog closes, the slot compares the board's
// registers, the bytes the board received, the name offered for the save and any prompt shown.
class StationEditorsGuiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { earliertesting::InstallEditors(); }

    // A card labeler on a plain line: the readings fill the analogue pair, its Set writes
    // them as one E6 value, and Get brings them back from the board.
    void cardLabeler()
    {
        using namespace CardLabeler;
        // The release says "Card Labeler 3" but the expected title says "Card Labeler 2", so the
        // title is not copied from the release.
        EarlierBoardLine line("02.10 - 03.04.2012 Card Labeler 3");
        QVERIFY(line.dir.isValid());
        QVERIFY(line.openMainPort());
        QByteArray sheet;
        // The callback records failures in checks instead of using QVERIFY, which would only
        // return from the lambda; they are reported after RunParameterCommand returns.
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.expect(qobject_cast<CParCardLabelerDlg*>(dialog) != nullptr, "not CParCardLabelerDlg");
            checks.same(dialog->windowTitle(), "Parameter Card Labeler 2", "title");
            checks.same(textOf(dialog, RowOf(0xE4).caption), "max. label length (in steps)", "row 5");
            checks.same(textOf(dialog, RowOf(0xE0).edit), "1000", "row 1 value");
            // The foil reading is E6's low byte (0x4E = 78) and foil+label is its high byte (0x04
            // = 4).
            checks.same(textOf(dialog, kEditFoil), "78", "foil"); // E6 = 1102 = 0x044E
            checks.same(textOf(dialog, kEditFoilLabel), "4", "foil+label");
            checks.same(textOf(dialog, MotorEdit(3)), "7", "speed 3");
            // The foil edit is read-only while its scan button is enabled, so a new reading can
            // enter only by scanning.
            checks.expect(!enabled(dialog, kEditFoil) && enabled(dialog, kScanFoilLabel), "analogue states");
            checks.expect(checked(dialog, Flag(10)) && !checked(dialog, Flag(9)), "flags");

            // Each scan is one read of the board, F00 for foil and then F01 for foil+label, and
            // they fill in 87 and 203.
            click(dialog, kScanFoil);
            click(dialog, kScanFoilLabel);
            checks.same(textOf(dialog, kEditFoil), "87", "foil scanned");
            checks.same(textOf(dialog, kEditFoilLabel), "203", "foil+label scanned");
            // The analogue Set writes both readings as one E6 value, 203 × 256 + 87 = 52055, with
            // foil+label in the high byte as when the values were read.
            checks.expect(clickAndWait(line.board, dialog, kSetAdc), "analogue Set not received");
            // The edit is overwritten before Get, so the 87 shown afterwards must come from the
            // board.
            edit(dialog, kEditFoil)->setText("1");
            click(dialog, kGet);
            checks.same(textOf(dialog, kEditFoil), "87", "foil after Get");
            sheet = saveSheet(dialog, kSave, line);
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(line.registers.registerValue(0xE6), std::optional<uint16_t>(203 * 256 + 87));
        // The length is given because the bytes hold NULs: five opening reads, the two scans, the
        // E6 Set with its value in decimal digits, and one FC after the Set.
        QCOMPARE(received(line.board), QByteArray("FF\0F9\0FF\0FA\0FC\0F00\0F01\0E652055\0FC\0", 34));
        QCOMPARE(line.files.asked.at(0).initialName, std::string("Card Labeler 123456"));
        QVERIFY(sheet.contains("\r\nADC foil = 87\r\nADC foil+label = 203\r\n"));
        QVERIFY(line.prompt.shown.empty());
    }

    // A sorter meter on a shared line: reads and sets carry "AD" even where "AC" is the
    // setting, and the reading goes out bare (so an addressed board leaves it unanswered);
    // the offset of the reading shown lands in E8.
    void sorterMeterOnASharedLine()
    {
        using namespace CardLabeler;
        // This release opens the card labeler's editor under the title "Sorter", with a thickness
        // caption in place of foil, and with E8 and speed 3 read-only.
        EarlierBoardLine line("02.10 - 03.04.2012 Sorter Meter");
        UseSharedLine(1);
        line.board.setOwnAddress(3);
        QVERIFY(line.openMainPort());
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.same(dialog->windowTitle(), "Parameter Sorter", "title");
            checks.same(textOf(dialog, kCaptionFoil), "ADC thickness", "reading caption");
            checks.expect(!enabled(dialog, RowOf(0xE8).edit) && !enabled(dialog, MotorEdit(3)), "states");
            // Clearing the records leaves only the scan's and the Set's bytes in received.
            line.board.clearRecords();
            click(dialog, kScanFoil);
            // Here the analogue Set writes E8 rather than E6, and the E8 row then shows 68.
            checks.expect(clickAndWait(line.board, dialog, kSetAdc), "analogue Set not received");
            checks.same(textOf(dialog, kEditFoil), "78", "reading"); // E6's low byte
            checks.same(textOf(dialog, RowOf(0xE8).edit), "68", "offset");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(line.registers.registerValue(0xE8), std::optional<uint16_t>(68));
        // The scan goes out as a bare "F00". The Set goes out as "AD3", then "E8", then the value
        // in five decimal digits, so 68 becomes "00068": 4 + 11 bytes with their NULs.
        QCOMPARE(received(line.board), QByteArray("F00\0AD3E800068\0", 15));
        QVERIFY(line.prompt.shown.empty());
    }

    // A laser double-chip station: no request carries the module address, even with
    // addressing on; the contact position's sensor is a radio choice sent with its offset.
    void doubleChipLaser()
    {
        using namespace Chip2;
        EarlierBoardLine line("01.22 - 01.01.2014 Chipcontact module Laser");
        QVERIFY(line.dir.isValid());
        UseSharedLine(0);
        QVERIFY(line.openMainPort());
        QByteArray sheet;
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.expect(qobject_cast<CParChip2Dlg*>(dialog) != nullptr, "not CParChip2Dlg");
            checks.same(dialog->windowTitle(), "Parameter DoubleChip2", "title");
            checks.same(textOf(dialog, RowOf(0xE1).caption), "chip release time", "E1 caption");
            // The contact sensor and offset share E0: the Set below packs sensor index 3 and
            // offset 100 as 3 × 16384 + 100 = 49252, which the register check after the run
            // confirms.
            checks.same(textOf(dialog, kContactEdit), "1000", "contact offset");
            checks.expect(checked(dialog, kContactRadios[0]), "contact sensor");
            checks.same(textOf(dialog, kMotorEdits[2]), "7", "speed 3");
            checks.expect(checked(dialog, kFlagBoxes[0]) && checked(dialog, kFlagBoxes[2]), "flags");

            click(dialog, kContactRadios[3]);
            edit(dialog, kContactEdit)->setText("100");
            checks.expect(clickAndWait(line.board, dialog, kSetContact), "contact Set not received");
            // Both parts are changed before Get, so offset 100 and radio 3 afterwards must come
            // back from that one register.
            edit(dialog, kContactEdit)->setText("5");
            click(dialog, kContactRadios[1]);
            click(dialog, kGet);
            checks.same(textOf(dialog, kContactEdit), "100", "contact offset after Get");
            checks.expect(checked(dialog, kContactRadios[3]), "contact sensor after Get");
            sheet = saveSheet(dialog, kSave, line);
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(line.registers.registerValue(0xE0), std::optional<uint16_t>(49252));
        // The length is 29 because of the NULs; the E0 Set goes out plain, with its value in five
        // decimal digits.
        QCOMPARE(received(line.board), QByteArray("AD3FF\0F9\0FF\0FA\0FC\0E049252\0FC\0", 29));
        QCOMPARE(line.files.asked.at(0).initialName, std::string("DoubleChip2 123456"));
        // The sheet's contact line names the chosen sensor with its offset, and the E1 row follows
        // it.
        QVERIFY(sheet.contains("\r\ncontact: Offset from Sensor 3 = 100\r\nchip release time = "));
        QVERIFY(line.prompt.shown.empty());
    }

    // A multichip station with addressing on: its reads go out plain, its Sets behind
    // "AD"; the 7-bit pair E0 comes back with its first byte high.
    void multichip()
    {
        using namespace Chip8;
        EarlierBoardLine line("03.31 - 20.05.2014 Multichip 8x");
        // The simulated board hands E0 and E1 back with the high byte first.
        line.registers.setHighByteFirst({0xE0, 0xE1});
        UseSharedLine(1);
        QVERIFY(line.openMainPort());
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.expect(qobject_cast<ParChip8Dlg*>(dialog) != nullptr, "not ParChip8Dlg");
            checks.same(dialog->windowTitle(), "Parameter MultiChip", "title");
            // Stations and steps are the two 7-bit halves of E0: with E0 = 0x03E8, stations are 3,
            // and steps are 0xE8 without its top bit, 0x68 = 104.
            checks.same(textOf(dialog, kStationsEdit), "3", "stations"); // E0 = 1000 = 0x03E8
            checks.same(textOf(dialog, kStepsEdit), "104", "steps");
            checks.same(textOf(dialog, RowOf(0xE8).edit), "1136", "E8");
            checks.same(textOf(dialog, kMotorEdits[2]), "0", "speed 3");
            checks.expect(!enabled(dialog, RowOf(0xEE).edit) && !enabled(dialog, kFlagBoxes[13]), "rfu states");

            edit(dialog, kStationsEdit)->setText("8");
            edit(dialog, kStepsEdit)->setText("0");
            // The E0 Set sends two raw bytes, each with its top bit set: 0x88 carries 8 stations
            // and 0x81 the steps, which read back as 1 after Get although 0 was entered.
            checks.expect(clickAndWait(line.board, dialog, kSetE0), "E0 Set not received");
            click(dialog, kGet);
            checks.same(textOf(dialog, kStationsEdit), "8", "stations after Get");
            checks.same(textOf(dialog, kStepsEdit), "1", "steps after Get");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        // Only the first read carries "AC3", the later reads go plain, and the Set goes behind
        // "AD3" with its value as raw bytes rather than decimal digits.
        QCOMPARE(received(line.board),
                 QByteArray::fromStdString(z("AC3FF") + z("F9") + z("FF") + z("FA") + z("FC") + "AD3" +
                                           z("E0\x88\x81") + z("FC")));
        QVERIFY(line.prompt.shown.empty());
    }

    // A newer output transport on a shared line: the folder choice goes out with the
    // flags, Unlock once, and the sheet names the folder chosen.
    void outputTransport()
    {
        using namespace GlobalExit;
        EarlierBoardLine line("03.40 - 05.08.2014 Outputtransport 4");
        QVERIFY(line.dir.isValid());
        UseSharedLine(1);
        line.board.setOwnAddress(3);
        QVERIFY(line.openMainPort());
        QByteArray sheet;
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            checks.expect(qobject_cast<CParGlobalExitDlg*>(dialog) != nullptr, "not CParGlobalExitDlg");
            checks.same(dialog->windowTitle(), "Parameter Output", "title");
            checks.same(textOf(dialog, Flag(1)), "lid sensor installed", "flag 1");
            checks.same(textOf(dialog, kCounter), "4711", "counter");
            checks.same(textOf(dialog, kRows[0].edit), "1000", "row 1");
            checks.expect(checked(dialog, kFolderRadios[2]) && checked(dialog, Flag(14)), "folder and flags");
            checks.expect(enabled(dialog, kUnlock) && widget(dialog, kUnlock)->isVisible(), "Unlock");

            // The folder radio goes out with the flags, so choosing radio 7 reaches the board only
            // through the flag Set.
            click(dialog, kFolderRadios[7]);
            checks.expect(clickAndWait(line.board, dialog, kSetFlags), "flag Set not received");
            // Unlock sends A2 once, and its button is hidden afterwards.
            checks.expect(clickAndWait(line.board, dialog, kUnlock), "Unlock not received");
            checks.expect(!widget(dialog, kUnlock)->isVisible(), "Unlock still shown");
            // Radio 0 is chosen just before Get, so radio 7 afterwards must come from the board.
            click(dialog, kFolderRadios[0]);
            click(dialog, kGet);
            checks.expect(checked(dialog, kFolderRadios[7]), "folder after Get");
            sheet = saveSheet(dialog, kSave, line);
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        // With the board at address 3, every request here carries "AC3", the Sets included; the
        // fifth opening read and Get use FB, not FC.
        QCOMPARE(received(line.board),
                 QByteArray::fromStdString(z("AC3FF") + z("AC3F9") + z("AC3FF") + z("AC3FA") + z("AC3FB") + "AC3" +
                                           z("E2\x85\xA7") + "AC3" + z("A2") + z("AC3FB")));
        QCOMPARE(line.files.asked.at(0).initialName, std::string("Output 123456"));
        QVERIFY(sheet.endsWith("-------------------------\r\nConnected Folder = Neopost DS-200\r\n"));
        QVERIFY(line.prompt.shown.empty());
    }

    // QtTest runs this after every slot, so shared state that one slot set up, such as the
    // shared-line mode, is reset before the next.
    void cleanup() { ResetSharedState(); }
};

// QTEST_MAIN creates the application object the dialogs need and runs the private slots in
// declaration order.
QTEST_MAIN(StationEditorsGuiTest)
#include "station_editors_gui_test.moc"
