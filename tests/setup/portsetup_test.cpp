/*
 * Tests the port set-up dialog against two simulated boards. init starts the boards in a temporary
 * ports folder and resets the shared globals. Each test then opens a fresh dialog with open(),
 * changes fields through their numbered controls, and presses OK or Search. cleanup destroys the
 * dialog and restores every board setting a test may have changed, because the boards and the
 * folder are members that persist across tests. runSearch drives the modal detection dialog from
 * timers, since clicking Search does not return until that dialog closes.
 */
#include "carddevice.h"
#include "detecteddevicesdlg.h"
#include "globals.h"
#include "portsetupdlg.h"
#include "qtseams.h"
#include "recordingprompt.h"
#include "simboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Finds a control by the object name "id" followed by its number, e.g. 1073 gives "id1073". The
// result is null when no child of type T has that name, which fieldsOutsideTheirRangesAreRefused
// uses to tell line edits from combo boxes.
template <class T> T* child(QWidget* w, int id)
{
    return w->findChild<T*>(QStringLiteral("id%1").arg(id));
}

} // namespace

// Two boards on the line: a controller board on COM3 and a card device on COM4; every
// other port up to COM32 is missing.
class PortSetupTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test, rather than per test.
    void initTestCase() { InstallQtSeams(); }
    void init()
    {
        // Runs before the boards start. The refused-field rows expect port 0 and 9600 baud still
        // in place after a refused OK, and those are the values a test starts from.
        ResetSharedState();
        // Port numbers must match the class comment: the controller board answers on COM3 and the
        // card device on COM4.
        QVERIFY(m_controller.start(m_folder.path(), 3));
        QVERIFY(m_cardDevice.start(m_folder.path(), 4));
        m_controller.setReleaseText("05.05 - 16.04.2024 Outputtransport");
        InstallCardDeviceHandlers(m_cardDevice, "Chip station 2.10");
        HideUnusedPorts(m_folder.path(), 1, 99);
        // A fresh recorder for each test, so shown and texts() hold only the current test's
        // prompts.
        m_prompt = std::make_unique<RecordingPrompt>();
    }
    void cleanup()
    {
        // The dialog is destroyed first, while the boards it was opened against are still running.
        m_dialog.reset();
        m_prompt.reset();
        m_controller.stop();
        m_cardDevice.stop();
        m_controller.clearRecords();
        m_cardDevice.clearRecords();
        // detectedDevicesCannotCloseDuringTheSearch makes the shared controller board send chunked
        // replies. The same board object serves the next test, so its fault must be cleared here.
        m_controller.setFault(SimBoard::Fault::None);
        ResetSharedState();
    }

    void offersOnlyThePresentPorts()
    {
        open(15000, 1);
        QStringList enabled;
        // Ids 1007 to 1024 are the port radio buttons in order. The expected list shows 1010 is
        // COM3, 1011 is COM4 and 1024 is the high-port choice.
        for (int id = 1007; id <= 1024; ++id)
            if (child<QRadioButton>(m_dialog.get(), id)->isEnabled()) enabled << QString::number(id);
        // "Not Connected", COM3, COM4 and "COM17-99".
        QCOMPARE(enabled, (QStringList{"1007", "1010", "1011", "1024"}));
        // Opening the dialog fills g_PortPresent: 1 for a port with a running board, 0 for a
        // hidden one.
        QCOMPARE(g_PortPresent[3], 1);
        QCOMPARE(g_PortPresent[4], 1);
        QCOMPARE(g_PortPresent[5], 0);
        QVERIFY(child<QRadioButton>(m_dialog.get(), 1007)->isChecked()); // no port yet
    }

    void openAndOkChangesNothing()
    {
        // Every global gets a value that differs from its reset value, so an OK that wrote any
        // field back would show up below.
        g_ReplyTimeout = 1.5;
        g_PrintDelay = 2.5;
        g_CurrentPort = 3;
        g_PortPresent[3] = 1;
        g_LineSettings = LineSettings{19200, 7, 2, 2};
        g_BusMode = 1;
        g_BusPrefixAC = 1;
        g_BusAddress = 6;
        // The time-out field shows the constructor's 1500 ms, not g_ReplyTimeout; here both mean
        // 1.5 s.
        open(1500, 2);
        QCOMPARE(child<QLineEdit>(m_dialog.get(), 1073)->text(), QStringLiteral("1500"));
        QVERIFY(child<QRadioButton>(m_dialog.get(), 1010)->isChecked());
        QCOMPARE(child<QComboBox>(m_dialog.get(), 1965)->currentText(), QStringLiteral("19200"));
        // Parity 2 from g_LineSettings is shown as "Even" in combo 1967.
        QCOMPARE(child<QComboBox>(m_dialog.get(), 1967)->currentText(), QStringLiteral("Even"));
        QCOMPARE(child<QComboBox>(m_dialog.get(), 1968)->currentText(), QStringLiteral("2"));
        QCOMPARE(child<QLineEdit>(m_dialog.get(), 1404)->text(), QStringLiteral("6"));
        clickOk();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QCOMPARE(g_ReplyTimeout, 1.5);
        // The dialog was opened with a print delay of 2 and the field was left alone, yet the
        // global must stay at 2.5.
        QCOMPARE(g_PrintDelay, 2.5);
        QCOMPARE(g_CurrentPort, 3);
        QCOMPARE(g_LineSettings.baud, 19200u);
        QCOMPARE(g_LineSettings.dataBits, 7);
        QCOMPARE(g_LineSettings.parity, 2);
        QCOMPARE(g_LineSettings.stopBits, 2);
        QCOMPARE(g_BusMode, 1);
        QCOMPARE(g_BusPrefixAC, 1);
        QCOMPARE(g_BusAddress, 6u);
        QVERIFY(m_prompt->shown.empty());
    }

    void okAppliesTheFields()
    {
        open(15000, 1);
        // COM4 is chosen by clicking its radio button, as a user would, so the dialog's own click
        // handling runs.
        child<QRadioButton>(m_dialog.get(), 1011)->click(); // COM4
        child<QLineEdit>(m_dialog.get(), 1073)->setText(QStringLiteral("2500"));
        child<QLineEdit>(m_dialog.get(), 1074)->setText(QStringLiteral("40"));
        child<QComboBox>(m_dialog.get(), 1965)->setCurrentText(QStringLiteral("115200"));
        // Index 1 of the parity combo becomes parity 1 in g_LineSettings, checked below.
        child<QComboBox>(m_dialog.get(), 1967)->setCurrentIndex(1);
        // One click ticks the addressing box. That gives bus mode 1 and a cleared AC prefix, and
        // it enables address field 1404.
        child<QCheckBox>(m_dialog.get(), 1403)->click();
        child<QLineEdit>(m_dialog.get(), 1404)->setText(QStringLiteral("9"));
        clickOk();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QCOMPARE(g_CurrentPort, 4);
        // The time-out field is in milliseconds and the global in seconds: 2500 becomes 2.5. The
        // print delay is taken as it stands, so 40 becomes 40.0.
        QCOMPARE(g_ReplyTimeout, 2.5);
        QCOMPARE(g_PrintDelay, 40.0);
        QCOMPARE(g_LineSettings.baud, 115200u);
        QCOMPARE(g_LineSettings.parity, 1);
        QCOMPARE(g_BusMode, 1);
        QCOMPARE(g_BusPrefixAC, 0);
        QCOMPARE(g_BusAddress, 9u);
    }

    void fieldsOutsideTheirRangesAreRefused_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row puts one bad text into one control and names the single prompt OK must show.
        // For a combo box, the text is set as its current text.
        QTest::newRow("time-out too short") << 1073 << "500"
                                            << "Enter an integer between 1000 and 65000.";
        QTest::newRow("time-out no number") << 1073 << "15 s"
                                            << "Enter a positive integer.";
        QTest::newRow("two-digit address") << 1404 << "10"
                                           << "Enter an integer between 0 and 9.";
        QTest::newRow("print delay zero") << 1074 << "0"
                                          << "Enter an integer between 1 and 4000.";
        QTest::newRow("baud rate not listed") << 1965 << "9601"
                                              << "Choose a baud rate from the list.";
        QTest::newRow("data bits not listed") << 1966 << "9"
                                              << "Choose a number of data bits from the list.";
    }
    void fieldsOutsideTheirRangesAreRefused()
    {
        QFETCH(int, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        g_ReplyTimeout = 15.0;
        open(15000, 1);
        // A valid port is chosen, so the bad field is the only reason to refuse. g_CurrentPort
        // staying 0 then proves nothing was applied.
        child<QRadioButton>(m_dialog.get(), 1010)->click();
        if (auto* edit = child<QLineEdit>(m_dialog.get(), control))
            edit->setText(text);
        else
            child<QComboBox>(m_dialog.get(), control)->setCurrentText(text);
        clickOk();
        // A refused OK keeps the dialog open instead of closing it with a result.
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{message.toStdString()});
        QCOMPARE(g_CurrentPort, 0);
        QCOMPARE(g_ReplyTimeout, 15.0);
        QCOMPARE(g_LineSettings.baud, 9600u);
    }

    void highPorts()
    {
        // A third board on COM20 is local to this test and must be stopped before it goes out of
        // scope.
        SimBoard high;
        QVERIFY(high.start(m_folder.path(), 20));
        g_CurrentPort = 20;
        g_PortPresent[20] = 1;
        open(15000, 1);
        // COM20 lies above the ports with their own buttons, so the high-port choice 1024 is
        // checked and its number appears in field 1405.
        QVERIFY(child<QRadioButton>(m_dialog.get(), 1024)->isChecked());
        QCOMPARE(child<QLineEdit>(m_dialog.get(), 1405)->text(), QStringLiteral("20"));
        QVERIFY(child<QLineEdit>(m_dialog.get(), 1405)->isEnabled());

        // COM25 has no running board, so OK is refused and the current port stays 20.
        child<QLineEdit>(m_dialog.get(), 1405)->setText(QStringLiteral("25"));
        clickOk();
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"COM-Port not existing"});
        QCOMPARE(g_CurrentPort, 20);

        // Putting back a port that exists lets the same dialog accept.
        child<QLineEdit>(m_dialog.get(), 1405)->setText(QStringLiteral("20"));
        clickOk();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QCOMPARE(g_CurrentPort, 20);
        high.stop();
    }

    void addressingBoxEnablesItsFields()
    {
        open(15000, 1);
        auto* box = child<QCheckBox>(m_dialog.get(), 1403);
        // With the addressing box unticked, the address field and box 1406 start disabled, and
        // each click toggles both.
        QVERIFY(!child<QLineEdit>(m_dialog.get(), 1404)->isEnabled());
        QVERIFY(!child<QCheckBox>(m_dialog.get(), 1406)->isEnabled());
        box->click();
        QVERIFY(child<QLineEdit>(m_dialog.get(), 1404)->isEnabled());
        QVERIFY(child<QCheckBox>(m_dialog.get(), 1406)->isEnabled());
        box->click();
        QVERIFY(!child<QLineEdit>(m_dialog.get(), 1404)->isEnabled());
        QVERIFY(!child<QCheckBox>(m_dialog.get(), 1406)->isEnabled());
    }

    void searchListsBothDevices()
    {
        // Set away from the 3000 typed below, so a value of 3.0 afterwards can only come from
        // Search applying the field.
        g_ReplyTimeout = 15.0;
        open(15000, 1);
        child<QLineEdit>(m_dialog.get(), 1073)->setText(QStringLiteral("3000"));
        QStringList lines;
        double timeoutDuringSearch = 0;
        int busyDuringSearch = -1;
        runSearch(
            [&](CDetectedDevicesDlg*) {
                // Read while the search runs: the search uses its own 1 s time-out and sets
                // g_Busy, and both are undone when it ends.
                timeoutDuringSearch = g_ReplyTimeout;
                busyDuringSearch = g_Busy;
            },
            [&](CDetectedDevicesDlg* detected) {
                auto* list = child<QListWidget>(detected, 1946);
                for (int i = 0; i < list->count(); ++i)
                    lines << list->item(i)->text();
            });
        // Each list line is the port name, a space, a tab, and the text the board reported.
        QCOMPARE(lines,
                 (QStringList{"COM3 \t05.05 - 16.04.2024 Outputtransport", "COM4 \tChip station 2.10"}));
        QCOMPARE(timeoutDuringSearch, 1.0);
        QCOMPARE(busyDuringSearch, 1);
        // The search's own time-out is gone; the field's value, applied by Search, stays.
        QCOMPARE(g_ReplyTimeout, 3.0);
        QCOMPARE(g_Busy, 0);
        QVERIFY(m_prompt->shown.empty());
        // The controller board was asked once, the card device after its silence to "FF".
        QCOMPARE(m_controller.requestTexts(), std::vector<std::string>{"FF"});
        // Besides "FF", the card device receives an empty request and then "69", in that order.
        QCOMPARE(m_cardDevice.requestTexts(), (std::vector<std::string>{"FF", "", "69"}));
        m_dialog->reject();
        QCOMPARE(g_ReplyTimeout, 3.0); // Search applied it even though the set-up is cancelled
    }

    void detectedDevicesCannotCloseDuringTheSearch()
    {
        // A slow reply keeps the search busy long enough to try.
        m_controller.setFault(SimBoard::Fault::Chunked);
        // The values pass straight to the simulated board and slow the controller's reply, so the
        // poll sees the request running.
        m_controller.setChunking(4, 60);
        open(15000, 1);
        bool tried = false, closedDuringSearch = true, okDuringSearch = true, okAfter = false;
        int listed = 0;
        runSearch(
            [&](CDetectedDevicesDlg* detected) {
                // during() is called on every poll while a request runs. Only the first call tries
                // to close the dialog, so exactly one refusal prompt is expected.
                if (tried) return;
                tried = true;
                // close() returns false when the dialog refuses to close. The refusal also shows
                // the "Wait until function is finished" prompt checked below.
                closedDuringSearch = detected->close();
                okDuringSearch = child<QPushButton>(detected, 1)->isEnabled();
            },
            [&](CDetectedDevicesDlg* detected) {
                // The slow reply still completes, so both devices are listed.
                listed = child<QListWidget>(detected, 1946)->count();
                okAfter = child<QPushButton>(detected, 1)->isEnabled();
            });
        QVERIFY(tried);
        QVERIFY(!closedDuringSearch);
        QVERIFY(!okDuringSearch);
        QVERIFY(okAfter);
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Wait until function is finished"});
        QCOMPARE(listed, 2);
    }

