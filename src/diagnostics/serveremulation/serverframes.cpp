/*
 * Assembles request frames one byte at a time and builds the answer frame. take holds bytes until
 * ETX, then checks the length and for zero bytes. An overlong frame is rejected at once, and its
 * remaining bytes are dropped up to its ETX.
 */
#include "serverframes.h"

ServerFrameReader::Event ServerFrameReader::take(uint8_t byte)
{
    if (m_dropping) {
        if (byte == kServerEtx) m_dropping = false;
        return Event::None;
    }
    if (byte != kServerEtx) {
        // With 258 bytes held, one more byte and the ETX would make 260, which is over 259, so the
        // frame is rejected now.
        if (m_frame.size() + 1 >= kServerFrameMax) {
            // With this byte and the ETX still to come the request cannot fit any more.
            m_frame.clear();
            m_hasZero = false;
            m_dropping = true;
            return Event::BadFrame;
        }
        m_hasZero = m_hasZero || byte == 0;
        m_frame.push_back(byte);
        return Event::None;
    }
    // The length counts the ETX: 5 held bytes give 6, the shortest frame, which has an empty
    // payload.
    const size_t length = m_frame.size() + 1;
    const bool good = length >= kServerFrameMin && !m_hasZero;
    // The payload skips the four header bytes and the byte before ETX.
    if (good) m_payload.assign(m_frame.begin() + kServerHeaderBytes, m_frame.end() - 1);
    m_frame.clear();
    m_hasZero = false;
    return good ? Event::Frame : Event::BadFrame;
}

void ServerFrameReader::reset()
{
    m_frame.clear();
    m_hasZero = false;
    m_dropping = false;
    m_payload.clear();
}

std::vector<uint8_t> ServerAnswerFrame(const std::string& identifier)
{
    std::vector<uint8_t> answer;
    answer.reserve(kServerAnswerBytes);
    answer.push_back(kServerStx);
    for (size_t i = 0; i < kServerIdDigits; ++i)
        answer.push_back(static_cast<uint8_t>(i < identifier.size() ? identifier[i] : '0'));
    answer.push_back('\r');
    answer.push_back('\n');
    return answer;
}
