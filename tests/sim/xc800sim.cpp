/*
 * Simulates a chip's bootstrap loader as a byte controller: take feeds each arriving byte to the
 * current phase, which moves from Sync (a lone 0x80, or the LIN sequence with breaks reported
 * through lineBreak) to Loader (8-byte headers and blocks of the size the program header chose) to
 * Running. Flash starts as seeded random bytes so runs repeat, and programming is checked against
 * a map of erased bytes. Tests can script the answer to the n-th frame of a kind and read flash,
 * errors and events back under the same mutex take holds.
 */
#include "xc800sim.h"

#include <cstdio>
#include <algorithm>
#include <random>
#include <utility>

namespace {

constexpr uint8_t kAck = 0x55;
constexpr uint8_t kChecksumError = 0xFE;
constexpr uint8_t kBlockError = 0xFF;

// The LIN synchronisation as the loader expects it: the first frame, then the second.
const uint8_t kLinBytes[] = {0x55, 0x3C, 0x7F, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x01, 0x71, 0x55, 0x7D};
// By the time byte kLinFirst of the sequence arrives at least one break must have ended, and two
// by its last byte.
constexpr size_t kLinFirst = 11;

// The flash as the erase masks see it: a bank of sectors at an address, its sectors'
// sizes in the order of the mask bits, and where its mask bits lie (parameter index of
// the first eight, of the rest).
struct Bank {
    uint32_t address;
    std::vector<uint32_t> sectors;
    // Index p of the frame byte 2 + p whose bits choose the first eight sectors; highParam does
    // the same for sectors 8 on, -1 where a bank has none.
    int lowParam;
    int highParam;
};

// In the larger layout, bit 1 of frame byte 3 chooses the bank at 0x2000, sector 1, so it erases
// 0x3E00-0x3EFF.
const std::vector<Bank>& pFlashBanks(bool xc866)
{
    static const std::vector<Bank> xc888 = {{0x0000, {0x1E00, 0x100, 0x100}, 0, -1},
                                            {0x2000, {0x1E00, 0x100, 0x100}, 1, -1},
                                            {0x4000, {0x1E00, 0x100, 0x100}, 2, -1}};
    static const std::vector<Bank> xc866Banks = {{0x0000, {0xF00, 0x80, 0x80}, 0, -1},
                                                 {0x1000, {0xF00, 0x80, 0x80}, 1, -1},
                                                 {0x2000, {0xF00, 0x80, 0x80}, 2, -1}};
    return xc866 ? xc866Banks : xc888;
}

const std::vector<Bank>& dFlashBanks()
{
    static const std::vector<uint32_t> sectors = {0x400, 0x400, 0x200, 0x200, 0x100,
                                                  0x100, 0x80,  0x80,  0x80,  0x80};
    // Both banks share the ten sector sizes, 0xE00 bytes in all; the bits for sectors 8 and 9 sit
    // in the byte after those of the first eight.
    static const std::vector<Bank> banks = {{0x6000, sectors, 2, 3}, {0x7000, sectors, 0, 1}};
    return banks;
}

std::string hex(uint32_t value, int digits)
{
    char text[16];
    // Upper-case hex padded with zeros to digits: hex(0x3C, 4) gives 003C.
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

SimXC800::SimXC800(uint32_t seed, std::optional<uint32_t> identification)
    : m_identification(identification), m_flashEnd(identification ? kFlashSize : 0x3000)
{
    // The same seed gives the same flash, and m_initial keeps it for comparison; no byte counts as
    // erased until an erase header covers it.
    std::mt19937 random(seed);
    m_flash.resize(kFlashSize);
    for (auto& b : m_flash)
        b = static_cast<uint8_t>(random());
    m_initial = m_flash;
    m_erased.assign(kFlashSize, false);
}

void SimXC800::setRequireBreaks(bool required)
{
    std::lock_guard lock(m_mutex);
    m_requireBreaks = required;
}

void SimXC800::ignoreSyncs(int n)
{
    std::lock_guard lock(m_mutex);
    m_ignoreSyncs = n;
}

void SimXC800::answerFrame(char kind, int index, std::optional<std::vector<uint8_t>> answer)
{
    std::lock_guard lock(m_mutex);
    m_answers[{kind, index}] = std::move(answer);
}

// A break's length is its end time minus its start; an end without a start is ignored, and only
// ended breaks count for the LIN check.
void SimXC800::lineBreak(bool on, int64_t atMs)
{
    std::lock_guard lock(m_mutex);
    if (on) {
        m_breakOn = atMs;
        return;
    }
    if (m_breakOn < 0) return;
    m_breakLengths.push_back(atMs - m_breakOn);
    m_breakOn = -1;
    ++m_breaks;
}

// Each byte goes to the phase current when it arrives, so one chunk can complete the sync and go
// on into a header; answers of every frame completed in the chunk come back together.
std::vector<uint8_t> SimXC800::take(const uint8_t* data, size_t n)
{
    std::lock_guard lock(m_mutex);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n; ++i) {
        switch (m_phase) {
        case Phase::Sync:
            syncByte(data[i], out);
            break;
        case Phase::Loader:
            loaderByte(data[i], out);
            break;
        case Phase::Running:
            error("a byte after the run header: 0x" + hex(data[i], 2));
            break;
        }
    }
    return out;
}

void SimXC800::syncByte(uint8_t b, std::vector<uint8_t>& out)
{
    // With nothing collected, 0x80 alone synchronises; once a LIN sequence has begun, each byte is
    // compared against it.
    if (m_linBytes.empty() && b == 0x80) {
        synchronised(false, out);
        return;
    }
    if (m_linBytes.empty() && b != kLinBytes[0]) {
        error("a byte that synchronises nothing: 0x" + hex(b, 2));
        return;
    }
    m_linBytes.push_back(b);
    const size_t at = m_linBytes.size();
    // A wrong byte drops the partial sequence and the breaks seen, so the program must start over
    // with new breaks.
    if (b != kLinBytes[at - 1]) {
        error("LIN synchronisation: byte " + std::to_string(at) + " is 0x" + hex(b, 2));
        m_linBytes.clear();
        m_breaks = 0;
        return;
    }
    // One break is needed at byte kLinFirst, two at the last byte, none elsewhere.
    const int breaksNeeded = at == kLinFirst ? 1 : at == sizeof kLinBytes ? 2 : 0;
    if (m_requireBreaks && m_breaks < breaksNeeded) {
        error("LIN synchronisation: frame " + std::to_string(breaksNeeded) + " without a break before it");
        m_linBytes.clear();
        m_breaks = 0;
        return;
    }
    if (at < sizeof kLinBytes) return;
    m_linBytes.clear();
    m_breaks = 0;
    synchronised(true, out);
}

void SimXC800::synchronised(bool lin, std::vector<uint8_t>& out)
{
    ++m_syncs;
    // An ignored sync is counted but gets no answer, does not reach frameAnswer and leaves the
    // phase at Sync.
    if (m_ignoreSyncs > 0) {
        --m_ignoreSyncs;
        return;
    }
    // A scripted answer replaces the acknowledgement and keeps the board in Sync.
    if (auto scripted = frameAnswer('S')) {
        if (*scripted) out.insert(out.end(), (*scripted)->begin(), (*scripted)->end());
        return;
    }
    m_lin = lin;
    m_phase = Phase::Loader;
    event(lin ? "synchronised (LIN)" : "synchronised");
    out.push_back(kAck);
}

void SimXC800::loaderByte(uint8_t b, std::vector<uint8_t>& out)
{
    // A bad frame type is answered at once and not kept, so the next byte starts a new frame.
    if (m_frame.empty()) {
        if (b != 0x00 && b != 0x01 && b != 0x02) {
            error("a frame of type 0x" + hex(b, 2));
            out.push_back(kBlockError);
            return;
        }
        if (b != 0x00 && m_blockSize == 0) {
            error("a block of type " + std::to_string(b) + " without a program header");
            out.push_back(kBlockError);
            return;
        }
    }
    m_frame.push_back(b);
    // Headers are 8 bytes; blocks are the type, m_blockSize data bytes and a checksum, so 66 bytes
    // for 64-byte blocks.
    if (m_frame[0] == 0x00) {
        if (m_frame.size() == 8) header(out);
    } else if (m_frame.size() == m_blockSize + 2) {
        block(out);
    }
}

void SimXC800::header(std::vector<uint8_t>& out)
{
    std::array<uint8_t, 8> frame;
    std::copy(m_frame.begin(), m_frame.end(), frame.begin());
    m_frame.clear();
    const uint8_t mode = frame[1];
    const char kind = mode == 0x0A ? 'I' : mode == 0x04 ? 'E' : mode == 0x02 ? 'P' : mode == 0x03 ? 'R' : 'H';
    // A script answers before the checksum is checked, so it applies to frames with any checksum
    // and has no other effect.
    if (auto scripted = frameAnswer(kind)) {
        if (*scripted) out.insert(out.end(), (*scripted)->begin(), (*scripted)->end());
        return;
    }
    // The header checksum is the XOR of bytes 1 to 6.
    uint8_t check = 0;
    for (int i = 1; i <= 6; ++i)
        check ^= frame[i];
    if (check != frame[7]) {
        error("header of mode 0x" + hex(mode, 2) + ": checksum 0x" + hex(frame[7], 2) + ", 0x" + hex(check, 2) +
              " expected");
        out.push_back(kChecksumError);
        return;
    }
    switch (kind) {
    case 'I':
        // The XC866-4FFx knows no identification.
        if (!m_identification) {
            out.push_back(kBlockError);
            return;
        }
        out.push_back(kAck);
        // The identification follows the acknowledgement as four bytes, most significant first.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(*m_identification >> shift));
        event("identification 0x" + hex(*m_identification, 8));
        return;
    case 'E':
        // Area byte 0x00 chooses the P-Flash banks; 0x40 the upper banks, accepted only when there
        // is an identification.
        if (frame[6] != 0x00 && (frame[6] != 0x40 || !m_identification)) {
            error("erase header with the area byte 0x" + hex(frame[6], 2));
            out.push_back(kBlockError);
            return;
        }
        erase(frame);
        out.push_back(kAck);
        return;
    case 'P': {
        // The address comes from bytes 2 and 3, big-endian; length byte 0x42 means 64-byte blocks,
        // 0x22 32-byte ones, and the address must be a multiple of that size, so 0x1040 passes for
        // 64 but 0x1020 does not.
        const uint32_t address = static_cast<uint32_t>(frame[2]) << 8 | frame[3];
        const size_t size = frame[4] == 0x42 ? 64 : frame[4] == 0x22 ? 32 : 0;
        if (size == 0 || address % size != 0 || m_blockSize != 0) {
            error("program header at 0x" + hex(address, 4) + " with the length byte 0x" + hex(frame[4], 2) +
                  (m_blockSize != 0 ? " while blocks are open" : ""));
            out.push_back(kBlockError);
            return;
        }
        m_blockSize = size;
        m_programAt = address;
        out.push_back(kAck);
        return;
    }
    case 'R':
        // Open blocks are recorded as an error but the program still starts; every later byte is
        // an error.
        if (m_blockSize != 0) error("run header while blocks are open");
        m_phase = Phase::Running;
        event("program started");
        out.push_back(kAck);
        return;
    default:
        error("header of mode 0x" + hex(mode, 2));
        out.push_back(kBlockError);
        return;
    }
}

void SimXC800::block(std::vector<uint8_t>& out)
{
    const std::vector<uint8_t> frame = std::move(m_frame);
    m_frame.clear();
    const bool closing = frame[0] == 0x02;
    if (auto scripted = frameAnswer(closing ? 'C' : 'D')) {
        if (*scripted) out.insert(out.end(), (*scripted)->begin(), (*scripted)->end());
        return;
    }
    uint8_t check = 0;
    // Unlike a header's, a block's XOR includes its type byte.
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        check ^= frame[i];
    if (check != frame.back()) {
        error("block at 0x" + hex(m_programAt, 4) + ": checksum 0x" + hex(frame.back(), 2) + ", 0x" +
              hex(check, 2) + " expected");
        out.push_back(kChecksumError);
        return;
    }
    // A closing block must carry only zeros; it ends the blocks, so the next program header is
    // accepted.
    if (closing) {
        for (size_t i = 1; i + 1 < frame.size(); ++i)
            if (frame[i] != 0) {
                error("closing block with data");
                out.push_back(kBlockError);
                return;
            }
        m_blockSize = 0;
        out.push_back(kAck);
        return;
    }
    const size_t size = m_blockSize;
    // 64-byte blocks belong to the P-Flash, 32-byte ones to the area above it.
    const uint32_t areaStart = size == 64 ? 0 : 0x6000;
    const uint32_t areaEnd = size == 64 ? std::min<uint32_t>(0x6000, m_flashEnd) : m_flashEnd;
    if (m_programAt < areaStart || m_programAt + size > areaEnd) {
        error("block of " + std::to_string(size) + " bytes at 0x" + hex(m_programAt, 4) + " outside its area");
        out.push_back(kBlockError);
        return;
    }
    for (size_t i = 0; i < size; ++i)
        if (!m_erased[m_programAt + i] || m_flash[m_programAt + i] != kErased) {
            error("block at 0x" + hex(m_programAt, 4) + " over flash that is not erased (0x" +
                  hex(static_cast<uint32_t>(m_programAt + i), 4) + ")");
            out.push_back(kBlockError);
            return;
        }
    std::copy(frame.begin() + 1, frame.end() - 1, m_flash.begin() + m_programAt);
    event("programmed 0x" + hex(m_programAt, 4) + "-0x" + hex(static_cast<uint32_t>(m_programAt + size - 1), 4));
    // Consecutive blocks fill consecutive addresses: after 0x1000-0x103F the next block goes to
    // 0x1040.
    m_programAt += static_cast<uint32_t>(size);
    out.push_back(kAck);
}

void SimXC800::erase(const std::array<uint8_t, 8>& frame)
{
    m_eraseHeaders.push_back(frame);
    const bool upper = frame[6] == 0x40;
    // The identification decides between the two P-Flash layouts; every erase header is recorded,
    // even one whose bits choose nothing.
    const auto& banks = upper ? dFlashBanks() : pFlashBanks(!m_identification);
    for (const Bank& bank : banks) {
        uint32_t address = bank.address;
        for (size_t s = 0; s < bank.sectors.size(); ++s) {
            const int param = s < 8 ? bank.lowParam : bank.highParam;
            // Sector s uses bit s % 8 of byte 2 + param; sectors whose param is -1 are never
            // chosen.
            const bool chosen = param >= 0 && (frame[2 + param] >> (s % 8) & 1);
            if (chosen) {
                for (uint32_t a = address; a < address + bank.sectors[s]; ++a) {
                    m_flash[a] = kErased;
                    m_erased[a] = true;
                }
                event("erased 0x" + hex(address, 4) + "-0x" + hex(address + bank.sectors[s] - 1, 4));
            }
            address += bank.sectors[s];
        }
    }
}

std::optional<std::optional<std::vector<uint8_t>>> SimXC800::frameAnswer(char kind)
{
    // Every frame of a kind reaching here counts from 0, scripted or not, so answerFrame(kind, 1,
    // ...) meets the second one. An outer nullopt means no script; an inner nullopt means a
    // scripted silence.
    const int index = m_frameCount[kind]++;
    auto it = m_answers.find({kind, index});
    if (it == m_answers.end()) return std::nullopt;
    return it->second;
}

void SimXC800::error(std::string text)
{
    // Errors appear in the event log with a prefix and alone in the error list.
    m_events.push_back("protocol error: " + text);
    m_errors.push_back(std::move(text));
}

void SimXC800::event(std::string text)
{
    m_events.push_back(std::move(text));
}

SimXC800::Phase SimXC800::phase() const
{
    std::lock_guard lock(m_mutex);
    return m_phase;
}

bool SimXC800::linSynchronised() const
{
    std::lock_guard lock(m_mutex);
    return m_lin;
}

std::vector<int64_t> SimXC800::breakLengths() const
{
    std::lock_guard lock(m_mutex);
    return m_breakLengths;
}

int SimXC800::syncs() const
{
    std::lock_guard lock(m_mutex);
    return m_syncs;
}

std::vector<uint8_t> SimXC800::flash() const
{
    std::lock_guard lock(m_mutex);
    return m_flash;
}

std::vector<uint8_t> SimXC800::initialFlash() const
{
    std::lock_guard lock(m_mutex);
    return m_initial;
}

std::vector<std::array<uint8_t, 8>> SimXC800::eraseHeaders() const
{
    std::lock_guard lock(m_mutex);
    return m_eraseHeaders;
}

std::vector<bool> SimXC800::erasedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_erased;
}

int SimXC800::frames(char kind) const
{
    // A kind never seen counts 0.
    std::lock_guard lock(m_mutex);
    auto it = m_frameCount.find(kind);
    return it == m_frameCount.end() ? 0 : it->second;
}

std::vector<std::string> SimXC800::protocolErrors() const
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}

std::vector<std::string> SimXC800::takeEvents()
{
    std::lock_guard lock(m_mutex);
    // Returns the events and empties the log, so each call sees only what happened since the last.
    return std::exchange(m_events, {});
}