private:
    void open(unsigned timeoutMs, unsigned printDelayMs)
    {
        // The two arguments fill the time-out and print-delay fields, in milliseconds.
        m_dialog = std::make_unique<CPortSetupDlg>(timeoutMs, printDelayMs);
        m_dialog->show();
        // Waiting until the window is shown and exposed, so clicks and isVisible() act on a real
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void clickOk()
    {
        // Clearing first means that after the click, texts() holds only what this OK produced.
        m_prompt->shown.clear();
        child<QPushButton>(m_dialog.get(), 1)->click();
    }
    // Presses Search; during() sees the detection dialog while its search runs (from the
    // search's own event passes), after() once it is done, before it is closed.
    void runSearch(const std::function<void(CDetectedDevicesDlg*)>& during,
                   const std::function<void(CDetectedDevicesDlg*)>& after)
    {
        // The timers fire from the event loops that run while the click on Search is still inside
        // the modal detection dialog.
        bool done = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* detected = qobject_cast<CDetectedDevicesDlg*>(QApplication::activeModalWidget());
            // done stops further polls after after() has run, even though the dialog may still be
            // modal for a moment.
            if (!detected || done) return;
            if (detected->requestRunning()) {
                during(detected);
            } else if (detected->searchDone()) {
                done = true;
                after(detected);
                // The accept is queued, so the dialog closes from the event loop after this slot
                // has returned.
                QTimer::singleShot(0, detected, &QDialog::accept);
            }
        });
        poll.start(5);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [] {
            // After 20 s, any modal window is closed so a hung search cannot block the run. done
            // is then false and the check after the click fails.
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        giveUp.start(20000);
        // Button 1945 is Search. The click returns only once the detection dialog has closed.
        child<QPushButton>(m_dialog.get(), 1945)->click();
        QVERIFY(done);
    }

    TempPortsFolder m_folder;
    SimBoard m_controller;
    SimBoard m_cardDevice;
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<CPortSetupDlg> m_dialog;
};

QTEST_MAIN(PortSetupTest)
#include "portsetup_test.moc"
