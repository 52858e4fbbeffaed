// The card labeler, two-chip, multichip and output editors as the Setup/Firmware
// Parameter command opens them, against a simulated board on a pseudo-terminal: the
// start-up exchange, one Set of each register kind, Scan and Unlock, all checked on the
// wire and in the board's registers.
#include "cparcardlabelerv3dlg.h"
#include "cparchip2v3dlg.h"
#include "cparchip8v3dlg.h"
#include "cparglobalv3exitdlg.h"
#include "gen3guitesting.h"
#include "guitest.h"
#include "moduletypes.h"
#include "parameterboard.h"
#include "parametertools.h"
#include "qtseams.h"
#include "toolhooks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace gen3testing;

// Reports false both when the control is not a button and when it is an unchecked one, so a
// missing control fails a check instead of crashing.
bool checked(QWidget* dialog, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(widget(dialog, id));
    return b && b->isChecked();
}

// Writes only into a line edit. Any other control id is silently ignored, so a wrong id shows up
// later as an unchanged register rather than here.
void type(QWidget* dialog, int id, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(widget(dialog, id))) e->setText(text);
}

// A button press that sends a request: waits until the board has it, so the next
// button's purge cannot drop it on its way.
void press(QWidget* dialog, SimBoard& board, int id, Checks& checks)
{
    // The count is taken before the click, so waiting for one more request cannot be satisfied by
    // an earlier one. A click that sends nothing fails the check with the button's id.
    const size_t before = board.requests().size();
    click(dialog, id);
    checks.expect(board.waitForRequests(before + 1), QStringLiteral("button %1 sent nothing").arg(id));
}

} // namespace

