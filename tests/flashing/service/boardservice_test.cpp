// The board-service requests: their bytes, the service code, the serial number's data
// exchange, and one button's run against a simulated board on a pseudo-terminal.
#include "boardservice.h"
#include "fakeport.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "serviceboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the board-service functions from outside: the exact bytes each ServiceRequest puts on the
// line, IsServiceCode, TakeSerialNumber turning typed text into a number or a prompt message, and
// SendServiceRequest on a FakePort. The ServiceButton fixture runs RunServiceRequest end to end
// against SimBoard on a pseudo-terminal in a temporary ports folder, with ServiceBoard reading
// back what the board took. After every run, whether sent, refused or failed, g_ComHandle must be
// closed and g_Busy 0. SetUp and TearDown reset the shared globals and install and remove the test
// clock, so each test starts from the same state.
Bytes text(const std::string& s, bool withZero = true)
{
    Bytes b(s.begin(), s.end());
    // Requests end in a zero byte; withZero=false leaves it off.
    if (withZero) b.push_back(0);
    return b;
}

// One row: the request, the number passed with it, and the exact bytes expected on the wire.
struct BytesRow {
    const char* name;
    ServiceRequest request;
    uint16_t serial;
    Bytes wire;
};

class RequestBytes : public testing::TestWithParam<BytesRow> {};

TEST_P(RequestBytes, ExactlyTheseBytes)
{
    EXPECT_EQ(ServiceRequestBytes(GetParam().request, GetParam().serial), GetParam().wire);
}

