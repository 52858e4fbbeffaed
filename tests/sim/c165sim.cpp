/*
 * Simulates a C165 board receiving bytes from the flash tool. take() pushes each byte through a
 * phase machine: synchronisation zeros, then the pre-loader and loader images compared with the
 * program's own, then loader frames that erase or program a NOR flash image. Overrides set with
 * answerFrame are looked up per frame kind and position by frameAnswer; an overridden frame is
 * answered but not carried out. One mutex guards all state: take() holds it across a whole batch,
 * and each query returns a copy under it, so a test can read while bytes arrive from another
 * thread.
 */
#include "c165sim.h"

#include "c165loaders.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The board's flash: eleven sectors, the last one ending the 512 KB.
constexpr uint32_t kSectorStart[] = {0x00000, 0x04000, 0x06000, 0x08000, 0x10000, 0x20000,
                                     0x30000, 0x40000, 0x50000, 0x60000, 0x70000};
// Must equal the number of entries in kSectorStart.
constexpr int kSectors = 11;

// A sector ends where the next one starts; the last ends at the flash size. E.g. sector 4 covers
// 0x10000 up to 0x20000, i.e. 64 KB, and sector 10 ends at 0x80000.
uint32_t sectorEnd(int s)
{
    return s + 1 < kSectors ? kSectorStart[s + 1] : SimC165::kFlashSize;
}

// Little-endian: the bytes 00 40 00 00 give 0x4000.
uint32_t address32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The size is compared first, so std::equal never reads past the end of the image.
template <size_t N> bool same(const std::vector<uint8_t>& got, const std::array<uint8_t, N>& image)
{
    return got.size() == N && std::equal(got.begin(), got.end(), image.begin());
}

// Five hex digits cover every flash address up to 0x7FFFF; larger values print more digits.
std::string hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%05X", v);
    return b;
}

std::string hexByte(uint8_t v)
{
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v);
    return b;
}

} // namespace

// kFlashSize is a multiple of 8, so the eight-byte copies fill the flash exactly. m_programmed
// holds one flag per 16-bit word, i.e. 0x40000 flags.
SimC165::SimC165(uint32_t seed, uint8_t identification) : m_identification(identification)
{
    // Random bytes, eight from each step of a splitmix64 sequence (cheap enough to make a
    // fresh board for every fuzz run).
    m_flash.resize(kFlashSize);
    uint64_t state = seed;
    for (size_t i = 0; i < kFlashSize; i += 8) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        std::memcpy(&m_flash[i], &z, 8);
    }
    m_initial = m_flash;
    m_programmed.assign(kFlashSize / 2, false);
}

void SimC165::setIdentification(uint8_t byte)
{
    std::lock_guard lock(m_mutex);
    m_identification = byte;
}

void SimC165::ignoreZeros(int n)
{
    std::lock_guard lock(m_mutex);
    m_ignoreZeros = n;
}

void SimC165::junkZeros(int n, uint8_t junk)
{
    std::lock_guard lock(m_mutex);
    m_junkZeros = n;
    m_junk = junk;
}

void SimC165::answerFrame(char kind, int index, std::optional<uint8_t> answer)
{
    std::lock_guard lock(m_mutex);
    m_answers[{kind, index}] = answer;
}

