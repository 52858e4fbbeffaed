// CChipDlg as the technician uses it: Test/Chip from the main window against the
// simulated chip station on a pseudo-terminal and the fake PC/SC library; identity and
// positions after the start-up, single commands, a track, the ATR, a position set and
// the search end to end; refusals while a request runs; the option rules.
#include "chipdialog.h"
#include "chipstation.h"
#include "chiptools.h"
#include "fakepcsc.h"
#include "guitest.h"
#include "mainframe.h"
#include "pdfcheck.h"
#include "printchooser.h"
#include "printersink.h"
#include "qtseams.h"
#include "sharedobjects.h"
#include "tempworkdir.h"
#include "toolhooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <thread>

namespace {

// Looks a control up by its object name, "id" followed by the number, so id 1041 finds "id1041".
// Gives null when no child of type T has that name.
template <typename T> T* control(QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// Fails the test when the button is missing or disabled, so a click on a control the dialog has
// switched off is caught instead of doing nothing. QVERIFY2 returns from this helper only: the
// calling slot goes on after a failure has been recorded.
void click(QWidget* dialog, int id)
{
    auto* b = control<QAbstractButton>(dialog, id);
    QVERIFY2(b, qPrintable(QStringLiteral("no button id%1").arg(id)));
    QVERIFY2(b->isEnabled(), qPrintable(QStringLiteral("id%1 is disabled").arg(id)));
    b->click();
}

// Reads a line edit's text, or a combo box's current entry, under the same id. When neither exists
// it gives an empty string, so a missing control shows up as a failed comparison.
QString text(QWidget* dialog, int id)
{
    if (auto* e = control<QLineEdit>(dialog, id)) return e->text();
    if (auto* c = control<QComboBox>(dialog, id)) return c->currentText();
    return QString();
}

// The bytes the board has received since its records were last cleared. They are returned as a
// string, so requests can be compared with their CR LF included.
std::string wire(const SimBoard& board)
{
    const auto bytes = board.received();
    return std::string(bytes.begin(), bytes.end());
}

// The station on a pseudo-terminal as the current port; its contacted card goes into the
// fake library's reader.
struct ChipStationLine {
    TempWorkDir dir;
    SimulatedLine line;
    // The station answers on the line's board. It is declared after line because members are built
    // in declaration order, and the board must exist first.
    ChipStationSim station{&line.board};
    ChipStationLine()
    {
        // Points PC/SC loading at the fake library before any reader is added. The 1 overwrites a
        // value that an earlier test may have left.
        setenv("QUORVEL_PCSC_LIBRARY", QUORVEL_FAKE_PCSC, 1);
        FakePcsc_Reset();
        // Only reader 0 exists here; the eight-station test adds readers 1 and 2 itself.
        FakePcsc_AddReader(SimulatedReaderName(0).c_str());
        // A card the station contacts at station s appears in, or leaves, the fake reader named
        // for s. It carries the ATR that the station passes in.
        station.onCardContact = [](int s, bool in, const std::vector<uint8_t>& atr) {
            if (in)
                FakePcsc_InsertCard(SimulatedReaderName(s).c_str(), atr.data(), atr.size(), 0);
            else
                FakePcsc_RemoveCard(SimulatedReaderName(s).c_str());
        };
        // The start-up reads these back: contact sensor 2 at offset 291, and contactless sensor 1
        // at 80. They show up in fields 1043 to 1046.
        station.setContactPosition(2, 291);
        station.setContactlessPosition(1, 80);
    }
    ~ChipStationLine()
    {
        // Empties the fake library and drops the variable, so the next slot starts with no readers
        // and no cards.
        FakePcsc_Reset();
        unsetenv("QUORVEL_PCSC_LIBRARY");
    }
};

} // namespace

class ChipDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtSeams();
        InstallQtPrinting();
        // Runs once before every slot. cardRunHooks saves what chipRunHooks() holds after this and
        // puts it back.
        InstallChipTestTools();
    }

    void fromTheMenuEndToEnd()
    {
        ChipStationLine s;
        RecordingPrompt prompt;
        CMainFrame frame;
        // Makes the pseudo-terminal the current port and marks it present. After refreshCommands,
        // the chip command is enabled.
        g_CurrentPort = static_cast<uint8_t>(s.line.port());
        g_PortPresent[s.line.port()] = 1;
        g_ReplyTimeout = 1.0;
        g_LineSettings = LineSettings{};
        frame.refreshCommands();
        QAction* chip = frame.action(32777);
        QVERIFY(chip && chip->isEnabled());

        bool ran = false;
        // The callback runs while the dialog is modal. trigger() returns only once the dialog has
        // closed, which is why ran is checked after it.
        WhenModal([&](QWidget* d) {
            ran = true;
            // A failed check returns early: the dialog closes all the same.
            struct Closer {
                // Posts reject through the event queue when it goes out of scope. The dialog
                // therefore closes after the callback, whether the callback ends normally or
                // leaves early through a failed QCOMPARE.
                QWidget* d;
                ~Closer() { QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection); }
            } closer{d};
            QCOMPARE(d->windowTitle(), QStringLiteral("Chip modul test function"));
            QCOMPARE(text(d, 1969), QStringLiteral("04.10 - 12.03.2019 Chipcontact modul Simulated"));
            QCOMPARE(text(d, 1041), QStringLiteral("3"));
            QCOMPARE(text(d, 1043), QStringLiteral("Sensor 2 dark"));
            QCOMPARE(text(d, 1044), QStringLiteral("291"));
            QCOMPARE(text(d, 1045), QStringLiteral("Sensor 4 dark"));
            QCOMPARE(text(d, 1046), QStringLiteral("80"));
            // The card runs come with the tool.
            QVERIFY(control<QPushButton>(d, 11)->isEnabled());
            QVERIFY(control<QPushButton>(d, 12)->isEnabled());

            // The wire comparison further down starts from the feed command, not from the
            // start-up's requests.
            s.line.board.clearRecords();
            click(d, 1026); // feed card in + chip top
            click(d, 20);   // read track1
            QCOMPARE(text(d, 1048), QStringLiteral("%B4711^SIMULATED CARD^2512?"));
            click(d, 22); // read track3: this card has none
            QCOMPARE(text(d, 1050), QStringLiteral("Cannot Read Track3 !"));
            click(d, 23); // read ATR
            QCOMPARE(text(d, 1051), QStringLiteral("3B 02 14 50 "));

            // A new contact position: sensor "Sensor 4 dark", offset 100.
            auto* list = control<QComboBox>(d, 1043);
            // setCurrentIndex alone does not emit activated, so the test emits it to run the
            // handler a user's choice would run. Index 1 reaches the station as sensor 1.
            list->setCurrentIndex(1);
            emit list->activated(1);
            control<QLineEdit>(d, 1044)->setText(QStringLiteral("100"));
            click(d, 15);
            QCOMPARE(s.station.contactSensor(), 1);
            QCOMPARE(s.station.contactOffset(), 100u);

            click(d, 1032); // chip on front side
            click(d, 17);   // search contact position
            // The first 17 bytes are 4 + 5 + 5 + 3: feed "4D", the track 1 request "151", the
            // track 3 request "153", then "521", the select of sensor 1 by the position set. The
            // ATR is read through PC/SC, so it adds nothing to the line.
            QCOMPARE(wire(s.line.board).substr(0, 17), std::string("4D\r\n151\r\n153\r\n521"));
            // The search's log starts at offset 90, ten below the 100 set above. The last offset
            // the station received is 110, ten above it.
            QCOMPARE(FileText("Chipposition.log").substr(0, 15), std::string("Offset 90: ok\r\n"));
            QCOMPARE(s.station.offsetsReceived().back(), 110u);
            click(d, 1);
        });
        chip->trigger();
        QVERIFY(ran);
        // Any prompt fails the test, and the first one's text becomes the message.
        QVERIFY2(prompt.shown.empty(), prompt.shown.empty() ? "" : prompt.shown[0].text.c_str());
        // After the dialog closes, the port handle is gone, nothing is marked busy, and both
        // status bitmaps are cleared.
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
        QVERIFY(!g_StatusBitmaps[0] && !g_StatusBitmaps[1]);
        // Every request and reply is in the day's trace.
        const std::string trace = FileText(DebugLogFileName(kEncoderLog));
        // Requests are traced with "  -> " and replies with "  <- ". The track 1 field showed only
        // the text after the reply's "00 1".
        QVERIFY(trace.find("  -> 4D\r\n") != std::string::npos);
        QVERIFY(trace.find("  <- 00 1%B4711^SIMULATED CARD^2512?\r\n") != std::string::npos);
    }

    void busyRefusalsAndStop()
    {
        ChipStationLine s;
        RecordingPrompt prompt;
        QVERIFY(s.line.openMainPort());
        // The station takes its time over "feed card in".
        s.station.setOverride([](const SimRequest& r) -> std::optional<SimBoard::Reply> {
            if (r.text == "10") std::this_thread::sleep_for(std::chrono::milliseconds(400));
            return std::nullopt;
        });
        CChipDlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        auto* lamp = control<QLabel>(&dialog, 1443);
        QCOMPARE(lamp->property("working").toBool(), false);
        bool duringRequest = false;
        // click(4) below returns only when the request has ended. The timer firing inside it shows
        // that events are still handled during a request.
        QTimer::singleShot(150, [&] {
            duringRequest = g_Busy == 1;
            QVERIFY(lamp->property("working").toBool());
            QVERIFY(!control<QPushButton>(&dialog, 10)->isEnabled()); // device buttons are off
            click(&dialog, 5);                                        // STOP is always there
            dialog.accept();                                          // OK: refused
            dialog.close();                                           // the close box: refused
        });
        click(&dialog, 4);
        QVERIFY(duringRequest);
        QVERIFY(dialog.isVisible());
        // One refusal for accept() and one for close(); STOP shows none.
        QCOMPARE(prompt.texts(), (std::vector<std::string>{"Wait until function is finished",
                                                           "Wait until function is finished"}));
        QCOMPARE(g_StopRequest, 1);
        QCOMPARE(lamp->property("working").toBool(), false);
        QVERIFY(control<QPushButton>(&dialog, 10)->isEnabled());
        // With the request finished, OK is taken and the dialog hides.
        dialog.accept();
        QVERIFY(!dialog.isVisible());
    }

    void optionRules()
    {
        ChipStationLine s;
        RecordingPrompt prompt;
        QVERIFY(s.line.openMainPort());
        CChipDlg dialog;
        dialog.setStationCountText("3");
        dialog.OnInitDialog();
        dialog.show();
        auto* count = control<QLineEdit>(&dialog, 1041);
        count->clear();
        // A typed "0" is shown as "2" and gives a count of 2. An emptied field stays empty and
        // gives 0.
        QTest::keyClicks(count, "0");
        QCOMPARE(count->text(), QStringLiteral("2"));
        QCOMPARE(g_StationCount, 2u);
        count->selectAll();
        QTest::keyClick(count, Qt::Key_Backspace);
        QCOMPARE(g_StationCount, 0u);

        // 1075 and 1076 exclude each other: checking one clears the other, in either order.
        click(&dialog, 1076);
        click(&dialog, 1075);
        QVERIFY(control<QCheckBox>(&dialog, 1075)->isChecked());
        QVERIFY(!control<QCheckBox>(&dialog, 1076)->isChecked());
        click(&dialog, 1076);
        QVERIFY(!control<QCheckBox>(&dialog, 1075)->isChecked());

        // A feeder number above 8 is refused when the values are taken, and stays as it was.
        control<QLineEdit>(&dialog, 1042)->setText(QStringLiteral("9"));
        // Button 1074 takes the values. The refusal shows once, and feederNo keeps its previous 0.
        click(&dialog, 1074);
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Enter an integer between 0 and 8."});
        QCOMPARE(dialog.engine().values.feederNo, 0u);
        QVERIFY(prompt.shown.size() == 1);
        control<QLineEdit>(&dialog, 1042)->setText(QStringLiteral("8"));
        // accept() takes the values again, and 8, the highest allowed, is kept.
        dialog.accept();
        QCOMPARE(dialog.engine().values.feederNo, 8u);
    }

    void cardRunHooks()
    {
        // The card runs plug in as engines over the dialog's ChipTest.
        ChipStationLine s;
        RecordingPrompt prompt;
        QVERIFY(s.line.openMainPort());
        ChipTest* seen = nullptr;
        const ChipRunHooks installed = chipRunHooks();
        // Empties the hooks, so the dialog finds only singleStationRun.
        chipRunHooks() = ChipRunHooks{};
        chipRunHooks().singleStationRun = [&](ChipTest& test) {
            seen = &test;
            // The hook runs with g_Busy at 0, and its exchange of "38" is the only request on the
            // wire.
            QCOMPARE(g_Busy, 0);
            test.transport().exchange("38", 2);
        };
        CChipDlg dialog;
        dialog.OnInitDialog();
        s.line.board.clearRecords();
        click(&dialog, 11);
        // Restored before the checks, so a failure below cannot leave later slots with the emptied
        // hooks.
        chipRunHooks() = installed;
        QCOMPARE(seen, &dialog.engine());
        QCOMPARE(wire(s.line.board), std::string("38\r\n"));
        // With no other run hook set, the eight-station button 12 is disabled.
        QVERIFY(!control<QPushButton>(&dialog, 12)->isEnabled());
    }

    // "Multi card processing" on the pseudo-terminal: two cards read, ejected and printed,
    // the empty feeder answered with No; each card page is a PDF of its own.
    void singleStationRunPrintsToPdf()
    {
        ChipStationLine s;
        RecordingPrompt prompt;
        // Taken in order: Ok answers "29 - no cards in Feeder", and No answers "Continue ?", which
        // ends the run.
        prompt.answers = {MsgResult::Ok, MsgResult::No};
        PdfChooser chooser;
        chooser.file = QDir::current().filePath(QStringLiteral("card.pdf"));
        // A page the size of a card, 54 by 85.6 mm.
        chooser.pageSize = QPageSize(QSizeF(54, 85.6), QPageSize::Millimeter);
        setPrintChooser(&chooser);
        s.station.setFeederStock(2);
        QVERIFY(s.line.openMainPort());
        CChipDlg dialog;
        dialog.OnInitDialog();
        dialog.show();
        s.line.board.clearRecords();
        click(&dialog, 1028); // Print
        click(&dialog, 1032); // chip on front side
        control<QCheckBox>(&dialog, 1079)->setChecked(true);
        control<QLineEdit>(&dialog, 1052)->setText(QStringLiteral("0"));
        click(&dialog, 11);
        setPrintChooser(nullptr);
        // Two cards give three feed passes "4D=0", each of the first two followed by "13". The
        // third pass finds the feeder empty.
        QCOMPARE(wire(s.line.board), std::string("4D=0\r\n13\r\n4D=0\r\n13\r\n4D=0\r\n"));
        QCOMPARE(prompt.texts(), (std::vector<std::string>{"29 - no cards in Feeder", "Continue ?"}));
        // Label 1033 counts the cards handled: the two in stock.
        QCOMPARE(control<QLabel>(&dialog, 1033)->text(), QStringLiteral("2"));
        QCOMPARE(text(&dialog, 1051), QStringLiteral("3B 02 14 50 "));
        QCOMPARE(control<QLabel>(&dialog, 1443)->property("working").toBool(), false);
        QCOMPARE(g_Busy, 0);
        // The two cards and the pass that found the feeder empty.
        for (int n = 1; n <= 3; ++n) {
            const PdfText t = readPdfText(QStringLiteral("card-%1.pdf").arg(n));
            QCOMPARE(find(t, QStringLiteral("0000%1").arg(n)).size(), 1);
        }
        QVERIFY(!QFile::exists(QStringLiteral("card-4.pdf")));
    }

    // "8xchip multi card processing" on a module of three stations with a reader each.
    void eightStationRunPrintsToPdf()
    {
        ChipStationLine s;
        RecordingPrompt prompt;
        prompt.answers = {MsgResult::Ok, MsgResult::No};
        PdfChooser chooser;
        chooser.file = QDir::current().filePath(QStringLiteral("card.pdf"));
        chooser.pageSize = QPageSize(QSizeF(54, 85.6), QPageSize::Millimeter);
        setPrintChooser(&chooser);
        FakePcsc_AddReader(SimulatedReaderName(1).c_str());
        FakePcsc_AddReader(SimulatedReaderName(2).c_str());
        // Three stations and four cards. Readers 1 and 2 were added above, so each station has its
        // own reader.
        s.station.setStations(3);
        s.station.setFeederStock(4);
        QVERIFY(s.line.openMainPort());
        CChipDlg dialog;
        dialog.setStationCountText("3");
        dialog.OnInitDialog();
        dialog.show();
        s.line.board.clearRecords();
        click(&dialog, 1028); // Print
        control<QCheckBox>(&dialog, 1079)->setChecked(true);
        control<QLineEdit>(&dialog, 1052)->setText(QStringLiteral("0"));
        click(&dialog, 12);
        setPrintChooser(nullptr);
        QCOMPARE(wire(s.line.board),
                 std::string("10.0=0\r\n10.1=0\r\n10.2=0\r\n6F.30000\r\n6F.31000\r\n13.0\r\n13.2\r\n"));
        QCOMPARE(prompt.texts(), (std::vector<std::string>{"29 - no cards in Feeder", "Continue ?"}));
        QCOMPARE(control<QLabel>(&dialog, 1033)->text(), QStringLiteral("4"));
        // Each station is paired with the reader of the same number, and no errors were logged.
        QCOMPARE(FileText("Stationen.log"),
                 std::string("Station 0 assigned to Reader Simulated Reader 0\r\n"
                             "Station 1 assigned to Reader Simulated Reader 1\r\n"
                             "Station 2 assigned to Reader Simulated Reader 2\r\n"));
        QVERIFY(!QFile::exists(QStringLiteral("Error.log")));
        // Each of the four cards gets its own file, holding its number once.
        for (int n = 1; n <= 4; ++n) {
            const PdfText t = readPdfText(QStringLiteral("card-%1.pdf").arg(n));
            QCOMPARE(find(t, QStringLiteral("0000%1").arg(n)).size(), 1);
        }
        QCOMPARE(g_Busy, 0);
    }
};

QTEST_MAIN(ChipDialogTest)
#include "chipdialog_guitest.moc"