// The decimal form writes five ASCII digits padded with zeros (0 gives "00000"). The byte form
// sends the number high byte first: 1234 is 0x04D2, giving 0x04 then 0xD2. A clear ignores the
// number and sends "FD" with its zero. 0x0D0A must go out as the data bytes 0x0D 0x0A, not end the
// request early.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestBytes,
    testing::Values(
        BytesRow{"ClearIgnoresTheNumber", ServiceRequest::ClearCardCounter, 1234, text("FD")},
        BytesRow{"Decimal1234", ServiceRequest::SetSerialDecimal, 1234, text("F101234")},
        BytesRow{"DecimalZero", ServiceRequest::SetSerialDecimal, 0, text("F100000")},
        BytesRow{"DecimalLargest", ServiceRequest::SetSerialDecimal, 65535, text("F165535")},
        BytesRow{"Bytes1234", ServiceRequest::SetSerialBytes, 1234, Bytes{'F', '1', 0x04, 0xD2, 0}},
        // The zero bytes are data and all go out: five bytes, whatever they hold.
        BytesRow{"BytesZero", ServiceRequest::SetSerialBytes, 0, Bytes{'F', '1', 0, 0, 0}},
        BytesRow{"BytesLargest", ServiceRequest::SetSerialBytes, 65535, Bytes{'F', '1', 0xFF, 0xFF, 0}},
        BytesRow{"BytesLookLikeCrLf", ServiceRequest::SetSerialBytes, 0x0D0A,
                 Bytes{'F', '1', 0x0D, 0x0A, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ServiceCode, OnlyTheWholeCodeInItsCase)
{
    EXPECT_TRUE(IsServiceCode("QvSvc742"));
    // Each wrong code differs from the right one by length, case, one character, or a blank at
    // either end; only an exact match passes.
    for (const char* wrong : {"", "QvSvc74", "QvSvc742x", "QvSvc7422", "qvSvc742", "QVSVC742", "QvSvc743",
                              "RvSvc742", " QvSvc742", "QvSvc742 "})
        EXPECT_FALSE(IsServiceCode(wrong)) << '"' << wrong << '"';
}

struct TakeRow {
    const char* typed;
    std::optional<uint16_t> value;
    const char* message; // nullptr: none
};

TEST(SerialNumberExchange, RangeAndMessages)
{
    const char* kPositive = "Enter a positive integer.";
    const char* kRange = "Enter an integer between 0 and 65535.";
    // Leading zeros and blanks around the digits are accepted. A sign, letters or a 0x prefix give
    // the positive-integer message. Any value above 65535 gives the range message, even one too
    // long for any integer type.
    const TakeRow rows[] = {
        {"1234", 1234, nullptr},
        {"0", 0, nullptr},
        {"00042", 42, nullptr},
        {" 17 ", 17, nullptr},
        {"65535", 65535, nullptr},
        {"65536", std::nullopt, kRange},
        {"99999999999999999999999", std::nullopt, kRange}, // never wraps into range
        {"", std::nullopt, kPositive},
        {"  ", std::nullopt, kPositive},
        {"12a", std::nullopt, kPositive},
        {"-1", std::nullopt, kPositive},
        {"0x10", std::nullopt, kPositive},
    };
    for (const TakeRow& row : rows) {
        // A fresh prompt recorder for each row, so each row sees only its own message.
        RecordingPrompt prompt;
        EXPECT_EQ(TakeSerialNumber(row.typed), row.value) << '"' << row.typed << '"';
        if (row.message)
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{row.message}) << '"' << row.typed << '"';
        else
            EXPECT_TRUE(prompt.shown.empty()) << '"' << row.typed << '"';
    }
}

TEST(SendOnOpenLine, PurgesThenWritesEveryByte)
{
    ScopedFakeClock fake;
    auto port = std::make_shared<FakePort>(fake.clock);
    port->maxWriteChunk = 2; // the line takes a few bytes at a time
    ComHandle line = port;
    // The line is already open; the send purges it once, then writes "F101234" and the zero two
    // bytes at a time.
    EXPECT_TRUE(SendServiceRequest(line, ServiceRequest::SetSerialDecimal, 1234));
    EXPECT_EQ(port->purges, 1);
    EXPECT_EQ(port->written(), text("F101234"));
    // All eight bytes are counted, the zero included.
    EXPECT_EQ(g_BytesTransferred, 8u);
}

TEST(SendOnOpenLine, FailedWriteIsFalse)
{
    ScopedFakeClock fake;
    auto port = std::make_shared<FakePort>(fake.clock);
    port->failWrite = true;
    ComHandle line = port;
    // A failed write makes the send return false.
    EXPECT_FALSE(SendServiceRequest(line, ServiceRequest::ClearCardCounter, 0));
}

// A clock that runs an action at the first wait (the settle time after the port opened).
class ActionClock : public Clock {
public:
    int64_t nowMs() override { return m_now; }
    void sleepMs(int ms) override
    {
        // std::exchange clears onFirstSleep before calling it, so the action runs only once, even
        // if it sleeps in turn.
        if (onFirstSleep) std::exchange(onFirstSleep, nullptr)();
        // Time advances only by the amounts slept, so waits take no real time.
        m_now += ms;
    }
    std::function<void()> onFirstSleep;

private:
    int64_t m_now = 1000;
};

// The simulated board appears as COM8; the "port does not open" row depends on that name.
constexpr unsigned kPort = 8;

class ServiceButton : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        // The board must be running in the ports folder before the port is marked as selected and
        // present.
        ASSERT_TRUE(board.start(folder.path(), kPort));
        g_CurrentPort = kPort;
        g_PortPresent[kPort] = 1;
        // The fixture's clock is used for the whole test; TearDown sets it back to nullptr.
        setClock(&clock);
    }
    void TearDown() override
    {
        setClock(nullptr);
        board.stop();
        ResetSharedState();
    }
    ActionClock clock;
    TempPortsFolder folder;
    SimBoard board;
    // Built after board, because members are initialized in declaration order and this one refers
    // to board.
    ServiceBoard service{board};
    RecordingPrompt prompt;
};

