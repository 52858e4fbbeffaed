// The card-labeling machine test without its window: the mechanic's request bytes and
// reply codes, and every action against a simulated encoder (COM1) and mechanic (COM2) on
// pseudo-terminals.
#include "globals.h"
#include "lanvikmachine.h"
#include "lanviktest.h"
#include "recordingprompt.h"
#include "simboard.h"

#include <gtest/gtest.h>


namespace {

// Looks a button up in kMechanicButtons by id. An id that no entry has throws std::out_of_range,
// so a wrong id in a table below fails the test instead of sending some other command.
const MechButton& buttonById(int id)
{
    for (const MechButton& b : kMechanicButtons)
        if (b.id == id) return b;
    throw std::out_of_range("no button");
}

// Narrows each int to uint8_t so an expected request can be written as a brace list of byte
// values.
std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    return std::vector<uint8_t>(list.begin(), list.end());
}

TEST(MechanicRequests, FourBytesEachWithZerosBehindTheCharacters)
{
    for (const MechButton& b : kMechanicButtons) {
        // Every button's request is checked. Its text is two characters for a SheetInit button and
        // three otherwise, that text stands at the front of the request, and every byte after it
        // up to the request's end is zero.
        const auto request = MechanicRequest(b);
        const std::string text(b.request);
        ASSERT_EQ(text.size(), b.kind == MechKind::SheetInit ? 2u : 3u) << b.caption;
        EXPECT_EQ(std::string(request.begin(), request.begin() + static_cast<long>(text.size())), text);
        for (size_t i = text.size(); i < request.size(); ++i)
            EXPECT_EQ(request[i], 0) << b.caption;
    }
    // For button 1216 the whole four-byte request is spelled out: its two request characters, then
    // two zero bytes.
    const auto sheet = MechanicRequest(buttonById(1216));
    EXPECT_EQ(std::vector<uint8_t>(sheet.begin(), sheet.end()), bytes({0x30, 0x42, 0x00, 0x00}));
}

TEST(MechanicReplies, ErrorCodeStandsBehindTheEcho)
{
    struct Row {
        std::string reply;
        std::optional<int> code;
    };
    // The code is read from the digits behind the three-character echo. "09305" gives 5, "0937x"
    // stops at the 'x' and gives 7, and an echo with no digits behind it gives 0. Twenty nines are
    // expected to yield 999999999, and a reply shorter than the echo ("09", "") yields no code at
    // all.
    const Row rows[] = {{"09305", 5},         {"09300", 0},      {"093", 0},
                        {"093123", 123},      {"0937x", 7},      {"093" + std::string(20, '9'), 999999999},
                        {"09", std::nullopt}, {"", std::nullopt}};
    for (const Row& r : rows)
        EXPECT_EQ(MechanicErrorCode(reinterpret_cast<const uint8_t*>(r.reply.data()),
                                    static_cast<uint32_t>(r.reply.size())),
                  r.code)
            << r.reply;
}

TEST(MechanicReplies, ProtocolFromTheLastRecordF0)
{
    // After the leading "FC", both 0xF0 records carry a two-byte value. The first would give
    // 0x0001, but the expected 0x0102 is the last record's, read high byte first.
    const std::vector<uint8_t> two{'F', 'C', 0xF0, 0x00, 0x01, 0x12, 0x00, 0x07, 0xF0, 0x01, 0x02, 0x00};
    EXPECT_EQ(MechanicProtocolFromBlock(two.data(), static_cast<uint32_t>(two.size())), 0x0102);
    // A block without any 0xF0 record yields no protocol.
    const std::vector<uint8_t> none{'F', 'C', 0x12, 0x00, 0x07, 0x00};
    EXPECT_EQ(MechanicProtocolFromBlock(none.data(), static_cast<uint32_t>(none.size())), std::nullopt);
}

class LanvikRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from reset globals, a one-second reply time and protocol 0, so a value
        // left by an earlier test cannot change which requests go out.
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        g_MechanicProtocol = 0;
        ASSERT_TRUE(encoderBoard.start(folder.path(), 1));
        ASSERT_TRUE(mechanicBoard.start(folder.path(), 2));
        // When the simulated encoder ejects a card, the simulated mechanic is told the card
        // arrived; a feed needs this to reach the mechanic's request.
        encoder.onEject([this] { mechanic.cardArrived(); });
        test.encoderPort = 1;
        test.mechanicPort = 2;
    }
    void TearDown() override
    {
        // The boards are stopped before the shared state is reset again.
        encoderBoard.stop();
        mechanicBoard.stop();
        ResetSharedState();
        g_MechanicProtocol = 0;
    }
    // Every action is expected to leave both port handles closed and the busy flag back at 0.
    void expectPortsClosed()
    {
        EXPECT_FALSE(g_ComHandle);
        EXPECT_FALSE(g_ComHandle2);
        EXPECT_EQ(g_Busy, 0);
    }

    TempPortsFolder folder;
    SimBoard encoderBoard, mechanicBoard;
    LanvikEncoder encoder{encoderBoard};
    LanvikMechanic mechanic{mechanicBoard};
    RecordingPrompt prompt;
    LanvikTest test;
};

TEST_F(LanvikRun, StartUpReadsTheMechanicsProtocol)
{
    mechanic.setProtocol(1);
    test.startUp();
    EXPECT_EQ(g_MechanicProtocol, 1);
    EXPECT_EQ(mechanicBoard.requestTexts(), std::vector<std::string>{"FC"});
    expectPortsClosed();
    // A mechanic that does not answer, or whose port does not open, leaves it as it was.
    mechanicBoard.setFault(SimBoard::Fault::Silent);
    test.startUp();
    EXPECT_EQ(g_MechanicProtocol, 1);
    test.mechanicPort = 0;
    test.startUp();
    EXPECT_EQ(g_MechanicProtocol, 1);
    EXPECT_TRUE(prompt.shown.empty());
    expectPortsClosed();
}

TEST_F(LanvikRun, MechanicCommandsWithEchoReplies)
{
    struct Row {
        int button;
        const char* failing; // the command that answers an error code
        int code;
        std::vector<std::string> requests;
        std::vector<std::string> messages;
    };
    // The two 1208 rows show the order: an error on "051" ends the command before "091" is sent,
    // while an error on "091" comes after both requests.
    const Row rows[] = {
        {1209, "", 0, {"093"}, {}},
        {1209, "093", 5, {"093"}, {"Error Code: 05"}},
        {1207, "", 0, {"050", "091"}, {}},
        {1208, "051", 12, {"051"}, {"Error Code: 12"}},
        {1208, "091", 3, {"051", "091"}, {"Error Code: 03"}},
        // Never answered, whatever the protocol: the request and a pause.
        {1217, "", 0, {"0A", ""}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        mechanicBoard.clearRecords();
        prompt.shown.clear();
        // Only the command the row names answers with the row's code; the other two answer 0.
        for (const char* c : {"093", "051", "091"})
            mechanic.setErrorCode(c, std::string(r.failing) == c ? r.code : 0);
        test.mechanicCommand(buttonById(r.button));
        // Waits until the board has recorded as many requests as the row lists, then compares
        // their texts.
        ASSERT_TRUE(mechanicBoard.waitForRequests(r.requests.size()));
        EXPECT_EQ(mechanicBoard.requestTexts(), r.requests);
        EXPECT_EQ(prompt.texts(), r.messages);
        expectPortsClosed();
    }
}

TEST_F(LanvikRun, OtherProtocolReadsNothing)
{
    // With g_MechanicProtocol at 1, the same requests still go out, but no reply code is reported.
    g_MechanicProtocol = 1;
    mechanic.setProtocol(1);
    test.mechanicCommand(buttonById(1209));
    test.mechanicCommand(buttonById(1207));
    ASSERT_TRUE(mechanicBoard.waitForRequests(3));
    EXPECT_EQ(mechanicBoard.requestTexts(), (std::vector<std::string>{"093", "050", "091"}));
    EXPECT_TRUE(prompt.shown.empty());
    expectPortsClosed();
}

TEST_F(LanvikRun, ASilentMechanicIsReportedNotTakenForCodeZero)
{
    mechanicBoard.setFault(SimBoard::Fault::Silent);
    test.mechanicCommand(buttonById(1209));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"No reply from MECHANIC"});
    expectPortsClosed();
}