// One call may span phases; for example, the last zero and the first pre-loader bytes can arrive
// together. Replies come out in the order of the bytes that caused them.
std::vector<uint8_t> SimC165::take(const uint8_t* data, size_t n)
{
    std::lock_guard lock(m_mutex);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = data[i];
        switch (m_phase) {
        case Phase::Bootstrap:
            // A non-zero byte during synchronisation is recorded as an error but neither answered
            // nor counted, and the board keeps waiting for zeros.
            if (b != 0) {
                m_errors.push_back("byte " + hexByte(b) + " during synchronisation");
                break;
            }
            ++m_zeros;
            // Example: with ignoreZeros(2) and junkZeros(1, J), zeros 1 and 2 get no answer, zero
            // 3 gets J and zero 4 gets the identification byte. Zeros after that already belong to
            // the pre-loader.
            if (m_zeros <= m_ignoreZeros) break;
            if (m_zeros <= m_ignoreZeros + m_junkZeros) {
                out.push_back(m_junk);
                break;
            }
            out.push_back(m_identification);
            m_phase = Phase::PreLoader;
            event("synchronised, identification " + hexByte(m_identification));
            break;
        case Phase::PreLoader:
            m_loading.push_back(b);
            // Both pre-loaders are checked once the byte count reaches the word pre-loader's size.
            // same() also compares sizes, so the fast image matches only if it has that same
            // length.
            if (m_loading.size() < g_C165PreLoader.size()) break;
            if (same(m_loading, g_C165PreLoaderFast) || same(m_loading, g_C165PreLoader)) {
                m_fast = same(m_loading, g_C165PreLoaderFast);
                m_phase = Phase::Loader;
                event(std::string("pre-loader for the ") + (m_fast ? "fast" : "word") + " mode");
            } else {
                m_phase = Phase::Crashed;
                m_errors.push_back("the pre-loader is none of the program's images");
                event("pre-loader unknown: the controller runs wild");
            }
            // Emptied so the loader is collected from its first byte.
            m_loading.clear();
            break;
        case Phase::Loader: {
            m_loading.push_back(b);
            // The length to wait for depends on which pre-loader came.
            const size_t size = m_fast ? g_C165LoaderFast.size() : g_C165Loader.size();
            if (m_loading.size() < size) break;
            const bool matches = m_fast ? same(m_loading, g_C165LoaderFast) : same(m_loading, g_C165Loader);
            m_loading.clear();
            if (!matches) {
                m_phase = Phase::Crashed;
                m_errors.push_back("the loader is not the program's image for its mode");
                event("loader unknown: the controller runs wild");
                break;
            }
            m_phase = Phase::Loaded;
            event("loader running");
            // The loader's start answer counts as frame 'A' index 0, so answerFrame('A', 0, ...)
            // can replace or silence it. The phase is Loaded in either case.
            if (const auto answer = frameAnswer('A')) {
                if (*answer) out.push_back(**answer);
            } else {
                out.push_back('A');
            }
            break;
        }
        case Phase::Loaded:
            loadedByte(b, out);
            break;
        case Phase::Ended:
        // Once ended or crashed, later bytes are dropped without an answer.
        case Phase::Crashed:
            break;
        }
    }
    return out;
}

// The count is raised on every call, overridden or not, so the index is the frame's position among
// frames of its kind. The outer empty value means no override; an inner empty value means stay
// silent.
std::optional<std::optional<uint8_t>> SimC165::frameAnswer(char kind)
{
    const int index = m_frameCount[kind]++;
    auto it = m_answers.find({kind, index});
    if (it == m_answers.end()) return std::nullopt;
    return it->second;
}

// Bytes collect in m_frame until the frame for kind m_frame[0] is complete; each early return
// waits for more. Sizes: '1' is 5 (kind plus address), '2' is 7, '3' is 3, '4' is 6 plus the
// count, and 0xFF is 1.
void SimC165::loadedByte(uint8_t b, std::vector<uint8_t>& out)
{
    m_frame.push_back(b);
    const uint8_t kind = m_frame[0];
    // A forced answer replaces the operation: carryOut is never called, so nothing is erased or
    // written. The frame is cleared either way.
    auto reply = [&](std::optional<std::optional<uint8_t>> forced, auto carryOut) {
        if (forced) {
            if (*forced) out.push_back(**forced);
        } else {
            out.push_back(carryOut());
        }
        m_frame.clear();
    };
    // Crashing makes every later byte go unanswered, as with an unknown loader.
    auto wrong = [&](const std::string& why) {
        m_errors.push_back(why);
        m_phase = Phase::Crashed;
        event("protocol fault: " + why);
        m_frame.clear();
    };
    switch (kind) {
    case '1':
        if (m_frame.size() < 5) return;
        reply(frameAnswer('1'), [&] { return erase(address32(&m_frame[1])); });
        return;
    case '4': {
        // The loader kind is checked on the first byte of a frame, before its length is known.
        if (!m_fast) return wrong("a block frame to the word loader");
        if (m_frame.size() < 6) return;
        // A count byte of 0 stands for 256 bytes. E.g. a count of 0x10 gives 16 data bytes and a
        // frame of 22 bytes.
        const size_t count = m_frame[5] == 0 ? 256 : m_frame[5];
        if (m_frame.size() < 6 + count) return;
        reply(frameAnswer('4'), [&] { return program(address32(&m_frame[1]), &m_frame[6], count, '4'); });
        return;
    }
    case '2':
        if (m_fast) return wrong("a word frame to the fast loader");
        if (m_frame.size() < 7) return;
        // Each '2' frame sets a new start address, and each '3' frame continues at the word after
        // the last one.
        m_nextWord = address32(&m_frame[1]);
        m_wordStarted = true;
        reply(frameAnswer('2'), [&] { return program(m_nextWord, &m_frame[5], 2, '2'); });
        // The address advances even when the write was refused or overridden, so a following '3'
        // targets the next word.
        m_nextWord += 2;
        return;
    case '3':
        // A '3' frame needs an earlier '2' to know its address; this is checked on its first byte.
        if (m_fast || !m_wordStarted) return wrong("a next-word frame without a first word");
        if (m_frame.size() < 3) return;
        reply(frameAnswer('3'), [&] { return program(m_nextWord, &m_frame[1], 2, '3'); });
        m_nextWord += 2;
        return;
    case 0xFF:
        // After the end byte, further bytes are ignored in the Ended phase.
        m_ended = true;
        m_phase = Phase::Ended;
        m_frame.clear();
        event("end byte: the new firmware starts");
        return;
    default:
        return wrong("unknown frame " + hexByte(kind));
    }
}

