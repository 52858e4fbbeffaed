// The server emulation without its window: request frames as they arrive, the identifiers
// in table order and their wrap, the answers, and what ends the loop.
#include "fakeport.h"
#include "globals.h"
#include "recordingprinter.h"
#include "recordingprompt.h"
#include "serveremulation.h"
#include "serverframes.h"
#include "serveridentifiers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::string kEtx(1, '\x03');

std::string frame(const std::string& data)
{
    return "H1H2" + data + "P" + kEtx;
}

std::string answerFor(int index)
{
    return "\x02" + ServerIdentifier(index) + "\r\n";
}

// What the reader makes of a byte stream: "F:<payload>" for a frame, "BAD" for a bad one.
std::vector<std::string> readFrames(const std::string& stream, size_t* mostHeld = nullptr)
{
    ServerFrameReader reader;
    std::vector<std::string> events;
    for (char c : stream) {
        switch (reader.take(static_cast<uint8_t>(c))) {
        case ServerFrameReader::Event::Frame:
            events.push_back("F:" + reader.payload());
            break;
        case ServerFrameReader::Event::BadFrame:
            events.push_back("BAD");
            break;
        case ServerFrameReader::Event::None:
            break;
        }
        if (mostHeld) *mostHeld = std::max(*mostHeld, reader.held());
    }
    return events;
}

TEST(ServerFrames, ReaderCutsRequestsAndRefusesThoseOutsideTheirForm)
{
    const std::string payload253(253, 'd');
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> events;
    } cases[] = {
        {"header, data, end byte", "H1H2ABC!" + kEtx, {"F:ABC"}},
        {"six bytes: no data", "HHHHx" + kEtx, {"F:"}},
        {"five bytes", "HHHH" + kEtx, {"BAD"}},
        {"ETX alone", kEtx, {"BAD"}},
        {"a zero byte", frame(std::string("A\0B", 3)), {"BAD"}},
        {"259 bytes: the longest", frame(payload253), {"F:" + payload253}},
        // Refused as soon as it cannot fit; the rest up to its ETX is not a request of its own.
        {"260 bytes", frame(payload253 + "e") + frame("NEXT"), {"BAD", "F:NEXT"}},
        {"1000 bytes without ETX", std::string(1000, 'X') + kEtx + frame("NEXT"), {"BAD", "F:NEXT"}},
        {"back to back", frame("ONE") + frame("") + frame("TWO"), {"F:ONE", "F:", "F:TWO"}},
        {"bytes above 0x7F kept", frame("\xE4\xF6\xFC"), {"F:\xE4\xF6\xFC"}},
    };
    for (const Case& c : cases) {
        size_t held = 0;
        EXPECT_EQ(readFrames(c.stream, &held), c.events) << c.name;
        EXPECT_LT(held, kServerFrameMax) << c.name;
    }
}

TEST(ServerFrames, AnswerAndTable)
{
    const std::vector<uint8_t> answer = ServerAnswerFrame("12345678");
    EXPECT_EQ(std::string(answer.begin(), answer.end()), "\x02"
                                                         "12345678\r\n");
    EXPECT_EQ(answer.size(), kServerAnswerBytes);

    // Every identifier is eight decimal digits in its padded slot, and no two are alike.
    std::set<std::string> seen;
    for (int i = 0; i < kServerIdCount; ++i) {
        const std::string id = ServerIdentifier(i);
        ASSERT_EQ(id.size(), kServerIdDigits) << i;
        for (char c : id)
            EXPECT_TRUE(c >= '0' && c <= '9') << i;
        EXPECT_EQ(g_ServerIdTable[i][8], 0);
        EXPECT_EQ(g_ServerIdTable[i][9], 0);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), size_t(kServerIdCount));
    EXPECT_EQ(NextServerIdIndex(0), 1);
    EXPECT_EQ(NextServerIdIndex(kServerIdCount - 1), 0);
}

