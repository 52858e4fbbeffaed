// The card-mailing machines' single commands without their window, on the fake port: the
// bytes of every button, the offsets and their exchange, the scanner set-up, the barcode
// read and init.
#include "fakeport.h"
#include "globals.h"
#include "ombrelcommands.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Installs a fake port as the shared port handle. Each write is answered with answer, when set,
// delivered after 20 on the fake clock. Every showValues call records the barcode text at that
// moment.
class OmbrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        port = std::make_shared<FakePort>(clock.clock);
        g_ComHandle = port;
        port->onWrite = [this](const std::vector<uint8_t>& w) {
            if (answer) port->deliver(*answer, 20);
            (void)w;
        };
        commands.showValues = [this] { shownWhileRunning.push_back(commands.values.barcode); };
    }
    void TearDown() override { ResetSharedState(); }
    // Each recorded write as a string, one entry per write call.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> r;
        for (const auto& w : port->writes)
            r.emplace_back(w.begin(), w.end());
        return r;
    }
    // Clears the writes, the port's pending input, the messages and the recorded displays between
    // rows, keeping answer as it is.
    void restart()
    {
        port->writes.clear();
        port->purge();
        prompt.shown.clear();
        shownWhileRunning.clear();
    }

    ScopedFakeClock clock;
    std::shared_ptr<FakePort> port;
    std::optional<std::string> answer; // what the machine answers each request
    RecordingPrompt prompt;
    OmbrelCommands commands;
    std::vector<std::string> shownWhileRunning;
};

TEST_F(OmbrelTest, PlainButtonsWriteTheirRequestAndReadNothing)
{
    const std::pair<int, std::string> expected[] = {
        {1930, "24\r\n"},      {1906, "1C0\r\n"},     {1908, "1C1\r\n"}, {1907, "1C2\r\n"},
        {1909, "1C3\r\n"},     {1910, "1B0\r\n"},     {1911, "1B2\r\n"}, {1919, "1B11000\r\n"},
        {1918, "1B12000\r\n"}, {1920, "1B14000\r\n"},
    };
    // The table must list every plain command, so none goes untested.
    ASSERT_EQ(std::size(expected), std::size(kOmbrelPlainCommands));
    // Each write is answered, but plain commands read nothing, and g_Busy is back to 0 after each
    // one.
    answer = "00\r\n"; // an answer nobody asked for stays unread
    for (const auto& [id, bytes] : expected) {
        restart();
        const OmbrelButton* button = nullptr;
        for (const OmbrelButton& b : kOmbrelPlainCommands)
            if (b.id == id) button = &b;
        ASSERT_TRUE(button) << id;
        commands.plainCommand(*button);
        EXPECT_EQ(writes(), std::vector<std::string>{bytes}) << id;
        EXPECT_EQ(g_Busy, 0);
    }
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(OmbrelTest, OffsetsGoOutAsFiveDigits)
{
    // Offset 0 is sent at its starting value 246, before the values are changed.
    commands.setOffset(0);
    commands.values.offsets = {0, 99999, 7, 6};
    commands.setOffset(1);
    commands.setOffset(2);
    commands.setOffset(3);
    // Each request is a three-character prefix, five digits padded with zeros, and CRLF: ten bytes
    // in all, so 7 goes out as "00007". The fourth offset uses the prefix "1D1".
    EXPECT_EQ(writes(),
              (std::vector<std::string>{"1E100246\r\n", "1E299999\r\n", "1E300007\r\n", "1D100006\r\n"}));
    for (const auto& w : writes())
        EXPECT_EQ(w.size(), 10u);
    // A value beyond five digits is never sent cut short.
    restart();
    // 100000 does not fit in five digits, so nothing is written and the range message is shown.
    // OffsetRequest likewise gives an empty string for the largest uint32.
    commands.values.offsets[0] = 100000;
    commands.setOffset(0);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Enter an integer between 0 and 99999."});
    EXPECT_EQ(OffsetRequest(kOmbrelOffsets[0], 4294967295u), "");
}

TEST(OmbrelValues, ARefusalKeepsTheRefusedValueAndThoseAfterIt)
{
    struct Row {
        std::array<std::string, 4> offsets;
        const char* message; // nullptr: taken
        std::array<uint32_t, 4> after;
    };
    // Offsets are taken in order until one is refused; that one and those after it keep their
    // starting values 246, 19, 122 and 6. Spaces and leading zeros are accepted, while an empty
    // text, letters or a minus sign ask for a positive integer. The barcode is taken either way,
    // but the symbology only when every offset passes.
    const Row rows[] = {
        {{"1", "2", "3", "4"}, nullptr, {1, 2, 3, 4}},
        {{" 12 ", "0", "99999", "00005"}, nullptr, {12, 0, 99999, 5}},
        {{"1", "", "3", "4"}, "Enter a positive integer.", {1, 19, 122, 6}},
        {{"1", "2", "x3", "4"}, "Enter a positive integer.", {1, 2, 122, 6}},
        {{"100000", "2", "3", "4"}, "Enter an integer between 0 and 99999.", {246, 19, 122, 6}},
        {{"1", "2", "3", "-4"}, "Enter a positive integer.", {1, 2, 3, 6}},
    };
    for (const Row& r : rows) {
        // A recorder per row, so each row's check covers only that row's message.
        RecordingPrompt prompt;
        OmbrelValues values;
        OmbrelControls controls;
        controls.barcode = "typed";
        controls.offsets = r.offsets;
        controls.symbology = 4;
        controls.bl1300 = true;
        EXPECT_EQ(TakeOmbrelValues(controls, values), r.message == nullptr);
        EXPECT_EQ(values.offsets, r.after);
        EXPECT_EQ(values.barcode, "typed");
        EXPECT_EQ(values.symbology, r.message ? 0 : 4);
        if (r.message)
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{r.message});
        else
            EXPECT_TRUE(prompt.shown.empty());
    }
}

