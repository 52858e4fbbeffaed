#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The frames of a machine that asks its host for print data, and the host's answers.
//
// A request is everything up to and including ETX: four header bytes, the payload, one
// more byte, ETX. Header and the byte before ETX mean nothing to the host. A request
// holds 6 to 259 bytes and no zero byte; anything else is answered with NAK.
// The answer is STX, the eight digits of the identifier, CR, LF; or NAK alone when no
// sheet could be printed for the request.

constexpr uint8_t kServerStx = 0x02;
constexpr uint8_t kServerEtx = 0x03;
constexpr uint8_t kServerNak = 0x15;
constexpr size_t kServerHeaderBytes = 4;
constexpr size_t kServerFrameMin = 6;   // header, end byte, ETX: an empty payload
constexpr size_t kServerFrameMax = 259; // payload at most 253 bytes
constexpr size_t kServerIdDigits = 8;
constexpr size_t kServerAnswerBytes = 11;

// Puts request frames together from the bytes as they arrive, one byte at a time, so a
// caller can stop after each frame and answer it before it looks at the next.
class ServerFrameReader {
public:
    enum class Event {
        None,     // the byte belongs to a frame still coming (or to the rest of an overlong one)
        Frame,    // a request ended; payload() holds its data
        BadFrame, // a request too short, with a zero byte, or longer than the longest
    };

    Event take(uint8_t byte);

    // The data of the last Frame.
    const std::string& payload() const { return m_payload; }
    // Bytes of a request have come and its ETX has not (also while the rest of an
    // overlong request is dropped).
    bool inFrame() const { return !m_frame.empty() || m_dropping; }
    // Bytes held for the frame coming; never more than kServerFrameMax.
    size_t held() const { return m_frame.size(); }
    void reset();

private:
    std::vector<uint8_t> m_frame;
    bool m_hasZero = false;
    // An overlong request was answered as soon as it grew too long; what follows up to
    // its ETX is still that request and is dropped, not taken for the next one.
    bool m_dropping = false;
    std::string m_payload;
};

// STX, the identifier's eight digits, CR, LF.
std::vector<uint8_t> ServerAnswerFrame(const std::string& identifier);
