// The scanner test without its window, on the fake port and clock: the 3-second wait,
// the answer read to its CR, and what is never shown as a barcode.
#include "fakeport.h"
#include "fm204test.h"
#include "globals.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const std::string kTrigger("\x16T\r");
const std::string kUntrigger("\x16U\r");

class Fm204Test_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        freshPort();
        test.showText = [this](const std::string& t) { shown.push_back(t); };
    }
    void TearDown() override { ResetSharedState(); }
    // The scanner answers each trigger with the chunks of `answer`, each at its time after
    // the trigger.
    void freshPort()
    {
        port = std::make_shared<FakePort>(clock.clock);
        g_ComHandle = port;
        port->onWrite = [this](const std::vector<uint8_t>& w) {
            if (std::string(w.begin(), w.end()) != kTrigger) return;
            for (const auto& [bytes, at] : answer)
                port->deliver(bytes, at);
        };
    }
    std::vector<std::string> writes() const
    {
        std::vector<std::string> r;
        for (const auto& w : port->writes)
            r.emplace_back(w.begin(), w.end());
        return r;
    }

    ScopedFakeClock clock;
    std::shared_ptr<FakePort> port;
    std::vector<std::pair<std::string, int64_t>> answer; // chunks and their delays
    std::vector<std::string> shown;
    RecordingPrompt prompt;
    Fm204Test test;
};

TEST_F(Fm204Test_, StartsWithItsPrompt)
{
    EXPECT_EQ(test.text(), "Press <Start> for scanning");
}

TEST_F(Fm204Test_, Scans)
{
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, int64_t>> answer;
        std::string text;
        bool untriggered;
    };
    const std::string longest(254, 'A');
    const Row rows[] = {
        {"barcode", {{"ABC123\r", 200}}, "ABC123", false},
        {"just before the end of the wait", {{"ABC123\r", 2990}}, "ABC123", false},
        // Once begun, the answer is read however long it takes, within the reply time-out
        // between its bytes.
        {"slow answer", {{"ABC", 2900}, {"12", 3800}, {"3\r", 4700}}, "ABC123", false},
        {"empty barcode", {{"\r", 100}}, "", false},
        {"longest", {{longest + "\r", 100}}, longest, false},
        {"silent", {}, "cannot read barcode", true},
        {"too late", {{"ABC123\r", 3100}}, "cannot read barcode", true},
        // Cut short: the time-out mark is never shown.
        {"no CR", {{"ABC1", 100}}, "cannot read barcode", false},
        {"too long", {{std::string(300, 'A') + "\r", 100}}, "cannot read barcode", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshPort();
        shown.clear();
        answer = r.answer;
        test.start();
        EXPECT_EQ(test.text(), r.text);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "read barcode");
        EXPECT_EQ(shown.back(), r.text);
        std::vector<std::string> expected{kTrigger};
        if (r.untriggered) expected.push_back(kUntrigger);
        EXPECT_EQ(writes(), expected);
        EXPECT_TRUE(prompt.shown.empty());
        // Nothing of a spoilt answer is left to begin the next one.
        EXPECT_EQ(port->pendingInput(), 0u);
    }
}

// What the scanner sent before Start (the rest of a noise it kept sending after a spoilt
// answer, a barcode read by its own button) answers nothing: the barcode shown is the one
// that answers the trigger.
TEST_F(Fm204Test_, BytesFromBeforeTheTriggerAreNoPartOfTheAnswer)
{
    struct Row {
        const char* name;
        std::string before;
    };
    const Row rows[] = {
        {"noise after a spoilt answer", std::string(64, 'X')},
        {"a barcode nobody asked for", "OLD1\r"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        freshPort();
        shown.clear();
        answer = {{"ABC123\r", 200}};
        port->deliver(r.before);
        test.start();
        EXPECT_EQ(test.text(), "ABC123");
        EXPECT_EQ(writes(), std::vector<std::string>{kTrigger});
        EXPECT_TRUE(prompt.shown.empty());
    }
}

TEST_F(Fm204Test_, TheWaitEndsThreeSecondsAfterTheTrigger)
{
    int64_t triggeredAt = -1, untriggeredAt = -1;
    port->onWrite = [&](const std::vector<uint8_t>& w) {
        const std::string text(w.begin(), w.end());
        (text == kTrigger ? triggeredAt : untriggeredAt) = clock.clock.nowMs();
    };
    test.start();
    EXPECT_GE(untriggeredAt - triggeredAt, kScanWaitMs);
    EXPECT_LT(untriggeredAt - triggeredAt, kScanWaitMs + 10);
}

TEST_F(Fm204Test_, AVanishedLineShowsNoBarcode)
{
    answer = {{"ABC123\r", 200}};
    port->failQueueStateAfter = 2;
    test.start();
    EXPECT_EQ(test.text(), "cannot read barcode");
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot read from COM"});
    // Said once: the next scan fails quietly.
    test.start();
    EXPECT_EQ(test.text(), "cannot read barcode");
    EXPECT_EQ(prompt.shown.size(), 1u);
}

} // namespace
