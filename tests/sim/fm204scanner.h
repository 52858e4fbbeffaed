#pragma once
#include "simboard.h"

#include <memory>
#include <string>

// A Honeywell FM204 scanner on a simulated line: the trigger 0x16 "T" CR answers the
// barcode in view and a CR (nothing while none is in view); the untrigger 0x16 "U" CR
// is only counted.
class Fm204Scanner {
public:
    explicit Fm204Scanner(SimBoard& board);
    // The barcode in view (empty: none, the scanner stays silent).
    void setBarcode(const std::string& barcode);
    // The whole answer instead of the barcode and its CR.
    void setAnswer(const std::string& bytes);
    int triggers() const;
    int untriggers() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
