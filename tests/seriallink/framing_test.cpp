/*
 * Tests how requests become wire bytes on a plain line and on a shared bus with an AD or AC
 * address prefix. The fixture sets the bus globals from the parameter before each test and resets
 * them after. The table test checks the writes of each request on a fake port, and other tests
 * check prefix forms, reply checks and ReadReleaseText.
 */
#include "fakeport.h"
#include "framing.h"

#include <gtest/gtest.h>

namespace {

// Text as bytes with a trailing zero unless nul is false, so s("FF") is 'F','F',0.
std::vector<uint8_t> s(const std::string& t, bool nul = true)
{
    std::vector<uint8_t> v(t.begin(), t.end());
    if (nul) v.push_back(0);
    return v;
}

struct BusCase {
    const char* name;
    int busMode;
    int prefixAC;
    unsigned address;
};

// Lets the test output name a case by its name instead of raw bytes.
void PrintTo(const BusCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramingOnLines : public ::testing::TestWithParam<BusCase> {
protected:
    void SetUp() override
    {
        // Framing reads these globals, so they must be set before any request is built.
        g_BusMode = GetParam().busMode;
        g_BusPrefixAC = GetParam().prefixAC;
        g_BusAddress = GetParam().address;
    }
    void TearDown() override { ResetSharedState(); }
    std::string prefix() const { return BusAddressPrefix(); }
};

// Every request of the table, written the way its senders write it.
TEST_P(FramingOnLines, WireBytesOfEveryRequest)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    const std::string p = prefix();
    // Expected writes when the prefix goes out as its own write before the request, added only
    // when the prefix is non-empty.
    auto sep = [&](std::vector<std::vector<uint8_t>> rest) {
        if (!p.empty()) rest.insert(rest.begin(), std::vector<uint8_t>(p.begin(), p.end()));
        return rest;
    };
    struct Row {
        const RequestSpec* spec;
        std::string text;
        std::vector<std::vector<uint8_t>> writes;
    };
    const std::vector<Row> rows{
        {&ReqIdentify, "FF", {s(p + "FF")}},
        {&ReqSerialNumber, "F9", {s(p + "F9")}},
        {&ReqParameterBlock, "FC", {s(p + "FC")}},
        {&ReqSensorStates, "02", {s(p + "02")}},
        {&ReqAnalogInputs, "05", {s(p + "05")}},
        {&ReqDecimalSet, "E300012", sep({s("E300012")})},
        {&ReqBytePairSet, "D1\x05\x80", sep({s("D1\x05\x80")})},
        {&ReqUnlock, "A2", sep({s("A2")})},
        {&ReqSetDriverLine, "0309 10", sep({s("0309 10")})},
        {&ReqReset, "35", sep({s("35\r\n", false)})},
        {&ReqStationIdentify, "69", {s("69\r\n", false)}},
        {&ReqMeasureAnalog, "F01", {s("F01")}},
        {&ReqAddComTest, "221", {s("221")}},
        {&ReqEcho, "3", {s("3", false)}},
    };
    for (const auto& row : rows) {
        port->writes.clear();
        // Separate sends prefix and request as two writes; Inline puts the prefix in the same
        // write; any other form goes through FrameRequest.
        if (row.spec->prefix == PrefixForm::Separate) {
            ASSERT_TRUE(SendPlainRequest(port, row.text, row.spec->framing));
        } else {
            auto bytes = row.spec->prefix == PrefixForm::Inline ? InlineRequest(row.text, row.spec->framing)
                                                                : FrameRequest(row.text, row.spec->framing);
            // WriteCommand takes the length through a pointer.
            const uint32_t n = static_cast<uint32_t>(bytes.size());
            ASSERT_TRUE(WriteCommand(port, bytes.data(), &n));
        }
        EXPECT_EQ(port->writes, row.writes) << row.spec->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, FramingOnLines,
                         ::testing::Values(BusCase{"plain", 0, 0, 0}, BusCase{"sharedAD5", 1, 0, 5},
                                           BusCase{"sharedAC3", 1, 1, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Framing, PrefixForms)
{
    // false gives the AD form and true the AC form, with the address as digits.
    EXPECT_EQ(BusAddressPrefix(false, 5), "AD5");
    EXPECT_EQ(BusAddressPrefix(true, 0), "AC0");
    g_BusMode = 0;
    EXPECT_EQ(InlineRequest("FF"), s("FF"));
    g_BusMode = 1;
    g_BusAddress = 5;
    // "AD5" plus "FF" plus the terminator gives 3 + 2 + 1 = 6 bytes; with "FC1" it is 7.
    EXPECT_EQ(InlineRequest("FF").size(), 6u);
    EXPECT_EQ(InlineRequest("FC1").size(), 7u);
    // This test changed the globals itself and has no fixture to reset them.
    ResetSharedState();
}

TEST(Framing, ReplyConventions)
{
    const uint8_t af[] = {'A', 'F', 0};
    const uint8_t ae[] = {'A', 'E', '\n', 0};
    EXPECT_TRUE(ReplyPrefixRepeat(af, 3));
    // With a length of 1 the second prefix byte is not counted, so no match.
    EXPECT_FALSE(ReplyPrefixRepeat(af, 1));
    EXPECT_TRUE(ReplyPrefixError(ae, 3));
    EXPECT_FALSE(ReplyPrefixError(af, 3));
    const uint8_t echo[] = {'F', '9', '1', '2', 0};
    EXPECT_TRUE(EchoReply(echo, 5, "F9"));
    EXPECT_FALSE(EchoReply(echo, 1, "F9"));
    EXPECT_TRUE(IsV3Release("04.10 - x"));
    EXPECT_FALSE(IsV3Release("03.10 - x"));
    EXPECT_FALSE(IsV3Release("0"));
    EXPECT_FALSE(IsV3Release("0\xE4")); // a signed comparison: bytes above 127 are not above '3'
    const uint8_t rel[] = {'F', 'F', '0', '4', '.', '1', 0, 'Z'};
    // The leading "FF" is skipped and the text stops at the first zero, so the trailing 'Z' is
    // dropped.
    EXPECT_EQ(ReleaseTextFromReply(rel, 8), "04.1");
    std::vector<uint8_t> longReply(400, 'x');
    // Without a zero the text is capped at 255 characters.
    EXPECT_EQ(ReleaseTextFromReply(longReply.data(), 400).size(), 255u);
}

TEST(ReadReleaseText, OnlyACompleteReplyIsAnIdentity)
{
    ScopedFakeClock fc;
    auto port = std::make_shared<FakePort>(fc.clock);
    // A short timeout on the fake clock makes the incomplete reply give up quickly.
    g_ReplyTimeout = 1.0;
    port->onWrite = [&](const std::vector<uint8_t>&) {
        port->deliver(s("FF04.10 - 01.01.2020 Inputmodul"), 5);
    };
    std::string release;
    EXPECT_EQ(ReadReleaseText(port, &release), IdentifyResult::Ok);
    EXPECT_EQ(release, "04.10 - 01.01.2020 Inputmodul");

    // The reply lacks its terminating zero, so it counts as no reply and the release is cleared.
    port->onWrite = [&](const std::vector<uint8_t>&) { port->deliver(std::string("FF04.1"), 5); };
    EXPECT_EQ(ReadReleaseText(port, &release), IdentifyResult::NoReply);
    EXPECT_TRUE(release.empty());

    port->failWrite = true;
    EXPECT_EQ(ReadReleaseText(port, &release), IdentifyResult::WriteFailed);
    // Sets the shared timeout back to 15.0 for later tests.
    g_ReplyTimeout = 15.0;
}

} // namespace