// The main line as the main frame opened it, a recording sheet printer, and a window
// event pump that the test uses to end the loop.
class ServerEmulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 2.0;
        port = std::make_shared<FakePort>(clock.clock);
        g_ComHandle = port;
        g_ServerRunning = 0;
        g_ServerStop = 0;
    }
    void TearDown() override
    {
        setEventPump(nullptr);
        g_ServerRunning = 0;
        g_ServerStop = 0;
        ResetSharedState();
    }
    // Ends the loop once the line has taken n answers (or after a long while).
    void stopAfterAnswers(size_t n)
    {
        setEventPump([this, n] {
            if (port->writes.size() >= n || clock.clock.nowMs() > 600000) g_ServerStop = 1;
        });
    }
    std::vector<std::string> answers() const
    {
        std::vector<std::string> out;
        for (const auto& w : port->writes)
            out.emplace_back(w.begin(), w.end());
        return out;
    }
    std::vector<ServerSheetPage> printed() const
    {
        std::vector<ServerSheetPage> pages;
        for (const auto& job : printers.sink.printed)
            pages.push_back(std::get<ServerSheetPage>(job));
        return pages;
    }

    ScopedFakeClock clock;
    std::shared_ptr<FakePort> port;
    RecordingPrinterSetUp printers;
    RecordingPrompt prompt;
    ServerEmulation server;
};

TEST_F(ServerEmulationTest, EachRequestGetsTheNextIdentifierAfterItsSheetAndTheTableWraps)
{
    // 177 requests: the 176th gets the last identifier, the 177th the first again.
    std::string stream;
    for (int i = 0; i < kServerIdCount + 1; ++i)
        stream += frame("R" + std::to_string(i));
    port->deliver(stream);
    stopAfterAnswers(kServerIdCount + 1);
    int runningSeen = -1;
    EXPECT_EQ(server.run([&] { runningSeen = g_ServerRunning; }), ServerEmulation::End::Stopped);

    EXPECT_EQ(runningSeen, 1);
    const auto a = answers();
    ASSERT_EQ(a.size(), size_t(kServerIdCount + 1));
    EXPECT_EQ(a[0], answerFor(0));
    EXPECT_EQ(a[kServerIdCount - 1], answerFor(kServerIdCount - 1));
    EXPECT_EQ(a[kServerIdCount], answerFor(0));
    const auto pages = printed();
    ASSERT_EQ(pages.size(), a.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].identifier, ServerIdentifier(static_cast<int>(i % kServerIdCount)));
        EXPECT_EQ(pages[i].receivedData, "R" + std::to_string(i));
    }
    EXPECT_EQ(server.nextIndex(), 1);
    EXPECT_TRUE(prompt.shown.empty());
    // One sheet printer for the run, set up for the server's page, released at its end.
    ASSERT_EQ(printers.sheetSetUps.size(), 1u);
    EXPECT_EQ(printers.sheetSetUps[0].fonts, kServerSheetFonts);
    EXPECT_EQ(printers.sheetSetUps[0].documentName, "Tavo Sheet");
    EXPECT_FALSE(printers.sheetSetUps[0].duplex);
    EXPECT_EQ(printers.sinksOpen, 0);
    EXPECT_EQ(g_ServerRunning, 0);
    EXPECT_EQ(g_ServerStop, 0);

    // A new Start begins with the first identifier again.
    port->writes.clear();
    port->deliver(frame("AGAIN"));
    stopAfterAnswers(1);
    EXPECT_EQ(server.run(), ServerEmulation::End::Stopped);
    EXPECT_EQ(answers(), std::vector<std::string>{answerFor(0)});
}

