#pragma once
#include "framing.h"
#include "seriallink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The card feeder of the older protocol (zero-byte framing): requests, its 34-character
// status and its feed result, and the single and multi card runs on g_ComHandle.

constexpr uint8_t ReqEnableRs232[1] = {0x18};
constexpr uint8_t ReqFeederInit[3] = {'0', '1', 0};
constexpr uint8_t ReqFeederFeed[3] = {'0', '4', 0};

// The status reply to "02" (ReqSensorStates), at most 35 bytes with its zero byte.
constexpr size_t kFeederStatusLength = 34;
constexpr size_t kFeederStatusCapacity = 35;
// The feed result to "04": the command code's two characters, then the result code.
constexpr size_t kFeedResultLength = 5;

struct FeederStatus {
    enum class Kind {
        Status,     // the 34 characters
        ErrorReply, // four digits: command code and error code
        Invalid,    // any other length, or no zero byte within 35 bytes
    };
    Kind kind = Kind::Invalid;
    bool cardReady = false;       // character 19 is "1"
    bool feederEmpty = false;     // character 19 is "0"
    bool noError = false;         // characters 28 and 29 are "00"
    bool nextDeviceError = false; // character 29 is "1"
    int commandCode = 0;          // ErrorReply
    int errorCode = 0;            // ErrorReply
};
// reply: the bytes before the zero byte (length of them).
FeederStatus ParseFeederStatus(const uint8_t* reply, size_t length);

struct FeedResult {
    bool valid = false; // a result code stands from character 2 on
    int commandCode = 0;
    int resultCode = 0;
};
// The bytes that came (at most kFeedResultLength; a zero byte ends them early).
FeedResult ParseFeedResult(const uint8_t* bytes, size_t length);

// The result codes of a feed.
enum FeedResultCode { FEED_DONE = 0, FEED_NO_CARDS = 1, FEED_CANNOT_SEPARATE = 2, FEED_NEXT_BUSY = 3 };

class FeederTest {
public:
    // The count of a multi-card run, each time it changes (0 at its start).
    std::function<void(int count)> showCount;
    // Asked between the cycles of a multi-card run: true ends the run.
    std::function<bool()> stopRequested;

    // The single byte 0x18 that switches the feeder's serial interface on.
    void enableRs232();
    // "01": the feeder initialises; no reply.
    void init();
    // One feed cycle: the status, then the feed when a card is ready.
    void singleCard();
    // Feed cycles until the feeder reports a condition, the reply stays away, or a stop is
    // asked for. Returns the count of cards fed.
    int multiCard();

private:
    enum class StatusRead { Reply, NoReply, Failed };
    // Writes "02" and reads the status into m_status (its length in m_statusLength).
    StatusRead readStatus();
    enum class FeedOutcome { Done, Condition, NoReply, Failed };
    // Writes "04", reads its result and says what it means.
    FeedOutcome feed();
    bool send(const uint8_t* bytes, uint32_t length);

    uint8_t m_status[kFeederStatusCapacity + 1] = {};
    size_t m_statusLength = 0;
};
