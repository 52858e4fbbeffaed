// Switching driver lines: the requests on the wire (each write as it was made), the
// state and the picture after each click, per kind of line and per dialog.
#include "motortestsupport.h"

namespace {

struct Step {
    uint16_t button;
    std::vector<std::string> writes; // the write calls of this click
    Lamp lamp;                       // the clicked button's picture afterwards
    const char* text;                // and its text
};

struct AfterClicks {
    uint16_t button;
    Lamp lamp;
    const char* text;
    int state;
};

struct ClickCase {
    const char* name;
    const MotorCheckProfile& (*profile)();
    const char* identity;
    int busMode, prefixAC;
    unsigned address;
    std::vector<Step> steps;
    std::vector<AfterClicks> after;
};
void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kNoKey = "01.00 - 01.01.1999 Test";

const std::vector<ClickCase> kClickCases{
    {"PlainInUse",
     Gen1MotorProfile,
     "01.00 - 01.01.1999 Card Feeder",
     0,
     0,
     0,
     {{2187, {Nul("030711")}, Lamp::Green, "on"}, {2187, {Nul("030700")}, Lamp::Red, "off"}},
     {{2187, Lamp::Red, "off", 0}}},
    {"PlainNotInUse",
     Gen1MotorProfile,
     kNoKey.c_str(),
     0,
     0,
     0,
     {{2183, {Nul("030311")}, Lamp::GreyPlus, "on"}, {2183, {Nul("030300")}, Lamp::GreyMinus, "off"}},
     {{2183, Lamp::GreyMinus, "off", 0}}},
    // cw on, then ccw: one request moves the line; the cw button shows off without a
    // request of its own.
    {"DirectionChange",
     Gen1MotorProfile,
     kNoKey.c_str(),
     0,
     0,
     0,
     {{2190, {Nul("030911")}, Lamp::GreyPlus, "on"},
      {2191, {Nul("030910")}, Lamp::GreyPlus, "on"},
      {2191, {Nul("030900")}, Lamp::GreyMinus, "off"}},
     {{2190, Lamp::GreyMinus, "off", 0}, {2191, Lamp::GreyMinus, "off", 0}}},
    // Switching a direction off leaves the partner alone.
    {"DirectionOffKeepsPartner",
     Gen1MotorProfile,
     "01.00 - 01.01.1999 Card Feeder",
     0,
     0,
     0,
     {{2190, {Nul("030911")}, Lamp::Green, "on"}, {2190, {Nul("030901")}, Lamp::Red, "off"}},
     {{2191, Lamp::Red, "off", 0}}},
    // Level lines start High: the first click sends Low.
    {"LevelInUse",
     Gen1MotorProfile,
     kNoKey.c_str(),
     0,
     0,
     0,
     {{2198, {Nul("031200")}, Lamp::Yellow, "Low"}, {2198, {Nul("031211")}, Lamp::Black, "High"}},
     {{2198, Lamp::Black, "High", 1}}},
    {"LevelNotInUseStillShowsLevels",
     Gen1MotorProfile,
     "01.00 - 01.01.1999 Labeler-HUB",
     0,
     0,
     0,
     {{2198, {Nul("031200")}, Lamp::Yellow, "Low"}, {2198, {Nul("031211")}, Lamp::Black, "High"}},
     {}},
    {"PrefixAD",
     Gen1MotorProfile,
     kNoKey.c_str(),
     1,
     0,
     3,
     {{2183, {"AD3", Nul("030311")}, Lamp::GreyPlus, "on"}},
     {}},
    {"PrefixAC",
     Gen1MotorProfile,
     kNoKey.c_str(),
     1,
     1,
     3,
     {{2183, {"AC3", Nul("030311")}, Lamp::GreyPlus, "on"}},
     {}},
    {"V3PrefixAC",
     V3MotorProfile,
     kNoKey.c_str(),
     1,
     1,
     7,
     {{2196, {"AC7", Nul("031111")}, Lamp::GreyPlus, "on"},
      {2197, {"AC7", Nul("031110")}, Lamp::GreyPlus, "on"}},
     {{2196, Lamp::GreyMinus, "off", 0}}},
    // Signal lines of generation 3 start on and in use.
    {"V3SignalStartsOn",
     V3MotorProfile,
     kNoKey.c_str(),
     0,
     0,
     0,
     {{2255, {Nul("033100")}, Lamp::Red, "off"}, {2255, {Nul("033111")}, Lamp::Green, "on"}},
     {}},
    {"OmbrixAlwaysAD",
     OmbrixMotorProfile,
     kNoKey.c_str(),
     1,
     1,
     3,
     {{1904, {"AD3", Nul("031311")}, Lamp::GreyPlus, "on"},
      {1903, {"AD3", Nul("031310")}, Lamp::GreyPlus, "on"},
      {1903, {"AD3", Nul("031300")}, Lamp::GreyMinus, "off"}},
     {{1904, Lamp::GreyMinus, "off", 0}}},
    {"OmbrixLevel",
     OmbrixMotorProfile,
     "01.00 - 01.01.1999 Ombrel",
     0,
     0,
     0,
     {{1867, {Nul("031700")}, Lamp::Yellow, "Low"}, {1867, {Nul("031711")}, Lamp::Black, "High"}},
     {}},
    // No pictures: only the texts follow the state.
    {"OmbrelTextsOnly",
     OmbrelMotorProfile,
     "",
     1,
     1,
     2,
     {{2202, {"AD2", Nul("031311")}, Lamp::None, "on"},
      {2203, {"AD2", Nul("031310")}, Lamp::None, "on"},
      {2202, {"AD2", Nul("031311")}, Lamp::None, "on"},
      {2202, {"AD2", Nul("031301")}, Lamp::None, "off"}},
     {{2203, Lamp::None, "off", 0}}},
    {"OmbrelPlain", OmbrelMotorProfile, "", 0, 0, 0, {{2186, {Nul("030611")}, Lamp::None, "on"}}, {}},
};

class ClickTable : public MotorFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTable, RequestsStatesAndPictures)
{
    const ClickCase& c = GetParam();
    identity = c.identity;
    g_BusMode = c.busMode;
    g_BusPrefixAC = c.prefixAC;
    g_BusAddress = c.address;
    auto check = started(c.profile());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE("click " + std::to_string(i + 1) + " on " + std::to_string(s.button));
        port->writes.clear();
        const size_t r = rowOf(*check, s.button);
        EXPECT_EQ(check->toggle(r), MotorCheck::Outcome::Done);
        EXPECT_EQ(writes(), s.writes);
        EXPECT_EQ(check->view(r).picture, s.lamp);
        EXPECT_EQ(check->view(r).text, s.text);
    }
    for (const auto& a : c.after) {
        SCOPED_TRACE("button " + std::to_string(a.button));
        const size_t r = rowOf(*check, a.button);
        EXPECT_EQ(check->view(r).picture, a.lamp);
        EXPECT_EQ(check->view(r).text, a.text);
        EXPECT_EQ(g_MotorLineState[check->row(r).stateIndex], a.state);
    }
    EXPECT_TRUE(prompt.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Motor, ClickTable, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& p) {
                             return std::string(p.param.name);
                         });