TEST_F(ServerEmulationTest, RefusedSheetOrBadFrameIsAnsweredWithNakAndKeepsTheIdentifier)
{
    // The second sheet is refused by the printer; bad frames come between the good ones.
    printers.sink.refuse = {1};
    port->deliver(frame("A") + frame("B") + "HHH" + kEtx + frame(std::string("Z\0", 2)) + frame("C") +
                  std::string(300, 'L') + kEtx + frame("D"));
    stopAfterAnswers(7);
    EXPECT_EQ(server.run(), ServerEmulation::End::Stopped);

    const std::string nak = "\x15";
    EXPECT_EQ(answers(),
              (std::vector<std::string>{answerFor(0), nak, nak, nak, answerFor(1), nak, answerFor(2)}));
    ASSERT_EQ(printers.sink.offered.size(), 4u); // bad frames print nothing
    EXPECT_EQ(std::get<ServerSheetPage>(printers.sink.offered[1]),
              (ServerSheetPage{ServerIdentifier(1), "B"}));
    const auto pages = printed();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1], (ServerSheetPage{ServerIdentifier(1), "C"}));
    EXPECT_EQ(pages[2], (ServerSheetPage{ServerIdentifier(2), "D"}));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ServerEmulationTest, WithoutSheetPrinterNothingStarts)
{
    printers.sheetAnswer = RecordingPrinterSetUp::Answer::CannotOpen;
    port->deliver(frame("A"));
    bool running = false;
    EXPECT_EQ(server.run([&] { running = true; }), ServerEmulation::End::NoPrinter);
    EXPECT_FALSE(running);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot open printer port"});
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(port->queueStateCalls, 0); // the line was not looked at
    EXPECT_EQ(g_ServerRunning, 0);
}

TEST_F(ServerEmulationTest, SecondStartWhileRunningIsIgnored)
{
    port->deliver(frame("A"));
    ServerEmulation::End nested = ServerEmulation::End::Stopped;
    bool triedNested = false;
    setEventPump([&] {
        if (!triedNested) {
            triedNested = true;
            nested = ServerEmulation().run();
        }
        if (!port->writes.empty()) g_ServerStop = 1;
    });
    EXPECT_EQ(server.run(), ServerEmulation::End::Stopped);
    EXPECT_EQ(nested, ServerEmulation::End::Ignored);
    EXPECT_EQ(printers.sheetSetUps.size(), 1u);
    EXPECT_EQ(answers(), std::vector<std::string>{answerFor(0)});
}

TEST_F(ServerEmulationTest, SilenceBetweenRequestsIsNoFailure)
{
    // Nothing comes for many reply time-outs; the loop waits on the line (the clock moves
    // only in its sleeps) until it is stopped.
    setEventPump([this] {
        if (clock.clock.nowMs() > 60000) g_ServerStop = 1;
    });
    EXPECT_EQ(server.run(), ServerEmulation::End::Stopped);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(port->writes.empty());
}

TEST_F(ServerEmulationTest, FailuresEndTheLoopWithTheirMessage)
{
    struct Case {
        const char* name;
        std::function<void(FakePort&)> fault;
        ServerEmulation::End end;
        std::vector<std::string> messages;
        size_t sheets;
    } cases[] = {
        // A request that stops coming: the reply time-out after its last byte.
        {"request cut off",
         [](FakePort& p) { p.deliver(std::string("H1H2AB")); },
         ServerEmulation::End::ReadFailed,
         {"Cannot Read data COM "},
         0},
        {"port state lost",
         [](FakePort& p) { p.failQueueStateAfter = 3; },
         ServerEmulation::End::PortFailed,
         {"Cannot retrieve COM-Porperties !"},
         0},
        // The sheet went to the printer; the answer did not go out.
        {"answer not written",
         [](FakePort& p) {
             p.failWrite = true;
             p.deliver(frame("A"));
         },
         ServerEmulation::End::WriteFailed,
         {"Cannot write to COM"},
         1},
    };
    for (const Case& c : cases) {
        SetUp();
        prompt.shown.clear();
        printers.sink.printed.clear();
        const int64_t start = clock.clock.nowMs();
        c.fault(*port);
        setEventPump([this] {
            if (clock.clock.nowMs() > 600000) g_ServerStop = 1;
        });
        EXPECT_EQ(server.run(), c.end) << c.name;
        EXPECT_EQ(prompt.texts(), c.messages) << c.name;
        EXPECT_EQ(printed().size(), c.sheets) << c.name;
        EXPECT_EQ(g_ServerRunning, 0) << c.name;
        EXPECT_EQ(printers.sinksOpen, 0) << c.name;
        if (c.end == ServerEmulation::End::ReadFailed) {
            EXPECT_GE(clock.clock.nowMs() - start, 2000) << c.name;
            EXPECT_LE(clock.clock.nowMs() - start, 2100) << c.name;
            EXPECT_TRUE(port->writes.empty()) << c.name;
        }
    }
    ASSERT_FALSE(prompt.shown.empty());
}

} // namespace
