#include "framing.h"
#include "guitest.h"
#include "qtseams.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <cstring>
#include <thread>

// The program's waits against a simulated board: while a reply is outstanding the
// window's events run, and the reply ends the wait as soon as it arrives. The reply's
// deadline is far away (10 s), so a wait that slept through an event or a reply until
// its deadline shows as a read that failed or took half of it.
class WaitsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { InstallQtSeams(); }
    void cleanup()
    {
        setPrompt(nullptr);
        setStatusLine(nullptr);
        setEventPump(nullptr);
        setPortWait(nullptr);
    }

    // The board answers only when the window has run an event posted after the request
    // reached it: the read can only succeed if that event ran while it waited.
    void postedEventRunsWhileTheReplyIsOutstanding()
    {
        QObject receiver;
        SimulatedLine line;
        QVERIFY(line.openMainPort());
        g_ReplyTimeout = 10.0;
        bool reading = false;
        bool ranWhileReading = false;
        line.board.on("FF", [&](const SimRequest&) -> SimBoard::Reply {
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    ranWhileReading = reading;
                    line.board.send(SimBoard::nulReply(kRelease));
                },
                Qt::QueuedConnection);
            return std::nullopt;
        });
        QVERIFY(sendIdentify());
        QElapsedTimer timer;
        timer.start();
        reading = true;
        const bool read = readIdentity();
        reading = false;
        QVERIFY(read);
        QVERIFY(ranWhileReading);
        QVERIFY2(timer.elapsed() < kHalfTheDeadlineMs, "the event waited for the reply's deadline");
    }

    // Nothing but the reply wakes this wait: it must end when the bytes come, not at the
    // deadline.
    void replyArrivingDuringTheWaitEndsIt()
    {
        SimulatedLine line;
        QVERIFY(line.openMainPort());
        g_ReplyTimeout = 10.0;
        answerLate(line.board);
        QVERIFY(sendIdentify());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(readIdentity());
        QVERIFY2(timer.elapsed() < kHalfTheDeadlineMs, "the reply waited for the deadline");
    }

    // A message box that a handler opens inside a wait stays up until it is answered,
    // even when the reply comes meanwhile; the read then takes the reply.
    void messageBoxInsideTheWaitStaysUntilAnswered()
    {
        QObject receiver;
        SimulatedLine line;
        QVERIFY(line.openMainPort());
        g_ReplyTimeout = 10.0;
        line.board.on("FF", [&](const SimRequest&) -> SimBoard::Reply {
            QMetaObject::invokeMethod(
                &receiver, [] { ShowMessage("Wait until function is finished", MsgIcon::Exclamation); },
                Qt::QueuedConnection);
            return std::nullopt;
        });
        bool replyQueued = false;
        bool stayedUp = false;
        WhenModal([&](QWidget* w) {
            line.board.send(SimBoard::nulReply(kRelease));
            replyQueued = WaitUntil([] {
                SerialPort::QueueState state;
                return g_ComHandle->queueState(state) && state.inQueue > 0;
            });
            QTest::qWait(50);
            stayedUp = w->isVisible();
            if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::Ok)->click();
        });
        QVERIFY(sendIdentify());
        QVERIFY(readIdentity());
        QVERIFY(replyQueued);
        QVERIFY(stayedUp);
    }

    // The sniffer's threads read through the same functions: a wait off the window's
    // thread runs none of the window's events and uses no Qt machinery there (which
    // would warn), and still ends with the reply.
    void waitOffTheWindowThreadRunsNoEvents()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QObject receiver;
        SimulatedLine line;
        QVERIFY(line.openMainPort());
        g_ReplyTimeout = 10.0;
        answerLate(line.board);
        QVERIFY(sendIdentify());
        bool ran = false;
        QMetaObject::invokeMethod(
            &receiver, [&] { ran = true; }, Qt::QueuedConnection);
        bool read = false;
        bool ranDuringRead = true;
        std::thread reader([&] {
            read = readIdentity();
            ranDuringRead = ran;
        });
        reader.join();
        QVERIFY(read);
        QVERIFY(!ranDuringRead);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

private:
    static constexpr const char* kRelease = "FF04.10 - 12.03.2019 Inputmodul";
    static constexpr qint64 kHalfTheDeadlineMs = 5000;

    // The board answers the identify request 100 ms after it came: long enough for the
    // read to be asleep when the reply arrives.
    static void answerLate(SimBoard& board)
    {
        board.on("FF", [](const SimRequest&) -> SimBoard::Reply {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return SimBoard::nulReply(kRelease);
        });
    }
    static bool sendIdentify()
    {
        const auto bytes = FrameRequest("FF", FRAMING_NUL);
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        return WriteCommand(g_ComHandle, bytes.data(), &length);
    }
    // The identity read into a buffer of its own, so a read off the window's thread
    // shares nothing with it.
    static bool readIdentity()
    {
        uint8_t buffer[64] = {};
        uint32_t count = 0;
        return ReadReply(g_ComHandle, READ_TO_NUL, buffer, &count) &&
               std::strcmp(reinterpret_cast<const char*>(buffer), kRelease) == 0;
    }
};

QTEST_MAIN(WaitsTest)
#include "waits_guitest.moc"
