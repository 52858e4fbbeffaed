// The four motor-check dialogs against a simulated board on a pseudo-terminal: the
// start-up exchange, clicks, the bytes on the wire in order and what the technician sees.
#include "guitest.h"
#include "lamps.h"
#include "motorboard.h"
#include "motordialog.h"
#include "motortools.h"
#include "qtseams.h"
#include "toolhooks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iterator>

namespace {

// Appends exactly one zero byte. A literal "\0" would add nothing, because it reads as an empty C
// string. Every request on the wire ends this way, so expected byte strings are built from these
// pieces.
std::string Nul(const std::string& text)
{
    return text + std::string(1, '\0');
}

// Copies everything the simulated board has received so far, zero bytes included, so the result
// can be compared with Nul pieces or measured by size.
std::string wire(const SimBoard& board)
{
    const auto bytes = board.received();
    return std::string(bytes.begin(), bytes.end());
}

// Converts to one pixel format, so two pictures compare by their pixels and not by how each pixmap
// happens to be stored.
QImage image(const QPixmap& p)
{
    return p.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Renders the button icon at 16 by 16 and compares it pixel for pixel with the lamp picture of the
// same size.
bool showsLamp(const QPushButton* b, Lamp lamp)
{
    return image(b->icon().pixmap(16, 16)) == image(lampPixmap(lamp, 16));
}

// Dialog controls are found by the object name "id" followed by the number, e.g. 2226 gives
// "id2226". The result is null when no child has that name, so callers that dereference it at once
// rely on the control existing.
template <typename T> T* control(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QStringLiteral("id%1").arg(id));
}

// A missing button records a failure and returns from this helper only, while the calling test
// goes on. Clicks also reach disabled buttons, where nothing happens; the tests use this to show
// that nothing is sent.
void click(QWidget& dialog, int id)
{
    auto* b = control<QPushButton>(dialog, id);
    QVERIFY2(b, qPrintable(QStringLiteral("no button id%1").arg(id)));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class MotorDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test function.
    void initTestCase() { InstallQtSeams(); }

    void generation1()
    {
        SimulatedLine line;
        MotorBoard motor(line.board);
        // The board answers the identification with this text. The title takes it from its 22nd
        // character, here " Card Feeder 2N" with its leading space, hence the two spaces in the
        // expected title.
        line.board.setReleaseText("04.10 - 12.03.2019 V1 Card Feeder 2N");
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;

        CMotorDlg dlg;
        // startUp sends the identification before show, so the title, identity box and lamps are
        // already set when they are checked below.
        dlg.startUp();
        dlg.show();
        QCOMPARE(dlg.objectName(), QStringLiteral("CMotorDlg"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Motor Check  Card Feeder 2N"));
        auto* identity = control<QLineEdit>(dlg, 1738);
        QVERIFY(identity);
        QCOMPARE(identity->text(), QStringLiteral("04.10 - 12.03.2019 V1 Card Feeder 2N"));
        QVERIFY(identity->isReadOnly());
        // The read-only identity box must still show black text on white.
        QCOMPARE(identity->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(identity->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(control<QLabel>(dlg, 2144)->text(), QStringLiteral("card transport cw"));
        QCOMPARE(control<QLabel>(dlg, 2100)->text(), QStringLiteral("M01: DC-MOTOR 1 (uni-dir.)"));
        QVERIFY(!control<QPushButton>(dlg, 2190)->isEnabled());
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2226), Lamp::Red));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2198), Lamp::Black));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2183), Lamp::GreyMinus));

        click(dlg, 2190); // disabled: nothing happens
        click(dlg, 2226); // M21 cw on
        click(dlg, 2227); // M21 ccw on: the cw button goes off
        click(dlg, 2198); // M12 starts High: Low
        // Three requests follow the identification, because the disabled button added none. Each
        // request is six characters and its zero byte.
        QCOMPARE(wire(line.board), Nul("FF") + Nul("032111") + Nul("032110") + Nul("031200"));
        auto* cw = control<QPushButton>(dlg, 2226);
        auto* ccw = control<QPushButton>(dlg, 2227);
        // Once ccw is switched on, the cw button shows the off state again: red lamp and the text
        // "off".
        QVERIFY(showsLamp(cw, Lamp::Red));
        QCOMPARE(cw->text(), QStringLiteral("off"));
        QVERIFY(showsLamp(ccw, Lamp::Green));
        QCOMPARE(ccw->text(), QStringLiteral("on"));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2198), Lamp::Yellow));
        QCOMPARE(control<QPushButton>(dlg, 2198)->text(), QStringLiteral("Low"));
        QVERIFY(prompt.shown.empty());

        // OK sends nothing: the lines stay as they are at the board.
        click(dlg, 1);
        // OK closes the dialog.
        QVERIFY(!dlg.isVisible());
        // 3 bytes for Nul("FF") plus three requests of 7 bytes each, so OK added nothing to the
        // wire.
        QCOMPARE(wire(line.board).size(), size_t(3 + 3 * 7));
    }

    void mailingController()
    {
        SimulatedLine line;
        MotorBoard motor(line.board);
        line.board.setReleaseText("05.01 - 02.02.2021 Ombrel controller");
        // With bus mode on, each request carries the prefix letters and address 3. The
        // identification has it inline as "AD3FF", and later requests have "AD3" in front of their
        // own text, without a zero byte of its own.
        g_BusMode = 1;
        g_BusPrefixAC = 1; // this dialog knows only "AD"
        g_BusAddress = 3;
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;

        CMotorOmbrixDlg dlg;
        dlg.startUp();
        dlg.show();
        QVERIFY(control<QLineEdit>(dlg, 1825));
        QCOMPARE(control<QLabel>(dlg, 1902)->text(), QStringLiteral("affixing solenoid cooler fan 1"));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 1839), Lamp::GreyMinus)); // M03, spare
        QVERIFY(showsLamp(control<QPushButton>(dlg, 1841), Lamp::Red));       // M01
        QVERIFY(showsLamp(control<QPushButton>(dlg, 1867), Lamp::Black));     // M17, High

        click(dlg, 1904); // M13 cw
        click(dlg, 1903); // M13 ccw
        click(dlg, 1867); // M17 Low
        QCOMPARE(wire(line.board),
                 Nul("AD3FF") + "AD3" + Nul("031311") + "AD3" + Nul("031310") + "AD3" + Nul("031700"));
        // After the ccw click, M13 cw is back to red.
        QVERIFY(showsLamp(control<QPushButton>(dlg, 1904), Lamp::Red));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 1867), Lamp::Yellow));
        QVERIFY(prompt.shown.empty());
    }

    void generation3()
    {
        SimulatedLine line;
        MotorBoard motor(line.board);
        line.board.setReleaseText("05.03 - 12.03.2022 FET module");
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;

        MotorV3Dlg dlg;
        dlg.startUp();
        dlg.show();
        QVERIFY(control<QPushButton>(dlg, 2235)->isEnabled());  // M24 stays enabled
        QVERIFY(!control<QPushButton>(dlg, 2238)->isEnabled()); // M25 disabled
        QCOMPARE(control<QLabel>(dlg, 2179)->text(), QStringLiteral("sensor emulation prev device"));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2255), Lamp::Green)); // M31 starts on
        QCOMPARE(control<QPushButton>(dlg, 2255)->text(), QStringLiteral("on"));

        click(dlg, 2255); // M31 off
        click(dlg, 2214); // M17 cw on
        click(dlg, 2214); // M17 cw off
        // Switching M31 off sends "033100". The two clicks on M17 send the on request and then the
        // off one.
        QCOMPARE(wire(line.board), Nul("FF") + Nul("033100") + Nul("031711") + Nul("031701"));
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2255), Lamp::Red));
        // After the second click, M17 cw shows red again.
        QVERIFY(showsLamp(control<QPushButton>(dlg, 2214), Lamp::Red));
        QVERIFY(prompt.shown.empty());
    }

    void mailingBoards()
    {
        SimulatedLine line;
        MotorBoard motor(line.board);
        // The analogue value the board reports when asked; Get shows it below as "200".
        motor.setAnalogValue(200);
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;

        // This dialog sends no identification at start, so the wire holds only what the clicks
        // send.
        CMotorOmbrelDlg dlg;
        dlg.startUp();
        dlg.show();
        auto* mode = control<QPushButton>(dlg, 1045);
        auto* sendReceive = control<QPushButton>(dlg, 1046);
        auto* lamp = control<QLabel>(dlg, 1484);
        auto* value = control<QLineEdit>(dlg, 1482);
        QVERIFY(mode && sendReceive && lamp && value);
        QCOMPARE(mode->text(), QStringLiteral("off"));
        QVERIFY(!sendReceive->isEnabled());
        QVERIFY(!value->isEnabled());
        QCOMPARE(value->text(), QStringLiteral("0"));
        // Before test mode, the lamp is silver, the send button and the value box are disabled,
        // and the value is "0".
        QVERIFY(image(lamp->pixmap()) == image(lampPixmap(Lamp::Silver, 16)));

        click(dlg, 2186); // "Prev2 Cmnd 2 (J19.2)" on
        QCOMPARE(control<QPushButton>(dlg, 2186)->text(), QStringLiteral("on"));
        // This line button shows its state as text alone, without a lamp picture.
        QVERIFY(control<QPushButton>(dlg, 2186)->icon().isNull());
        click(dlg, 1044); // Get
        QCOMPARE(value->text(), QStringLiteral("200"));
        click(dlg, 1045); // test mode on
        QCOMPARE(mode->text(), QStringLiteral("on"));
        QVERIFY(sendReceive->isEnabled());
        // addComTestActive may turn true only after the request has been handled, so the test
        // waits for it before the echo click.
        QVERIFY(WaitUntil([&] { return motor.addComTestActive(); }));
        click(dlg, 1046); // echo right
        QVERIFY(image(lamp->pixmap()) == image(lampPixmap(Lamp::Green, 16)));
        QVERIFY(prompt.shown.empty());
        // 0xB3 is 179, which as a signed byte is 179 - 256 = -77, the number in the prompt.
        motor.setEchoReply(MotorBoard::EchoReply::WrongByte, 0xB3);
        click(dlg, 1046);
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Wrong byte received: -77"});
        QVERIFY(image(lamp->pixmap()) == image(lampPixmap(Lamp::Red, 16)));
        // A wrong echo leaves the send button usable for another try.
        QVERIFY(sendReceive->isEnabled());

        // An incomplete reply leaves the value as it was.
        motor.setAnalogReply(MotorBoard::AnalogReply::Short);
        click(dlg, 1044);
        QCOMPARE(value->text(), QStringLiteral("200"));
        // The last prompt reports the missing reply.
        QCOMPARE(prompt.texts().back(), std::string("No reply"));

        click(dlg, 1045); // test mode off
        QCOMPARE(mode->text(), QStringLiteral("off"));
        QVERIFY(!sendReceive->isEnabled());
        // Switching test mode off returns the lamp to silver and disables sending again.
        QVERIFY(image(lamp->pixmap()) == image(lampPixmap(Lamp::Silver, 16)));
        const std::string expected =
            Nul("030611") + Nul("F00") + Nul("221") + "3" + "3" + Nul("F00") + Nul("220");
        // Writes may reach the board after the click returns, so the test waits until all expected
        // bytes are in before comparing.
        QVERIFY(WaitUntil([&] { return wire(line.board).size() >= expected.size(); }));
        QCOMPARE(wire(line.board), expected);
        QVERIFY(WaitUntil([&] { return !motor.addComTestActive(); }));
    }

    // While an echo is awaited the other buttons are disabled and the dialog refuses to
    // close; afterwards everything works again.
    void oneRequestAtATime()
    {
        SimulatedLine line;
        MotorBoard motor(line.board);
        // Without the line echo, the click below waits until g_ReplyTimeout runs out.
        motor.setLineEcho(false);
        g_ReplyTimeout = 3.0; // ample room for the timer below to act inside the wait
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;

        CMotorDlg dlg;
        dlg.startUp();
        dlg.show();
        auto* first = control<QPushButton>(dlg, 2183);
        auto* second = control<QPushButton>(dlg, 2184);
        bool secondEnabledDuringWait = true;
        bool visibleAfterClose = false;
        bool checked = false;
        // The timer fires at 200 ms, inside that wait, so its checks see the dialog while the
        // request is still open. Setting checked proves it ran before the click returned.
        QTimer::singleShot(200, &dlg, [&] {
            secondEnabledDuringWait = second->isEnabled();
            QTest::mouseClick(second, Qt::LeftButton);
            dlg.reject();
            visibleAfterClose = dlg.isVisible();
            checked = true;
        });
        QTest::mouseClick(first, Qt::LeftButton); // waits for the echo's time-out
        QVERIFY(checked);
        QVERIFY(!secondEnabledDuringWait);
        QVERIFY(visibleAfterClose);
        // There is exactly one prompt, and the wire shows that the second click sent no request.
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Wait until function is finished"});
        QCOMPARE(wire(line.board), Nul("FF") + Nul("030311"));
        QCOMPARE(statusLine().text(), std::string("No echo to request 030311"));
        QVERIFY(showsLamp(first, Lamp::GreyPlus)); // the board may have switched
        QVERIFY(second->isEnabled());
        QVERIFY(first->isEnabled());

        // With the echo back, the other button sends its request and the status line is empty
        // again.
        motor.setLineEcho(true);
        click(dlg, 2184);
        QCOMPARE(wire(line.board), Nul("FF") + Nul("030311") + Nul("030411"));
        QCOMPARE(statusLine().text(), std::string());
        // Clears the shared status text so the tests that follow start without it.
        ClearStatusText();
    }

    // The card-mailing boards dialog sends no identification, so its expected first request is
    // empty.
    void hooksRunTheRightDialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("request");
        QTest::newRow("generation 1") << int(MotorCheckKind::Generation1) << "CMotorDlg"
                                      << "FF";
        QTest::newRow("generation 3") << int(MotorCheckKind::Generation3) << "MotorV3Dlg"
                                      << "FF";
        QTest::newRow("controller") << int(MotorCheckKind::MailingController) << "CMotorOmbrixDlg"
                                    << "FF";
        QTest::newRow("boards") << int(MotorCheckKind::MailingBoards) << "CMotorOmbrelDlg"
                                << "";
    }

    void hooksRunTheRightDialog()
    {
        QFETCH(int, kind);
        QFETCH(QString, dialog);
        QFETCH(QString, request);
        SimulatedLine line;
        MotorBoard motor(line.board);
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        InstallMotorCheckTools();
        QVERIFY(toolHooks().motorCheck);
        QString shown;
        // Each modal dialog the hook opens is recorded by name and closed with its OK button
        // (id1), so the hook call returns.
        WhenModal([&](QWidget* w) {
            shown = w->objectName();
            if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("id1"))) ok->click();
        });
        toolHooks().motorCheck(static_cast<MotorCheckKind>(kind));
        QCOMPARE(shown, dialog);
        const auto texts = line.board.requestTexts();
        // Compares only the first request text, or an empty string when the board received none.
        QCOMPARE(texts.empty() ? QString() : QString::fromStdString(texts.front()), request);
        // Removes the hook so later tests do not find it installed.
        toolHooks().motorCheck = nullptr;
    }

    void lampPictures()
    {
        // Each lamp is its own picture, at the size asked for.
        const Lamp lamps[] = {Lamp::Green,    Lamp::Red,       Lamp::Yellow, Lamp::Black,
                              Lamp::GreyPlus, Lamp::GreyMinus, Lamp::Silver};
        // Each lamp is compared with every earlier one, so each pair is checked once, at the
        // default size.
        for (size_t i = 0; i < std::size(lamps); ++i) {
            QCOMPARE(lampPixmap(lamps[i], 16).size(), QSize(16, 16));
            QCOMPARE(lampPixmap(lamps[i], 24).size(), QSize(24, 24));
            for (size_t j = 0; j < i; ++j)
                QVERIFY(image(lampPixmap(lamps[i])) != image(lampPixmap(lamps[j])));
        }
        // Lamp::None has neither a picture nor an icon.
        QVERIFY(lampPixmap(Lamp::None).isNull());
        QVERIFY(lampIcon(Lamp::None).isNull());
        // The centre of a lamp has its colour; the grey ones carry their black mark there.
        QCOMPARE(image(lampPixmap(Lamp::Green, 16)).pixelColor(3, 3), lampColor(Lamp::Green));
        // (8,8) is the centre of a 16-pixel lamp. The last check uses the overload that draws any
        // given colour.
        QCOMPARE(image(lampPixmap(Lamp::GreyMinus, 16)).pixelColor(8, 8), QColor(Qt::black));
        QCOMPARE(image(lampPixmap(QColor(10, 20, 30), 8)).pixelColor(3, 3), QColor(10, 20, 30));
    }
};

QTEST_MAIN(MotorDialogsTest)
#include "motordialogs_guitest.moc"