// Only an exact sector start erases. E.g. 0x06000 clears sector 2 up to 0x08000 and its word
// flags, while 0x06002 gives 'E' and changes nothing.
uint8_t SimC165::erase(uint32_t address)
{
    for (int s = 0; s < kSectors; ++s) {
        if (kSectorStart[s] != address) continue;
        std::fill(m_flash.begin() + kSectorStart[s], m_flash.begin() + sectorEnd(s), 0xFF);
        std::fill(m_programmed.begin() + kSectorStart[s] / 2, m_programmed.begin() + sectorEnd(s) / 2, false);
        m_erased.push_back(s);
        event("erased sector " + std::to_string(s) + " at " + hex(address));
        return '1';
    }
    event("erase at " + hex(address) + ", no sector start");
    return 'E';
}

uint8_t SimC165::program(uint32_t address, const uint8_t* bytes, size_t count, uint8_t okAnswer)
{
    // An odd address, an odd count or an end past 0x80000 is refused before anything is written.
    if (address % 2 != 0 || count % 2 != 0 || address + count > kFlashSize) {
        event("write of " + std::to_string(count) + " bytes at " + hex(address) + " refused");
        return 'E';
    }
    // All words are checked before any byte changes, so a refused block leaves the flash as it
    // was.
    for (size_t i = 0; i < count; i += 2) {
        if (!m_programmed[(address + i) / 2]) continue;
        event("word at " + hex(address + static_cast<uint32_t>(i)) + " programmed twice");
        return 'E';
    }
    bool verified = true;
    // Each cell is ANDed, so a write reads back only where it clears bits. An erased 0xFF cell
    // always takes the byte, but a seeded 0x5A cell given 0x0F becomes 0x0A and fails. Words are
    // marked programmed even when the check fails.
    for (size_t i = 0; i < count; ++i) {
        uint8_t& cell = m_flash[address + i];
        cell &= bytes[i]; // NOR flash: programming only clears bits
        verified = verified && cell == bytes[i];
        m_programmed[(address + i) / 2] = true;
    }
    // Single '3' words are not logged, only '2' words and blocks.
    if (okAnswer != '3') event("programmed " + std::to_string(count) + " bytes at " + hex(address));
    if (!verified) event("write at " + hex(address) + " does not read back");
    return verified ? okAnswer : 'E';
}

// Does not lock. It is reached only from within take(), which already holds m_mutex.
void SimC165::event(std::string text)
{
    m_events.push_back(std::move(text));
}

SimC165::Phase SimC165::phase() const
{
    std::lock_guard lock(m_mutex);
    return m_phase;
}

bool SimC165::fastLoader() const
{
    std::lock_guard lock(m_mutex);
    return m_fast;
}

// Returns a copy, so the caller can compare it while the board keeps programming.
std::vector<uint8_t> SimC165::flash() const
{
    std::lock_guard lock(m_mutex);
    return m_flash;
}

std::vector<uint8_t> SimC165::initialFlash() const
{
    std::lock_guard lock(m_mutex);
    return m_initial;
}

std::vector<int> SimC165::erasedSectors() const
{
    std::lock_guard lock(m_mutex);
    return m_erased;
}

int SimC165::zerosReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_zeros;
}

// Counts frames of this kind that were completed and answered, overridden or not; a kind never
// seen gives 0.
int SimC165::frames(char kind) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_frameCount.find(kind);
    return it == m_frameCount.end() ? 0 : it->second;
}

bool SimC165::endByteReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

std::vector<std::string> SimC165::protocolErrors() const
{
    std::lock_guard lock(m_mutex);
    return m_errors;
}

// Swapping empties the list, so each event is returned by exactly one call.
std::vector<std::string> SimC165::takeEvents()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> e;
    e.swap(m_events);
    return e;
}
