// The sensor check's start on a fake line: identity, configuration request and flags,
// captions, the first poll, on a plain and a shared line and when the board fails.
#include "moduletypes.h"
#include "polltestsupport.h"
#include "sensorcheck.h"

#include <cstring>

namespace {

// One start scenario: busMode picks a shared line, and prefixAC chooses AC or AD before the
// address. writesFail makes each port write fail, configAnswered decides whether FC/FB gets a
// configuration reply, and e2High/e2Low are the two bytes of its E2 record.
struct StartCase {
    const char* name;
    int busMode;
    int prefixAC;
    unsigned address;
    std::string identity; // empty: the board does not answer "FF"
    bool writesFail;
    bool configAnswered;
    uint8_t e2High, e2Low;
    // expected
    std::vector<std::string> writes; // each write call, its zero byte left off
    // The remaining fields are expectations: the identity and title shown, the generation settled
    // on, the E2 flags set, the prompt texts, whether caption column 5 shows, and the module type
    // left behind.
    std::string identityText;
    std::string title;
    uint8_t generation;
    std::vector<int> flags; // E2 flags read
    std::vector<std::string> messages;
    bool column5;
    ModuleType moduleType; // g_ModuleType afterwards (17 before)
};
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class SensorStart : public PollLineTest, public ::testing::WithParamInterface<StartCase> {};

// Builds the configuration reply: "FC", an E0 record with 0x00 0x05 and an E2 record with the
// given bytes, closed by a zero. On a shared line each byte goes as two characters 0x30 | nibble,
// so 0x81 becomes 0x38 0x31 and 0x7F becomes 0x37 0x3F.
std::vector<uint8_t> configBlock(bool nibbles, uint8_t high, uint8_t low)
{
    std::vector<uint8_t> b{'F', 'C'};
    const uint8_t records[2][3] = {{0xE0, 0x00, 0x05}, {0xE2, high, low}};
    for (const auto& r : records) {
        b.push_back(r[0]);
        if (nibbles) {
            for (uint8_t v : {r[1], r[2]}) {
                b.push_back(static_cast<uint8_t>(0x30 | (v >> 4)));
                b.push_back(static_cast<uint8_t>(0x30 | (v & 0x0F)));
            }
        } else {
            b.push_back(r[1]);
            b.push_back(r[2]);
        }
    }
    b.push_back(0);
    return b;
}

// Sets the bus globals and lets the fake port answer FF and FC/FB as the row says. It then runs
// start and checks the writes, the shown texts, the globals and the single timer arm.
TEST_P(SensorStart, IdentifiesConfiguresAndPolls)
{
    const StartCase& c = GetParam();
    g_BusMode = c.busMode;
    g_BusPrefixAC = c.prefixAC;
    g_BusAddress = c.address;
    g_ModuleType = 17;
    // An earlier reply left in the buffer must never stand in for a missing one.
    const char stale[] = "FF09.99 - 01.01.2000 - Ombrel stale";
    // The stale identity must not be taken as a reply: IdentityNotAnswered still expects "unknown
    // device".
    std::memcpy(g_ReplyBuffer, stale, sizeof stale);
    port->failWrite = c.writesFail;
    // On a shared line every request starts with AC or AD and the address, e.g. "AC3" or "AD7"; a
    // plain line sends bare commands.
    const std::string prefix = c.busMode ? (c.prefixAC ? "AC" : "AD") + std::to_string(c.address) : "";
    port->onWrite = [&](const std::vector<uint8_t>& w) {
        const std::string text(w.begin(), w.end());
        if (text == withZero(prefix + "FF") && !c.identity.empty())
            port->deliver(withZero("FF" + c.identity));
        // FF must match exactly, zero byte included. The configuration request is matched only on
        // its first prefix+2 characters, because a later board on a shared line sends "AC3FC1".
        if ((text.compare(0, prefix.size() + 2, prefix + "FC") == 0 ||
             text.compare(0, prefix.size() + 2, prefix + "FB") == 0) &&
            c.configAnswered)
            port->deliver(configBlock(c.busMode != 0, c.e2High, c.e2Low));
    };

    SensorCheck check(timer);
    check.start();

    std::vector<std::string> writes;
    for (const auto& w : port->writes) {
        // Each write must end in a zero byte, which is stripped before comparing with the row's
        // writes.
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.back(), 0);
        writes.emplace_back(w.begin(), w.end() - 1);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(check.identity(), c.identityText);
    EXPECT_EQ(check.title(), c.title);
    EXPECT_EQ(g_SensorGeneration, c.generation);
    std::vector<int> flags;
    // Flags 1 to 14 are probed one by one; the row lists those that E2Flag reports set.
    for (int n = 1; n <= 14; ++n)
        if (E2Flag(check.flags(), n)) flags.push_back(n);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(prompt.texts(), c.messages);
    EXPECT_EQ(check.captions().column5Visible, c.column5);
    EXPECT_EQ(g_ModuleType, c.moduleType);
    EXPECT_EQ(0, std::memcmp(g_SensorType, check.captions().types.data(), sizeof g_SensorType));
    // A record is "02", the state characters and a zero: 2+36+1 = 39 for a later board, 2+32+1 =
    // 35 for generation 3.
    EXPECT_EQ(check.frame().format().length, c.generation > 3 ? 39u : 35u);
    EXPECT_EQ(g_PollBytes, 0);
    EXPECT_EQ(g_PollMisses, 0);
    // Start arms the poll timer once, at 50 ms, and makes no other timer call.
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"arm 50"}));
}

