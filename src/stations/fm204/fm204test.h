#pragma once
#include "seriallink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A Honeywell FM204 scanner on the PC's own port: Start triggers it, and the barcode it
// answers (ended by CR) is shown; without an answer within 3 seconds it is untriggered.

constexpr uint8_t ReqScannerTrigger[3] = {0x16, 'T', 0x0D};
constexpr uint8_t ReqScannerUntrigger[3] = {0x16, 'U', 0x0D};
constexpr int64_t kScanWaitMs = 3000;
// The answer with its CR.
constexpr size_t kScanAnswerCapacity = 256;

// The barcode of a scanner's answer as ReadReply left it (count bytes, the last the CR);
// nothing when the read failed or the answer is no barcode line.
bool ScannerAnswerText(const uint8_t* answer, uint32_t count, std::string* text);

class Fm204Test {
public:
    Fm204Test();
    // Called whenever the result text changes.
    std::function<void(const std::string&)> showText;
    const std::string& text() const { return m_text; }

    // One scan on g_ComHandle.
    void start();

private:
    void setText(const std::string& text);
    bool waitForAnswer();

    std::string m_text;
};
