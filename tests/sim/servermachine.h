#pragma once
#include "simboard.h"

#include <mutex>
#include <string>
#include <vector>

// A machine that asks its host for print data, on a SimBoard's line: it sends request
// frames (four header bytes, the data, one more byte, ETX) and collects what the host
// answers: STX, eight digits, CR LF, or NAK.
class ServerMachine {
public:
    explicit ServerMachine(SimBoard& board);

    // A request frame around data: "0001", data, 'P', ETX.
    static std::string frame(const std::string& data);

    // Sends bytes as they are (a frame, a broken frame, noise).
    void send(const std::string& bytes);
    // Sends one request and waits (up to timeoutMs) for its answer; the answer, or an
    // empty text when none came.
    std::string ask(const std::string& data, int timeoutMs = 5000);

    // Every answer so far: the identifier's digits, or "NAK"; anything the machine cannot
    // read as an answer is kept as "?" and the bytes that made it.
    std::vector<std::string> answers() const;
    // Waits (up to timeoutMs) until at least n answers have come.
    bool waitForAnswers(size_t n, int timeoutMs = 5000) const;

private:
    SimBoard& m_board;
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_pending;
    std::vector<std::string> m_answers;
};