TEST_F(OmbrelTest, ScannerSetUpSendsTheSymbologysCode)
{
    // The entry at position i is the code sent for symbology i, written as two digits: index 11,
    // "Code 39 Full ASCII", sends "1F19;00\r\n".
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 20, 22, 23};
    ASSERT_EQ(std::size(codes), std::size(kSymbologies));
    EXPECT_STREQ(kSymbologies[0].text, "Code128");
    EXPECT_STREQ(kSymbologies[11].text, "Code 39 Full ASCII");
    for (int i = 0; i < static_cast<int>(std::size(codes)); ++i) {
        restart();
        commands.values.symbology = i;
        const int64_t before = clock.clock.nowMs();
        commands.initScanner();
        char expected[16];
        std::snprintf(expected, sizeof expected, "1F%02d;00\r\n", codes[i]);
        EXPECT_EQ(writes(), std::vector<std::string>{expected});
        EXPECT_EQ(writes()[0].size(), 9u);
        // Each set-up advances the fake clock by at least 200, so initScanner does not return
        // straight after writing.
        EXPECT_GE(clock.clock.nowMs() - before, 200);
    }
    restart();
    // With no symbology selected, nothing is written.
    commands.values.symbology = -1; // nothing selected
    commands.initScanner();
    EXPECT_TRUE(writes().empty());
}

TEST_F(OmbrelTest, ReadBarcode)
{
    struct Row {
        const char* name;
        bool bl1300;
        std::optional<std::string> answer;
        std::string shown;
        std::vector<std::string> messages;
    };
    // No answer leaves an empty barcode and shows a message. Otherwise the barcode is either the
    // answer with its line end or "Cannot Read Barcode !". The CAN rows and answers cut short
    // before their line end are not read. Only the exact texts "NOI\n" and "ERROR\r" count as no
    // read, so "NOIX\n" and "ERRORS\r" are shown as barcodes.
    const Row rows[] = {
        {"silent", false, std::nullopt, "", {"barcodescanner not responding"}},
        {"CAN",
         false,
         std::string("\x18"
                     "ABC\r\n"),
         "Cannot Read Barcode !",
         {}},
        {"DS2KN barcode", false, std::string("ABC123\r\n"), "ABC123\r\n", {}},
        {"DS2KN no read", false, std::string("NOI\n"), "Cannot Read Barcode !", {}},
        {"DS2KN longer with I", false, std::string("NOIX\n"), "NOIX\n", {}},
        {"DS2KN cut short", false, std::string("ABC1"), "Cannot Read Barcode !", {}},
        {"BL1300 barcode", true, std::string("ABC123\r"), "ABC123\r", {}},
        {"BL1300 ERROR", true, std::string("ERROR\r"), "Cannot Read Barcode !", {}},
        {"BL1300 ERRORS", true, std::string("ERRORS\r"), "ERRORS\r", {}},
        {"BL1300 CAN", true, std::string("\x18"), "Cannot Read Barcode !", {}},
        {"BL1300 cut short", true, std::string("ABC"), "Cannot Read Barcode !", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        restart();
        answer = r.answer;
        commands.values.bl1300 = r.bl1300;
        commands.values.barcode = "old";
        commands.readBarcode();
        EXPECT_EQ(writes(), std::vector<std::string>{"21\r\n"});
        EXPECT_EQ(commands.values.barcode, r.shown);
        EXPECT_EQ(prompt.texts(), r.messages);
        // showValues runs once during the read, with the "Reading Barcode !" text, before the
        // result replaces it.
        EXPECT_EQ(shownWhileRunning, std::vector<std::string>{"Reading Barcode !"});
        EXPECT_EQ(g_Busy, 0);
    }
}

TEST_F(OmbrelTest, InitShowsTheMachinesStatus)
{
    struct Row {
        std::optional<std::string> answer;
        std::vector<std::string> messages;
        uint32_t code;
    };
    // The answer's status code lands in g_StatusCode, with a message when it is nonzero. No answer
    // gives 24 with a timeout message.
    const Row rows[] = {
        {std::string("00\r\n"), {}, 0},
        {std::string("29\r\n"), {"29 - No Cards"}, 29},
        {std::nullopt, {"24 - Timeout"}, 24},
    };
    for (const Row& r : rows) {
        restart();
        answer = r.answer;
        commands.init();
        EXPECT_EQ(writes(), std::vector<std::string>{"35\r\n"});
        ASSERT_EQ(prompt.shown.size(), r.messages.size());
        for (size_t i = 0; i < r.messages.size(); ++i)
            EXPECT_EQ(prompt.shown[i].text.rfind(r.messages[i].substr(0, 5), 0), 0u) << prompt.shown[i].text;
        EXPECT_EQ(g_StatusCode, r.code);
        EXPECT_EQ(g_Busy, 0);
    }
}

TEST_F(OmbrelTest, RequestsThatWaitAreRefusedWhileBusy)
{
    // While busy, each of these three requests writes nothing and shows the same wait message.
    g_Busy = 1;
    commands.init();
    commands.initScanner();
    commands.readBarcode();
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>(3, "Wait until function is finished"));
}

} // namespace