TEST_F(LanvikRun, PortsThatDoNotOpen)
{
    // A port number of 0 does not open. Each refusal shows one message and nothing reaches either
    // board. The first feed, with only the mechanic's port refused, writes nothing to the encoder,
    // so the mechanic's port is checked first.
    test.mechanicPort = 0;
    test.mechanicCommand(buttonById(1209));
    test.feedCard();
    test.mechanicPort = 2;
    test.encoderPort = 0;
    test.feedCard();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Cannot open com port for MECHANIC",
                                                        "Cannot open com port for MECHANIC",
                                                        "Cannot open com port for ENCODER"}));
    EXPECT_TRUE(mechanicBoard.received().empty());
    EXPECT_TRUE(encoderBoard.received().empty());
    expectPortsClosed();
}

TEST_F(LanvikRun, ASecondPressWhileBusyIsRefused)
{
    // With g_Busy already 1, both calls are refused with the same message and send nothing.
    g_Busy = 1;
    test.mechanicCommand(buttonById(1209));
    test.feedCard();
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"Wait until function is finished",
                                                        "Wait until function is finished"}));
    EXPECT_TRUE(mechanicBoard.received().empty());
}

TEST_F(LanvikRun, FeedACard)
{
    struct Row {
        const char* name;
        int protocol;
        bool cardInside;
        std::string status;
        std::vector<std::string> encoderRequests;
        std::vector<std::string> mechanicRequests;
        size_t messages;
    };
    // A card already inside skips the feed "10" and only gets "13". Status "29" ends the feed
    // after "38" with one message. Protocol 1 sends a different two-byte mechanic request in place
    // of "04".
    const Row rows[] = {
        {"fed and rejected", 0, false, "00", {"38", "10", "13"}, {"04"}, 0},
        {"fed in ETX frames", 1, false, "00", {"38", "10", "13"}, {"\x22\x03"}, 0},
        // A card already inside is only rejected; the mechanic reports its arrival.
        {"card inside", 0, true, "00", {"38", "13"}, {}, 0},
        {"bad status", 0, false, "29", {"38"}, {}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        encoderBoard.clearRecords();
        mechanicBoard.clearRecords();
        prompt.shown.clear();
        g_MechanicProtocol = r.protocol;
        mechanic.setProtocol(r.protocol);
        encoder.setCardInside(r.cardInside);
        encoder.setStatus(r.status);
        test.feedCard();
        EXPECT_EQ(encoderBoard.requestTexts(), r.encoderRequests);
        EXPECT_EQ(mechanicBoard.requestTexts(), r.mechanicRequests);
        EXPECT_EQ(prompt.shown.size(), r.messages) << ::testing::PrintToString(prompt.texts());
        // After a feed, g_PortNumberA and g_PortNumberB hold the encoder's and the mechanic's port
        // numbers.
        EXPECT_EQ(g_PortNumberA, 1u);
        EXPECT_EQ(g_PortNumberB, 2u);
        expectPortsClosed();
    }
}

TEST_F(LanvikRun, FeedWithASilentMechanicEndsAfterOneReport)
{
    mechanicBoard.setFault(SimBoard::Fault::Silent);
    test.feedCard();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"No reply from MECHANIC"});
    // The card was fed but not passed on: no eject follows.
    EXPECT_EQ(encoderBoard.requestTexts(), (std::vector<std::string>{"38", "10"}));
    expectPortsClosed();
}

} // namespace