TEST_F(ServiceButton, EachButtonReachesTheBoardAndClosesThePort)
{
    struct Row {
        ServiceRequest request;
        uint16_t serial;
        ServiceBoard::Form form;
    };
    const Row rows[] = {{ServiceRequest::SetSerialDecimal, 1234, ServiceBoard::Form::Decimal},
                        {ServiceRequest::SetSerialBytes, 0x0D0A, ServiceBoard::Form::Bytes},
                        {ServiceRequest::SetSerialBytes, 0, ServiceBoard::Form::Bytes},
                        {ServiceRequest::ClearCardCounter, 0, ServiceBoard::Form::Bytes}};
    int clears = 0;
    int handled = 0;
    for (const Row& row : rows) {
        board.clearRecords();
        // The counter is set before each row, so every clear shows as a change.
        board.setCounter(4711);
        EXPECT_EQ(RunServiceRequest(row.request, row.serial), ServiceOutcome::Sent);
        // The port is closed and g_Busy is back to 0 as soon as RunServiceRequest returns.
        EXPECT_FALSE(g_ComHandle);
        EXPECT_EQ(g_Busy, 0);
        // handled counts the rows so far, so this waits for the n-th handled request and not just
        // any.
        ASSERT_TRUE(service.waitUntilHandled(++handled));
        EXPECT_EQ(board.received(), ServiceRequestBytes(row.request, row.serial));
        if (row.request == ServiceRequest::ClearCardCounter) {
            EXPECT_EQ(service.counterClears(), ++clears);
        } else {
            EXPECT_EQ(service.serialNumber(), row.serial);
            EXPECT_EQ(service.lastForm(), row.form);
        }
    }
    // The board found none of the requests malformed.
    EXPECT_EQ(service.malformed(), 0);
    EXPECT_TRUE(prompt.shown.empty());

    // What the board took is what it reports afterwards.
    ASSERT_TRUE(OpenComPort(kPort, &g_ComHandle, 9600, 8, 0, 0));
    const uint32_t request = 3;
    ASSERT_TRUE(WriteCommand(g_ComHandle, "F9", &request));
    g_ReplyLength = 0;
    ASSERT_TRUE(ReadReply(g_ComHandle, READ_TO_NUL, g_ReplyBuffer, &g_ReplyLength));
    EXPECT_STREQ(reinterpret_cast<const char*>(g_ReplyBuffer), "F90");
    CloseComPort(g_ComHandle);
}

TEST_F(ServiceButton, RefusedBeforeAnythingIsSent)
{
    struct Row {
        const char* name;
        std::function<void()> arrange;
        ServiceOutcome outcome;
        std::string message;
    };
    // Each row breaks one precondition; port 100 is refused even when marked present.
    const Row rows[] = {
        {"no port selected", [] { g_CurrentPort = 0; }, ServiceOutcome::NoPort, "No COM-Port selected"},
        {"port not present", [] { g_PortPresent[kPort] = 0; }, ServiceOutcome::NoPort,
         "No COM-Port selected"},
        {"port beyond the table", [] { g_CurrentPort = 200; }, ServiceOutcome::NoPort,
         "No COM-Port selected"},
        {"port 100",
         [] {
             g_CurrentPort = 100;
             g_PortPresent[100] = 1;
         },
         ServiceOutcome::NoPort, "No COM-Port selected"},
        {"port does not open",
         [this] {
             // COM8 is there but no serial line.
             board.stop();
             // The board is stopped first; create_symlink throws if COM8 already exists.
             std::filesystem::create_symlink("/dev/null", folder.path() + "/COM8");
         },
         ServiceOutcome::OpenFailed, "Cannot open COM"},
        {"shared line", [] { g_BusMode = 1; }, ServiceOutcome::SharedLine, kSharedLineRefusal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // TearDown then SetUp rebuilds the fixture between rows, so each row breaks only its own
        // precondition.
        TearDown();
        SetUp();
        row.arrange();
        // All three requests are refused in the same way, with the same single message.
        for (ServiceRequest r : {ServiceRequest::SetSerialDecimal, ServiceRequest::SetSerialBytes,
                                 ServiceRequest::ClearCardCounter}) {
            prompt.shown.clear();
            EXPECT_EQ(RunServiceRequest(r, 1234), row.outcome);
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{row.message});
            EXPECT_FALSE(g_ComHandle);
            EXPECT_EQ(g_Busy, 0);
        }
        // Nothing reached the board for any request in the row.
        EXPECT_TRUE(board.received().empty());
    }
}

TEST_F(ServiceButton, FailedWriteIsReportedAndThePortClosed)
{
    // The line vanishes after the port opened, before the request goes out.
    clock.onFirstSleep = [this] { board.hangUp(); };
    EXPECT_EQ(RunServiceRequest(ServiceRequest::SetSerialDecimal, 1234), ServiceOutcome::WriteFailed);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Cannot write to COM"});
    EXPECT_FALSE(g_ComHandle);
    EXPECT_EQ(g_Busy, 0);
    // The board took no number, so none is reported.
    EXPECT_EQ(service.serialNumber(), std::nullopt);
}

} // namespace
