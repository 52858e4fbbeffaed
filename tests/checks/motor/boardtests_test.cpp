// The board tests of the card-mailing machine boards: the analogue sensor read, the
// additional port's test mode and its one-byte echo test.
#include "motortestsupport.h"

namespace {

struct AnalogCase {
    const char* name;
    std::string reply; // empty: silence
    MotorCheck::Outcome outcome;
    unsigned value; // shown afterwards; 17 is the value of the read before
    std::vector<std::string> messages;
};
void PrintTo(const AnalogCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnalogRead : public MotorFixture, public ::testing::WithParamInterface<AnalogCase> {};

// Only a complete reply to "F00" changes the field; anything else says "No reply" and
// leaves the value that was there.
TEST_P(AnalogRead, ValueOnlyFromCompleteReply)
{
    const AnalogCase& c = GetParam();
    g_BusMode = 1; // the board tests never carry the module prefix
    g_BusPrefixAC = 1;
    g_BusAddress = 3;
    auto check = started(OmbrelMotorProfile());
    analogReply = std::string("F0\x11", 3) + '\0';
    ASSERT_EQ(check->readAnalogSensor(), MotorCheck::Outcome::Done);
    ASSERT_EQ(check->analogValue(), 17u);
    port->writes.clear();

    analogReply = c.reply;
    EXPECT_EQ(check->readAnalogSensor(), c.outcome);
    EXPECT_EQ(writes(), std::vector<std::string>{Nul("F00")});
    EXPECT_EQ(check->analogValue(), c.value);
    EXPECT_EQ(prompt.texts(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Motor, AnalogRead,
    ::testing::Values(
        AnalogCase{"Complete", std::string("F0\xC8", 3) + '\0', MotorCheck::Outcome::Done, 200, {}},
        AnalogCase{"ValueZero", std::string("F0\0\0", 4), MotorCheck::Outcome::Done, 0, {}},
        AnalogCase{"TwoBytesThenSilence", "F0", MotorCheck::Outcome::NoReply, 17, {"No reply"}},
        AnalogCase{"Silent", "", MotorCheck::Outcome::NoReply, 17, {"No reply"}},
        AnalogCase{"NotTheAnswerToF00",
                   std::string("03\xC8", 3) + '\0',
                   MotorCheck::Outcome::NoReply,
                   17,
                   {"No reply"}}),
    [](const ::testing::TestParamInfo<AnalogCase>& p) { return std::string(p.param.name); });

TEST_F(MotorFixture, AddComTestModeSwitchesWithoutPrefix)
{
    g_BusMode = 1;
    g_BusPrefixAC = 1;
    g_BusAddress = 3;
    auto check = started(OmbrelMotorProfile());
    EXPECT_FALSE(check->addComTestActive());
    EXPECT_EQ(check->toggleAddComTest(), MotorCheck::Outcome::Done);
    EXPECT_TRUE(check->addComTestActive());
    EXPECT_EQ(g_AddComTestActive, 1);
    EXPECT_EQ(check->toggleAddComTest(), MotorCheck::Outcome::Done);
    EXPECT_FALSE(check->addComTestActive());
    EXPECT_EQ(writes(), (std::vector<std::string>{Nul("221"), Nul("220")}));

    // A switch that did not go out leaves the mode as it was.
    port->failWrite = true;
    EXPECT_EQ(check->toggleAddComTest(), MotorCheck::Outcome::WriteFailed);
    EXPECT_FALSE(check->addComTestActive());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write to COM"});
}

struct EchoCase {
    const char* name;
    std::string reply;
    MotorCheck::Outcome outcome;
    Lamp lamp;
    std::vector<std::string> messages;
};
void PrintTo(const EchoCase& c, std::ostream* os)
{
    *os << c.name;
}

class EchoTest : public MotorFixture, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoTest, LampAndMessage)
{
    const EchoCase& c = GetParam();
    auto check = started(OmbrelMotorProfile());
    check->toggleAddComTest();
    port->writes.clear();
    port->deliver("junk"); // left over on the line: the purge drops it
    echoReply = c.reply;
    std::vector<Lamp> shownDuring;
    check->onTestShown = [&] { shownDuring.push_back(check->echoLamp()); };
    EXPECT_EQ(check->runEchoTest(), c.outcome);
    EXPECT_EQ(writes(), std::vector<std::string>{"3"});
    EXPECT_EQ(port->purges, 1);
    EXPECT_EQ(shownDuring, std::vector<Lamp>{Lamp::Silver});
    EXPECT_EQ(check->echoLamp(), c.lamp);
    EXPECT_EQ(prompt.texts(), c.messages);
    EXPECT_FALSE(check->echoTestRunning());

    // Switching the test mode again shows the silver lamp.
    check->toggleAddComTest();
    EXPECT_EQ(check->echoLamp(), Lamp::Silver);
}

INSTANTIATE_TEST_SUITE_P(
    Motor, EchoTest,
    ::testing::Values(
        EchoCase{"Right", "3", MotorCheck::Outcome::Done, Lamp::Green, {}},
        EchoCase{"WrongByte", "\xB3", MotorCheck::Outcome::NoReply, Lamp::Red, {"Wrong byte received: -77"}},
        EchoCase{
            "WrongPositiveByte", "A", MotorCheck::Outcome::NoReply, Lamp::Red, {"Wrong byte received: 65"}},
        EchoCase{"Silent", "", MotorCheck::Outcome::NoReply, Lamp::Red, {"No data received"}}),
    [](const ::testing::TestParamInfo<EchoCase>& p) { return std::string(p.param.name); });

// The echo test belongs to the test mode: without it nothing is sent.
TEST_F(MotorFixture, EchoTestNeedsTestMode)
{
    auto check = started(OmbrelMotorProfile());
    EXPECT_EQ(check->runEchoTest(), MotorCheck::Outcome::Refused);
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(port->purges, 0);
}

// The other dialogs have no board tests.
TEST_F(MotorFixture, BoardTestsOnlyWhereTheDialogHasThem)
{
    auto check = started(V3MotorProfile());
    EXPECT_EQ(check->readAnalogSensor(), MotorCheck::Outcome::Refused);
    EXPECT_EQ(check->toggleAddComTest(), MotorCheck::Outcome::Refused);
    EXPECT_TRUE(port->writes.empty());
}

} // namespace