class Gen3bEditorsGuiTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test function, so the seams and editor tools stay installed for
    // the whole suite.
    void initTestCase()
    {
        InstallQtSeams();
        InstallParameterEditorTools();
    }

    // Runs before every test function, so each one starts from what ResetSharedState gives rather
    // than from the bus mode, address or module type the previous test left behind.
    void init() { ResetSharedState(); }

    void cardLabeler()
    {
        SimulatedLine line;
        // The register set is wired to the simulated board: values set here are what the editor
        // reads at start-up, and registerValue later shows what the Sets wrote.
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        registers.setRegister(0xD0, 777);    // the serial number the board keeps
        registers.setRegister(0xE6, 0xC828); // ADC foil 40, foil+label 200
        // The card labeler key in this text picks module type 36, the card labeler title and the
        // two foil Scans.
        line.board.setReleaseText("04.30 Card Labeler -S");
        QVERIFY(line.openMainPort());
        g_Busy = 1;

        // The callback runs while the editor opened by the command is up. Its checks are collected
        // in Checks instead of asserting, and are reported after the run through run.checks.
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* d, Checks& checks) {
            checks.expect(qobject_cast<CParCardLabelerV3Dlg*>(d) != nullptr, "not the card labeler editor");
            checks.same(d->windowTitle(), "Parameter Card Labeler", "title");
            checks.same(textOf(d, 2389), "777", "serial number from D0");
            checks.same(textOf(d, 2394), "card buffer offset input", "E0 caption");
            checks.same(textOf(d, 2386), "40", "ADC foil");
            checks.same(textOf(d, 2387), "200", "ADC foil+label");
            checks.expect(widget(d, 1611)->isVisible() && widget(d, 1612)->isVisible(),
                          "Scan buttons hidden");
            // The thickness Scan belongs to the sorter meter and stays hidden under the card
            // labeler key.
            checks.expect(!widget(d, 1613)->isVisible(), "thickness Scan shown");
            checks.expect(g_ModuleType == 36, "module type");

            // The 87 and 203 checked next are the simulated board's replies to F00 and F01. The
            // Scans only fill the edits and change no register.
            press(d, line.board, 1611, checks); // "F00" into ADC foil
            press(d, line.board, 1612, checks); // "F01" into ADC foil+label
            checks.same(textOf(d, 2386), "87", "scanned foil");
            checks.same(textOf(d, 2387), "203", "scanned foil+label");
            // E6 goes out as foil+label * 256 + foil in five decimal digits: 203 * 256 + 87 =
            // 52055, hence E652055 on the wire.
            press(d, line.board, 2409, checks); // E6: the pair
            type(d, 2391, "250");
            press(d, line.board, 2403, checks); // E0: decimal
            // Motor 1 typed as 0 is sent as 1, and the edit is rewritten to 1, as the next check
            // shows.
            type(d, 2464, "0");
            press(d, line.board, 2446, checks); // D2: flags 15-21 with motor 1
            checks.same(textOf(d, 2464), "1", "motor 1 after its Set");
            d->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(registers.registerValue(0xE6), std::optional<uint16_t>(203 * 256 + 87));
        QCOMPARE(registers.registerValue(0xE0), std::optional<uint16_t>(250));
        // D2 was 0x0C05: flags 15 and 17 stay, motor 1 goes out as 1.
        QCOMPARE(registers.registerValue(0xD2), std::optional<uint16_t>(0x8185));
        // Six start-up requests come first, then one request per pressed button in press order.
        // D2's bytes travel low byte first with their top bits set: 0x85 then 0x81 for the
        // register value 0x8185.
        const std::string expected = z("FF") + z("F9") + z("FA") + z("FF") + z("FC") + z("FB") + z("F00") +
                                     z("F01") + z("E652055") + z("E000250") + z("D2\x85\x81");
        QCOMPARE(received(line.board), QByteArray::fromStdString(expected));
        // An empty prompt list proves that no Set was refused with a message.
        QVERIFY(prompt.shown.empty());
    }

    void sorterMeterTitleAndScan()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // Both keys appear in this text. The sorter meter wins, giving module type 44 and the
        // sorter title.
        line.board.setReleaseText("04.30 Card Labeler Sorter Meter");
        QVERIFY(line.openMainPort());
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* d, Checks& checks) {
            checks.same(d->windowTitle(), "Parameter Sorter", "title");
            checks.expect(g_ModuleType == 44, "module type");
            checks.expect(widget(d, 1613)->isVisible() && !widget(d, 1611)->isVisible(), "Scan buttons");
            // E7's edit is disabled, yet its Set is enabled, so pressing it sends the value the
            // editor read.
            checks.expect(!widget(d, 2429)->isEnabled() && widget(d, 2473)->isEnabled(), "E7 edit and Set");
            const size_t before = line.board.requests().size();
            // Not even the edits are taken over: an unparsable one raises no message.
            type(d, 2391, "");
            // The button is clicked without press() because it sends nothing; the request count
            // taken above must stay the same.
            click(d, 1613);
            checks.expect(line.board.requests().size() == before, "thickness Scan sent something");
            checks.expect(prompt.shown.empty(), "thickness Scan took the edits over");
            // This E0 value is never sent, because no E0 Set is pressed, so setCommands ends with
            // the single E7 command.
            type(d, 2391, "5");
            press(d, line.board, 2473, checks); // E7 goes out as read
            d->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(registers.setCommands(), std::vector<std::string>{"E701119"});
    }

    void twoChipStationOnASharedLine()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // Bus mode 1 with address 3 puts the editor on a shared line, and the board answers to its
        // own address 3.
        g_BusMode = 1;
        g_BusAddress = 3;
        line.board.setOwnAddress(3);
        // The top two bits pick the reference (0xC510 >> 14 = 3), and the lower 14 bits hold the
        // offset (0x0510 = 1296).
        registers.setRegister(0xE0, 0xC510); // offset 1296 from sensor 3
        // 0x041B has both top bits clear, so the reference is 0 and the offset is 0x041B = 1051.
        registers.setRegister(0xE3, 0x041B); // offset 1051 from "sensor 2 light again"
        line.board.setReleaseText("04.10 Chipcontact modul");
        QVERIFY(line.openMainPort());
        g_Busy = 1;

        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* d, Checks& checks) {
            checks.expect(qobject_cast<CParChip2V3Dlg*>(d) != nullptr, "not the two-chip editor");
            checks.same(d->windowTitle(), "Parameter Global", "title");
            checks.same(textOf(d, 2196), "1296", "contact offset");
            // Radio 2220 is the sensor 3 choice of the contact group, and 2217 must be clear.
            checks.expect(checked(d, 2220) && !checked(d, 2217), "contact reference");
            checks.same(textOf(d, 2197), "1051", "contactless offset");
            checks.expect(checked(d, 2224), "contactless reference");
            checks.same(textOf(d, 2220), "Offset from Sensor 3", "radio caption");
            checks.expect(g_ModuleType == 2, "module type");

            // Contactless reference 2 with offset 300 is sent as 2 * 16384 + 300 = 33068.
            click(d, 2222); // contactless from sensor 2
            type(d, 2197, "300");
            press(d, line.board, 2225, checks); // E3: offset and reference
            // Clearing dev 1 removes bit 0 of D1's low byte, so 0x21 becomes 0x20. Both bytes then
            // go out with the top bit set, 0xA0 and 0xC3, giving 0xC3A0.
            click(d, 2265);                     // dev 1 off
            press(d, line.board, 2245, checks); // D1: flags
            type(d, 2205, "12");
            press(d, line.board, 2234, checks); // E9: decimal
            d->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(registers.registerValue(0xE3), std::optional<uint16_t>(33068));
        // D1 was 0x4321: dev 1 cleared, the rest sent back as read.
        QCOMPARE(registers.registerValue(0xD1), std::optional<uint16_t>(0xC3A0));
        // The AD3 prefix sits inside each start-up z() call but stands outside the z() of each Set
        // request, as the concatenation shows.
        const std::string p = "AD3";
        const std::string expected = z(p + "FF") + z(p + "F9") + z(p + "FA1") + z(p + "FF") + z(p + "FC1") +
                                     z(p + "FB1") + p + z("E333068") + p + z("D1\xA0\xC3") + p + z("E900012");
        QCOMPARE(received(line.board), QByteArray::fromStdString(expected));
        QVERIFY(prompt.shown.empty());
    }

    void multichipStation()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // Each byte keeps seven bits: 0x03 gives steps 3, and 0x85 & 0x7F gives stations 5.
        registers.setRegister(0xE0, 0x8503); // steps 3, stations 5
        // E1 read as 0 leaves both lifts at 0, which the editor marks with a red background.
        registers.setRegister(0xE1, 0);
        line.board.setReleaseText("04.10 Multichip 9x");
        QVERIFY(line.openMainPort());
        g_Busy = 1;

        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* d, Checks& checks) {
            checks.expect(qobject_cast<CParChip8V3Dlg*>(d) != nullptr, "not the multichip editor");
            checks.same(textOf(d, 2297), "3", "steps");
            checks.same(textOf(d, 2298), "5", "stations");
            checks.same(textOf(d, 2300), "0", "lift 1");
            auto* lift1 = qobject_cast<QLineEdit*>(widget(d, 2300));
            checks.expect(lift1 && lift1->palette().color(QPalette::Base) == QColor(255, 0, 0),
                          "zero not red");
            // Motor 3's edit is disabled, yet D3's Set still sends its 7 beside motor 2.
            checks.same(textOf(d, 2366), "7", "motor 3 as read");
            checks.expect(!widget(d, 2366)->isEnabled(), "motor 3 editable");
            checks.expect(g_ModuleType == 4, "module type");

            // Both lift halves at 0 are raised to 1 before sending, giving 1 * 256 + 1 = 257, and
            // the edits turn white once they are non-zero.
            press(d, line.board, 2302, checks); // E1: both halves raised to 1
            checks.same(textOf(d, 2300), "1", "lift 1 after Set");
            checks.same(textOf(d, 2301), "1", "lift 2 after Set");
            checks.expect(lift1 && lift1->palette().color(QPalette::Base) == QColor(255, 255, 255),
                          "one not white");
            type(d, 2365, "20");
            // D3 goes out with motor 2 in the low byte and motor 3 in the high byte, top bits set:
            // 0x80 | 20 = 0x94 and 0x80 | 7 = 0x87, register 0x8794.
            press(d, line.board, 2346, checks); // D3: motor 2 with motor 3 as read
            type(d, 2369, "20");
            press(d, line.board, 2361, checks); // E2: decimal
            d->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(registers.registerValue(0xE1), std::optional<uint16_t>(257));
        QCOMPARE(registers.registerValue(0xD3), std::optional<uint16_t>(0x8794));
        QCOMPARE(registers.registerValue(0xE2), std::optional<uint16_t>(20));
        const std::string expected = z("FF") + z("F9") + z("FA") + z("FF") + z("FC") + z("FB") +
                                     z("E100257") + z("D3\x94\x87") + z("E200020");
        QCOMPARE(received(line.board), QByteArray::fromStdString(expected));
        QVERIFY(prompt.shown.empty());
    }

    void outputModuleFolderAndUnlock()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // This release text picks the output module, type 23, whose key offers the Unlock button.
        line.board.setReleaseText("04.10 Outputtransport");
        QVERIFY(line.openMainPort());
        g_Busy = 1;

        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* d, Checks& checks) {
            checks.expect(qobject_cast<CParGlobalV3ExitDlg*>(d) != nullptr, "not the output editor");
            // D2 was 0x0C05: folder 5, motor 1 at 12.
            checks.expect(checked(d, 2146), "folder 5 not selected");
            checks.same(textOf(d, 2146), "KAS Folder", "folder 5 caption");
            checks.same(textOf(d, 2144), QString::fromUtf8("M\u00fcller"), "folder 3 caption");
            checks.same(textOf(d, 2149), "12", "motor 1");
            checks.expect(widget(d, 2189)->isVisible() && widget(d, 2189)->isEnabled(), "Unlock not offered");
            checks.expect(g_ModuleType == 23, "module type");

            // Folder 3 replaces the 5 that was read, and flag bits 3-6 stay clear. The low byte
            // goes out as 0x80 | 3 = 0x83 and motor 1 as 0x80 | 12 = 0x8C.
            click(d, 2144);                     // folder 3
            press(d, line.board, 2140, checks); // D2: folder, flags, motor 1
            // Unlock sends A2 and hides its button, and E0's Set follows it on the wire.
            press(d, line.board, 2189, checks); // Unlock
            checks.expect(!widget(d, 2189)->isVisible(), "Unlock still shown");
            type(d, 2173, "12");
            press(d, line.board, 2172, checks); // E0 after the unlock
            d->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(registers.registerValue(0xD2), std::optional<uint16_t>(0x8C83));
        QCOMPARE(registers.registerValue(0xE0), std::optional<uint16_t>(12));
        const std::string expected = z("FF") + z("F9") + z("FA") + z("FF") + z("FC") + z("FB") +
                                     z("D2\x83\x8C") + z("A2") + z("E000012");
        QCOMPARE(received(line.board), QByteArray::fromStdString(expected));
        QVERIFY(prompt.shown.empty());
    }

    // A board without D2: no folder is selected, and the Set says so instead of sending.
    void outputModuleWithoutFolderChoice()
    {
        SimulatedLine line;
        ParameterBoard registers(line.board);
        RecordingPrompt prompt;
        // With D2 absent, nothing selects a folder, so all eight folder radios, 2141 to 2148, stay
        // unchecked.
        registers.removeRegister(0xD2);
        line.board.setReleaseText("04.10 Collector"); // no key: everything editable
        QVERIFY(line.openMainPort());
        // The dialog is built directly rather than through the command, so the test waits for its
        // start-up exchange before touching it.
        CParGlobalV3ExitDlg dialog;
        dialog.show();
        QVERIFY(WaitUntil([&] { return dialog.startedUp(); }));
        QCOMPARE(g_ModuleType, kModuleUnknown);
        QVERIFY(!widget(&dialog, 2189)->isVisible());
        for (int id = 2141; id <= 2148; ++id)
            QVERIFY(!checked(&dialog, id));
        const auto before = line.board.received().size();
        // Set 2154 with no folder chosen raises one prompt about the connected folder and leaves
        // the board's received bytes unchanged.
        click(&dialog, 2154);
        QCOMPARE(prompt.shown.size(), size_t(1));
        QVERIFY(prompt.texts()[0].find("connected Folder") != std::string::npos);
        QCOMPARE(line.board.received().size(), before);
        click(&dialog, 2148); // Neopost DS-200
        click(&dialog, 2154);
        // D2 appears only after the board has handled the request, hence the wait. Its low byte is
        // 0x80 | 7 for the last radio, with all flags clear.
        QVERIFY(WaitUntil([&] { return registers.registerValue(0xD2).has_value(); }));
        QCOMPARE(int(*registers.registerValue(0xD2) & 0xFF), 0x87);
        dialog.accept();
    }
};

// QTEST_MAIN supplies main(). Qt Test then runs initTestCase once and init before each private
// test slot.
QTEST_MAIN(Gen3bEditorsGuiTest)
#include "gen3b_editors_gui_test.moc"
