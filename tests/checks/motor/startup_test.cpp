// The start-up of the motor checks: the identification on the wire, what a failed or
// cut-off identification leaves, the window title, and the line states each dialog
// resets.
#include "motortestsupport.h"

#include <cstring>

namespace {

struct IdentifyCase {
    const char* name;
    const MotorCheckProfile& (*profile)();
    int busMode, prefixAC;
    unsigned address;
    std::vector<std::string> writes;
};
void PrintTo(const IdentifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdentifyRequest : public MotorFixture, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyRequest, OneWriteWithInlinePrefix)
{
    const IdentifyCase& c = GetParam();
    g_BusMode = c.busMode;
    g_BusPrefixAC = c.prefixAC;
    g_BusAddress = c.address;
    MotorCheck check(c.profile());
    check.startUp();
    EXPECT_EQ(writes(), c.writes);
    EXPECT_EQ(port->purges, 0);
    EXPECT_TRUE(prompt.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Motor, IdentifyRequest,
    ::testing::Values(IdentifyCase{"Gen1Alone", Gen1MotorProfile, 0, 1, 3, {Nul("FF")}},
                      IdentifyCase{"Gen1AC", Gen1MotorProfile, 1, 1, 3, {Nul("AC3FF")}},
                      IdentifyCase{"Gen1AD", Gen1MotorProfile, 1, 0, 3, {Nul("AD3FF")}},
                      IdentifyCase{"V3AC", V3MotorProfile, 1, 1, 9, {Nul("AC9FF")}},
                      IdentifyCase{"OmbrixIgnoresAC", OmbrixMotorProfile, 1, 1, 3, {Nul("AD3FF")}},
                      IdentifyCase{"OmbrixAlone", OmbrixMotorProfile, 0, 0, 0, {Nul("FF")}},
                      IdentifyCase{"OmbrelAsksNothing", OmbrelMotorProfile, 1, 1, 3, {}}),
    [](const ::testing::TestParamInfo<IdentifyCase>& p) { return std::string(p.param.name); });

struct TitleCase {
    const char* name;
    std::string identity;
    std::string title;
};
void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class Title : public MotorFixture, public ::testing::WithParamInterface<TitleCase> {};

// The title adds the identity from its 22nd character (the module description); an
// identity too short for that adds nothing. The identity box shows the identity whole.
TEST_P(Title, FromThisIdentityOnly)
{
    const TitleCase& c = GetParam();
    identity = c.identity;
    MotorCheck check(Gen1MotorProfile());
    check.startUp();
    EXPECT_EQ(check.title(), c.title);
    EXPECT_EQ(check.identity(), c.identity);
}

INSTANTIATE_TEST_SUITE_P(
    Motor, Title,
    ::testing::Values(TitleCase{"Usual", "04.10 - 12.03.2019 V1 Card Feeder", "Motor Check  Card Feeder"},
                      TitleCase{"JustLongEnough", std::string(21, 'a') + "b", "Motor Check b"},
                      TitleCase{"TooShort", std::string(21, 'a'), "Motor Check"},
                      TitleCase{"Short", "1", "Motor Check"},
                      TitleCase{"CutTo255", std::string(21, 'a') + std::string(400, 'z'),
                                "Motor Check " + std::string(255 - 12, 'z')}),
    [](const ::testing::TestParamInfo<TitleCase>& p) { return std::string(p.param.name); });

enum class Failure { Silent, CutOff, WriteFails };

struct FailureCase {
    const char* name;
    Failure failure;
    const char* message;
};
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdentifyFailure : public MotorFixture, public ::testing::WithParamInterface<FailureCase> {};

// A failed identification says so once; the dialog opens with every line at its default,
// every button working, and nothing from an earlier reply in its title or labels.
TEST_P(IdentifyFailure, OpensUnnamedWithoutStaleText)
{
    const FailureCase& c = GetParam();
    // What an earlier exchange left in the reply buffer.
    const char stale[] = "FF04.10 - 12.03.2019 Card Feeder 2N stale";
    std::memcpy(g_ReplyBuffer, stale, sizeof stale);
    switch (c.failure) {
    case Failure::Silent:
        identity.clear();
        break;
    case Failure::CutOff:
        identity.clear();
        port->onWrite = [this](const std::vector<uint8_t>&) {
            port->deliver("FF04.10 - 12.03.2019 Card Feeder", 2);
        };
        break;
    case Failure::WriteFails:
        port->failWrite = true;
        break;
    }
    MotorCheck check(Gen1MotorProfile());
    check.startUp();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(check.identity(), "");
    EXPECT_EQ(check.title(), "Motor Check");
    for (size_t r = 0; r < check.rowCount(); ++r) {
        EXPECT_EQ(check.view(r).label, check.row(r).defaultLabel);
        EXPECT_TRUE(check.view(r).enabled);
        const bool level = check.row(r).kind == LINE_LEVEL;
        EXPECT_EQ(check.view(r).picture, level ? Lamp::Black : Lamp::GreyMinus);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Motor, IdentifyFailure,
    ::testing::Values(FailureCase{"Silent", Failure::Silent, "Cannot read from COM"},
                      FailureCase{"CutOff", Failure::CutOff, "Cannot read from COM"},
                      FailureCase{"WriteFails", Failure::WriteFails, "Cannot write to COM"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// The dialogs reset their own entries only: the card-mailing controller leaves what
// generation 3 set beyond its 44 entries; generation 1 clears all 64 and presets its
// level lines; the card-mailing boards reset their 44 states and the test mode.
TEST_F(MotorFixture, StartStatesPerDialog)
{
    std::memset(g_MotorLineState, 1, sizeof g_MotorLineState);
    std::memset(g_MotorLineUsed, 1, sizeof g_MotorLineUsed);
    MotorCheck(OmbrixMotorProfile()).startUp();
    for (int i = 0; i < 64; ++i) {
        const int expected = (i >= 20 && i <= 27) || i >= 44 ? 1 : 0;
        EXPECT_EQ(g_MotorLineState[i], expected) << i;
        EXPECT_EQ(g_MotorLineUsed[i], expected) << i;
    }

    std::memset(g_MotorLineState, 1, sizeof g_MotorLineState);
    MotorCheck(Gen1MotorProfile()).startUp();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_MotorLineState[i], i >= 14 && i <= 17 ? 1 : 0) << i;

    std::memset(g_MotorLineState, 1, sizeof g_MotorLineState);
    std::memset(g_MotorLineUsed, 7, sizeof g_MotorLineUsed);
    g_AddComTestActive = 1;
    port->writes.clear();
    MotorCheck ombrel(OmbrelMotorProfile());
    ombrel.startUp();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_MotorLineState[i], i < 44 ? 0 : 1) << i;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_MotorLineUsed[i], 7) << i; // not its business
    EXPECT_EQ(g_AddComTestActive, 0);
    EXPECT_EQ(ombrel.title(), "Motor Check Ombrel");
    EXPECT_TRUE(port->writes.empty());
}

// Closing sends nothing: a line left on stays on at the board, and the next start of a
// dialog sees it off again in the program's state.
TEST_F(MotorFixture, LinesLeftOnAreNotSwitchedOffAtTheEnd)
{
    {
        auto check = started(Gen1MotorProfile());
        check->toggle(rowOf(*check, 2183));
        port->writes.clear();
    }
    EXPECT_TRUE(port->writes.empty());
    auto again = started(Gen1MotorProfile());
    EXPECT_EQ(g_MotorLineState[2], 0);
    again->toggle(rowOf(*again, 2183));
    EXPECT_EQ(writes(), std::vector<std::string>{Nul("030311")});
}

} // namespace