// The title is "Sensor Test " plus the identity from index 21 on, as kLongIdentity.substr(21) in
// the table shows, so this identity gives "Card Labeler".
const std::string kLabeler4 = "04.10 - 12.03.2019 - Card Labeler";
const std::string kLabeler3 = "03.20 - 01.01.2020 - Labeler";
// Longer than the 255 characters a search text is cut to; shown whole all the same.
const std::string kLongIdentity = kLabeler4 + std::string(250, '.') + " rev B";

// The low E2 byte's bits 0-6 are flags 1-7 and the high byte's are flags 8-14, so 0x7F gives 1 to
// 7. Generation 3 asks FB, while a later board on a shared line asks FC1. When nothing can be
// written, no write is recorded and the generation falls back to 3. An unanswered FF skips the
// poll but still reads flags, and an unanswered FC still polls. Card Labeler leaves module type
// 36, Labeler 20 and an unknown device 46; Ampel keeps 17.
INSTANTIATE_TEST_SUITE_P(
    Lines, SensorStart,
    ::testing::Values(
        // Low byte 0x90: flag 5; high byte 0x81: flag 8 (bit 7 of either byte means nothing).
        StartCase{"PlainLaterBoard",
                  0,
                  0,
                  0,
                  kLabeler4,
                  false,
                  true,
                  0x81,
                  0x90,
                  {"FF", "FC", "02"},
                  kLabeler4,
                  "Sensor Test Card Labeler",
                  4,
                  {5, 8},
                  {},
                  true,
                  36},
        StartCase{"SharedLaterBoard",
                  1,
                  1,
                  3,
                  kLabeler4,
                  false,
                  true,
                  0x81,
                  0x90,
                  {"AC3FF", "AC3FC1", "AC302"},
                  kLabeler4,
                  "Sensor Test Card Labeler",
                  4,
                  {5, 8},
                  {},
                  true,
                  36},
        StartCase{"SharedGeneration3",
                  1,
                  0,
                  7,
                  kLabeler3,
                  false,
                  true,
                  0x00,
                  0x7F,
                  {"AD7FF", "AD7FB", "AD702"},
                  kLabeler3,
                  "Sensor Test Labeler",
                  3,
                  {1, 2, 3, 4, 5, 6, 7},
                  {},
                  false,
                  20},
        StartCase{"NothingCanBeWritten",
                  0,
                  0,
                  0,
                  kLabeler4,
                  true,
                  true,
                  0,
                  0,
                  {},
                  "unknown device",
                  "Sensor Test unknown device",
                  3,
                  {},
                  {"Cannot send Data to COM-Port COM5"},
                  false,
                  46},
        StartCase{"IdentityNotAnswered",
                  0,
                  0,
                  0,
                  "",
                  false,
                  true,
                  0x00,
                  0x10,
                  {"FF", "FC"},
                  "unknown device",
                  "Sensor Test unknown device",
                  3,
                  {5},
                  {},
                  false,
                  46},
        StartCase{"ConfigurationNotAnswered",
                  0,
                  0,
                  0,
                  kLabeler4,
                  false,
                  false,
                  0,
                  0,
                  {"FF", "FC", "02"},
                  kLabeler4,
                  "Sensor Test Card Labeler",
                  4,
                  {},
                  {},
                  true,
                  36},
        StartCase{"ShortIdentityHasNoTitleText",
                  0,
                  0,
                  0,
                  "04.1",
                  false,
                  true,
                  0,
                  0,
                  {"FF", "FC", "02"},
                  "04.1",
                  "Sensor Test ",
                  4,
                  {},
                  {},
                  true,
                  46},
        StartCase{"LongIdentityShownWhole",
                  0,
                  0,
                  0,
                  kLongIdentity,
                  false,
                  true,
                  0,
                  0,
                  {"FF", "FC", "02"},
                  kLongIdentity,
                  "Sensor Test " + kLongIdentity.substr(21),
                  4,
                  {},
                  {},
                  true,
                  36},
        StartCase{"KeyThatKeepsTheModuleType",
                  0,
                  0,
                  0,
                  "03.00 - 01.01.2020 - Ampel",
                  false,
                  true,
                  0,
                  0,
                  {"FF", "FC", "02"},
                  "03.00 - 01.01.2020 - Ampel",
                  "Sensor Test Ampel",
                  3,
                  {},
                  {},
                  false,
                  17}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

} // namespace
