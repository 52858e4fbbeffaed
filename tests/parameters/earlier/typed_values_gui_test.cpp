// The editors whose Sets take only their own register's fields (input modules, card
// channel, longitudinal transport, card-mailing machine) against their simulated boards:
// what the technician typed or chose in another row and has not sent yet stays on the
// dialog through a Set or a measurement, and that row's own Set later sends it.
#include "cardchannelboard.h"
#include "earlierguitesting.h"
#include "gen3guitesting.h"
#include "global.h"
#include "lanvikcc.h"
#include "lanviklong.h"
#include "ombrel.h"

#include <QTest>

#include <memory>

namespace {

using namespace gen3testing;
using earliertesting::checked;
using earliertesting::clickAndWait;
using earliertesting::edit;
using earliertesting::EditorLine;

// Chooses which simulated board the test builds: Parameter gets a ParameterBoard switched to
// earlier mode, and the other two get a CardChannelBoard for the machine named.
enum class Board { Parameter, CardChannel, CardMailing };

// An edit typed into, or a check box or radio button clicked (text empty); control 0:
// nothing.
struct Entry {
    // Id of the dialog control. With 0 the entry is not entered, and stillShown counts it as
    // shown, so a row can click only a measurement button.
    int control;
    QString text;
};

// Clicks the control when the text is empty and otherwise replaces the edit's whole text. So a
// typed entry names an edit, and a clicked one names a check box or radio button.
void enter(QWidget* dialog, const Entry& e)
{
    if (e.control == 0) return;
    if (e.text.isEmpty())
        click(dialog, e.control);
    else
        edit(dialog, e.control)->setText(e.text);
}

// A clicked entry must now be checked. A typed entry must show exactly the text typed, so a
// reformatted value such as "0300" would count as lost.
bool stillShown(QWidget* dialog, const Entry& e)
{
    if (e.control == 0) return true;
    return e.text.isEmpty() ? checked(dialog, e.control) : textOf(dialog, e.control) == e.text;
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry Board and Entry values.
Q_DECLARE_METATYPE(Board)
Q_DECLARE_METATYPE(Entry)

class TypedValuesGuiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { earliertesting::InstallEditors(); }

    void anotherRowKeepsWhatWasTyped_data()
    {
        // first and firstButton are entered and clicked first; other is entered before either
        // click, and otherSet is clicked last. sent is the exact byte stream the board must record
        // after its records are cleared.
        QTest::addColumn<QString>("release");
        QTest::addColumn<Board>("board");
        QTest::addColumn<Entry>("first");
        QTest::addColumn<int>("firstButton");
        QTest::addColumn<Entry>("other");
        QTest::addColumn<int>("otherSet");
        QTest::addColumn<QByteArray>("sent");

        using namespace earliertesting;
        const auto folder = QStringLiteral("03.10 - 12.03.2014 Folder 5");
        // Each decimal Set is the register name, five zero-padded digits and a NUL, so 300 becomes
        // "E000300\0". Two Sets give 8 + 8 = 16 bytes.
        QTest::newRow("input module, two rows")
            << folder << Board::Parameter << Entry{EditOf(0xE0), "300"} << SetOf(0xE0)
            << Entry{EditOf(0xE1), "222"} << SetOf(0xE1) << QByteArray("E000300\0E100222\0", 16);
        // Flags 1, 3, 10 and 14 as the board holds them, flag 4 clicked.
        QTest::newRow("input module, a flag")
            << folder << Board::Parameter << Entry{EditOf(0xE0), "300"} << SetOf(0xE0)
            << Entry{Global::Flag(4), ""} << Global::kSetFlags << QByteArray("E000300\0E2\x8D\xA2\0", 13);

        using LanvikCC::kWords;
        const auto channel = QStringLiteral("03.38 - 02.02.2012 Lanvik-line 5");
        // Card-channel words go out as raw big-endian pairs: 300 = 0x012C and 222 = 0x00DE, each
        // after its two-letter name and before a NUL, giving 5 + 5 = 10 bytes.
        QTest::newRow("card channel, two words")
            << channel << Board::CardChannel << Entry{kWords[0].edit, "300"} << kWords[0].set
            << Entry{kWords[1].edit, "222"} << kWords[1].set << QByteArray("E0\x01\x2C\0EF\x00\xDE\0", 10);
        // No entry is typed for the first step, so the measurement's own commands lead the stream,
        // followed by the second word's Set.
        QTest::newRow("card channel, a measurement")
            << channel << Board::CardChannel << Entry{0, ""} << LanvikCC::kScanFoil
            << Entry{kWords[1].edit, "222"} << kWords[1].set << QByteArray("E90\0FB\0EF\x00\xDE\0", 12);
        // The board's sheet length is the second button; the third is clicked.
        QTest::newRow("card channel, a choice")
            << channel << Board::CardChannel << Entry{kWords[0].edit, "300"} << kWords[0].set
            << Entry{LanvikCC::kRadios[1].buttons[2], ""} << LanvikCC::kRadios[1].set
            << QByteArray("E0\x01\x2C\0F62\0", 9);

        using LanvikLong::kValues;
        // The longitudinal transport uses the same decimal layout as the input module, so its
        // expected bytes match that module's first row.
        QTest::newRow("longitudinal transport")
            << QStringLiteral("03.10 - 27.03.2013 Longitudinaltransport") << Board::Parameter
            << Entry{kValues[0].edit, "300"} << kValues[0].set << Entry{kValues[1].edit, "222"}
            << kValues[1].set << QByteArray("E000300\0E100222\0", 16);

        QTest::newRow("card-mailing machine")
            << QStringLiteral("03.20 - 02.02.2015 Ombrel") << Board::CardMailing
            << Entry{Ombrel::kValues[0].edit, "300"} << Ombrel::kValues[0].set
            << Entry{Ombrel::kValues[1].edit, "222"} << Ombrel::kValues[1].set
            << QByteArray("E000300\0E100222\0", 16);
        // Here the measurement's commands "F01\0" and "FB\0" (7 bytes) come before the 8-byte
        // decimal Set, giving 15 bytes.
        QTest::newRow("card-mailing machine, a measurement")
            << QStringLiteral("03.20 - 02.02.2015 Ombrel") << Board::CardMailing << Entry{0, ""}
            << Ombrel::kScanLabel << Entry{Ombrel::kValues[1].edit, "222"} << Ombrel::kValues[1].set
            << QByteArray("F01\0FB\0E100222\0", 15);
    }

    // Type into two rows, Set the first (or measure): the second still shows what was
    // typed, and its own Set sends that.
    void anotherRowKeepsWhatWasTyped()
    {
        QFETCH(QString, release);
        QFETCH(Board, board);
        QFETCH(Entry, first);
        QFETCH(int, firstButton);
        QFETCH(Entry, other);
        QFETCH(int, otherSet);
        QFETCH(QByteArray, sent);

        EditorLine line(release.toStdString());
        // Both are declared outside the branch so that whichever one is built lives until the test
        // ends; only one is ever created.
        std::unique_ptr<ParameterBoard> registers;
        std::unique_ptr<CardChannelBoard> machine;
        if (board == Board::Parameter) {
            registers = std::make_unique<ParameterBoard>(line.board);
            registers->setEarlier(true);
        } else {
            machine = std::make_unique<CardChannelBoard>(
                line.board, board == Board::CardChannel ? CardChannelBoard::Machine::CardChannel
                                                        : CardChannelBoard::Machine::CardMailing);
        }
        QVERIFY(line.openMainPort());
        g_Busy = 1;
        // Checks are collected rather than asserted, so that a failed check still reaches
        // dialog->accept() and the run can finish.
        const EditorRun run = RunParameterCommand([&](ParameterEditorDialog* dialog, Checks& checks) {
            // Guards against a trivial pass: if the dialog had loaded the same value, every later
            // "still shown" check would hold without anything being kept.
            checks.expect(!stillShown(dialog, other), "the other row shows the new value before it is typed");
            // Clearing here drops whatever the dialog exchanged while opening, so that received()
            // holds only the bytes from the two clicks.
            line.board.clearRecords();
            // Both rows are filled before any click; that is the situation under test, where the
            // first Set or measurement must not reload the second row.
            enter(dialog, first);
            enter(dialog, other);
            checks.expect(clickAndWait(line.board, dialog, firstButton),
                          "the first Set or measurement not received");
            checks.expect(stillShown(dialog, first), "the first row does not show what it sent");
            checks.expect(stillShown(dialog, other), "the other row lost what was typed");
            // The other row's Set must then send the typed value, which the final comparison with
            // sent proves byte for byte.
            checks.expect(clickAndWait(line.board, dialog, otherSet), "the other row's Set not received");
            checks.expect(stillShown(dialog, first) && stillShown(dialog, other), "a row lost its value");
            dialog->accept();
        });
        QVERIFY(run.ran);
        QVERIFY2(run.checks.ok(), qPrintable(run.checks.report()));
        QCOMPARE(received(line.board), sent);
        // No prompt may appear at any point of the run, including on open and on accept.
        QVERIFY(line.prompt.shown.empty());
    }

    // Runs after every data row, so each row starts from shared state that has been reset.
    void cleanup() { ResetSharedState(); }
};

QTEST_MAIN(TypedValuesGuiTest)
#include "typed_values_gui_test.moc"