// A click never leaves both directions of a line on, whatever the order of clicks.
TEST_F(MotorFixture, DirectionsNeverBothOn)
{
    auto check = started(V3MotorProfile());
    const size_t cw = rowOf(*check, 2214), ccw = rowOf(*check, 2215);
    const uint8_t a = check->row(cw).stateIndex, b = check->row(ccw).stateIndex;
    const size_t order[] = {cw, ccw, ccw, cw, ccw, cw, cw, ccw};
    for (size_t r : order) {
        check->toggle(r);
        EXPECT_FALSE(g_MotorLineState[a] && g_MotorLineState[b]);
    }
}

// The button already shows the new state while the echo is awaited.
TEST_F(MotorFixture, PictureShownBeforeTheEchoWait)
{
    identity = "01.00 - 01.01.1999 Card Feeder";
    auto check = started(Gen1MotorProfile());
    const size_t cw = rowOf(*check, 2190), ccw = rowOf(*check, 2191);
    check->toggle(cw);
    std::vector<std::pair<size_t, Lamp>> shown;
    size_t pendingInput = 99;
    check->onLineShown = [&](size_t r) {
        shown.emplace_back(r, check->view(r).picture);
        pendingInput = port->pendingInput();
    };
    check->toggle(ccw);
    const std::vector<std::pair<size_t, Lamp>> expected{{ccw, Lamp::Green}, {cw, Lamp::Red}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(pendingInput, 0u); // the echo had not been read yet
}

enum class Fault { WriteFails, ShortWrite, PrefixFails };

struct FailureCase {
    const char* name;
    Fault fault;
    int busMode;
    std::vector<std::string> writes; // what reached the line
};
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteFailure : public MotorFixture, public ::testing::WithParamInterface<FailureCase> {};

// A request that did not go out completely changes nothing and says so.
TEST_P(WriteFailure, KeepsStateAndPicture)
{
    const FailureCase& c = GetParam();
    g_BusMode = c.busMode;
    g_BusAddress = 4;
    auto check = started(Gen1MotorProfile());
    const size_t r = rowOf(*check, 2190), partner = rowOf(*check, 2191);
    check->toggle(partner); // ccw on: the cw click would turn it off
    port->writes.clear();
    switch (c.fault) {
    case Fault::WriteFails:
        port->failWrite = true;
        break;
    case Fault::ShortWrite:
        port->maxWriteChunk = 4;
        port->onWrite = [this](const std::vector<uint8_t>&) { port->failWrite = true; };
        break;
    case Fault::PrefixFails:
        port->failWrite = true;
        break;
    }
    EXPECT_EQ(check->toggle(r), MotorCheck::Outcome::WriteFailed);
    EXPECT_EQ(writes(), c.writes);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write to COM"});
    EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(g_MotorLineState[check->row(r).stateIndex], 0);
    EXPECT_EQ(g_MotorLineState[check->row(partner).stateIndex], 1);
    EXPECT_EQ(check->view(r).picture, Lamp::GreyMinus);
    EXPECT_EQ(check->view(r).text, "off");
    EXPECT_EQ(check->view(partner).picture, Lamp::GreyPlus);
}

INSTANTIATE_TEST_SUITE_P(Motor, WriteFailure,
                         ::testing::Values(FailureCase{"WriteFails", Fault::WriteFails, 0, {}},
                                           FailureCase{"ShortWrite", Fault::ShortWrite, 0, {"0309"}},
                                           FailureCase{"PrefixFails", Fault::PrefixFails, 1, {}}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                             return std::string(p.param.name);
                         });

// A missing or wrong echo: the board may have switched, so the new state stays; the
// message line says what happened, no box interrupts the technician; the next good echo
// clears the line.
TEST_F(MotorFixture, MissingEchoKeepsNewStateAndSaysSo)
{
    auto check = started(Gen1MotorProfile());
    const size_t r = rowOf(*check, 2183);
    lineEcho = false;
    const int64_t t0 = fc.clock.nowMs();
    EXPECT_EQ(check->toggle(r), MotorCheck::Outcome::NoReply);
    EXPECT_GE(fc.clock.nowMs() - t0, 1000); // waited for the reply time-out
    EXPECT_EQ(g_MotorLineState[check->row(r).stateIndex], 1);
    EXPECT_EQ(check->view(r).picture, Lamp::GreyPlus);
    EXPECT_EQ(statusLine().text(), "No echo to request 030311");
    EXPECT_TRUE(prompt.shown.empty());

    lineEcho = true;
    lineReply = Nul("11"); // an error code in place of the echo
    EXPECT_EQ(check->toggle(r), MotorCheck::Outcome::NoReply);
    EXPECT_EQ(g_MotorLineState[check->row(r).stateIndex], 0);
    EXPECT_EQ(statusLine().text(), "No echo to request 030300");

    lineReply.clear();
    EXPECT_EQ(check->toggle(r), MotorCheck::Outcome::Done);
    EXPECT_EQ(statusLine().text(), "");
}

// The waits take window events, so a second click can arrive while an echo is awaited.
// It is refused and sends nothing; the first request completes normally.
TEST_F(MotorFixture, ClickDuringEchoWaitIsRefused)
{
    auto check = started(Gen1MotorProfile());
    const size_t first = rowOf(*check, 2183), second = rowOf(*check, 2184);
    std::vector<MotorCheck::Outcome> nested;
    setEventPump([&] {
        if (check->requestRunning() && nested.empty()) {
            nested.push_back(check->toggle(second));
            nested.push_back(check->readAnalogSensor());
        }
    });
    EXPECT_EQ(check->toggle(first), MotorCheck::Outcome::Done);
    setEventPump(nullptr);
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0], MotorCheck::Outcome::Refused);
    EXPECT_EQ(nested[1], MotorCheck::Outcome::Refused);
    EXPECT_EQ(writes(), std::vector<std::string>{Nul("030311")});
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Wait until function is finished"});
    EXPECT_EQ(g_MotorLineState[check->row(second).stateIndex], 0);
    EXPECT_FALSE(check->requestRunning());
    // Once the first request is done the second button works.
    EXPECT_EQ(check->toggle(second), MotorCheck::Outcome::Done);
}

// A button the module's wiring excludes sends nothing.
TEST_F(MotorFixture, DisabledButtonSendsNothing)
{
    identity = "01.00 - 01.01.1999 Card Feeder";
    auto check = started(Gen1MotorProfile());
    const size_t r = rowOf(*check, 2196); // M11, disabled for the card feeder
    ASSERT_FALSE(check->view(r).enabled);
    EXPECT_EQ(check->toggle(r), MotorCheck::Outcome::Refused);
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(g_MotorLineState[check->row(r).stateIndex], 0);
}

} // namespace
