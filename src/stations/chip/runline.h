#pragma once
#include "chiptransport.h"

#include <cstdint>
#include <string>

// What both card runs say to the station, on the chip station's transport. Every wait
// is bounded: a reply that does not come ends after the reply time-out with status 24, a
// vanished line at once with status 1, and the window stays alive meanwhile.
class RunLine {
public:
    explicit RunLine(ChipTransport& transport) : m_transport(transport) {}

    // Names the step in the message line, sends the request and waits for its
    // interpreted reply (waitReply). A failed write gives status 1.
    uint32_t request(const char* step, const std::string& text, size_t logged);
    // The same, and while the station says 23 (cannot separate a card) or 29 (no cards in
    // the feeder) and the technician answers "Continue ?" with Yes, the request again.
    uint32_t requestWithRetry(const char* step, const std::string& text, size_t logged);
    // The interpreted reply into g_StatusCode. 49 and 52 (busy) announce another reply,
    // which is waited for in turn; 03 and 12 end the run and are said, never passed over.
    uint32_t waitReply();
    // "181" and "171" ask for no reply; one that comes all the same within a short
    // window is read and traced, so it is never taken for the next request's reply.
    void sendUnanswered(const std::string& text, size_t logged);

    // The card wait: "38" (a card at the station) or "02" (the online feeder ready) asked
    // until the answer is yes or STOP is pressed. A reply that is missing or too short to
    // tell sets status 1 (said once) and ends the wait.
    void waitForCard(bool onlineFeeder);
    enum class CardState { Present, Absent, Failed };
    // One card-status request "38". A reply that is missing or too short to tell sets
    // status 1; it is said unless sayFailure is false (the caller has said the fault).
    CardState cardStatus(bool sayFailure = true);

private:
    bool usableReply(bool read, uint32_t needed, bool sayFailure = true);
    ChipTransport& m_transport;
};

// "Continue ?" after 23 or 29: a Yes/No message box with the exclamation icon; true on Yes.
bool AskContinue();

// Waits ms milliseconds on the program's clock, taking window messages meanwhile; a STOP
// (g_StopRequest) ends the wait at once.
void WaitWithEvents(int64_t ms);

// The card runs' window for an answer the station need not give.
constexpr int64_t kUnansweredWindowMs = 250;
