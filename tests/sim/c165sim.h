#pragma once
#include "simboard.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A C165 board in its bootstrap mode, byte by byte: the bootstrap ROM answers the first
// zero byte with its identification byte and takes 32 bytes of pre-loader; the pre-loader
// takes the loader; both are compared with the program's images (anything else and the
// controller runs wild: it never answers again). The loader then answers the frames of
// the flash tool on an 11-sector NOR flash of 512 KB seeded with random bytes: an erase
// sets a sector to 0xFF, programming can only clear bits, and a byte that does not read
// back as written is a write error ('E'). Words (and blocks) must start on an even
// address and hold whole words. Like a loader that programs only erased words, it refuses
// ('E', nothing written) a word that was programmed since its sector's last erase, even
// with the same value.
class SimC165 {
public:
    static constexpr uint32_t kFlashSize = 0x80000;
    enum class Phase { Bootstrap, PreLoader, Loader, Loaded, Ended, Crashed };

    explicit SimC165(uint32_t seed = 1, uint8_t identification = 0xB5);

    // Takes bytes from the line; gives what the controller sends back.
    std::vector<uint8_t> take(const uint8_t* data, size_t n);
    std::vector<uint8_t> take(const std::vector<uint8_t>& data) { return take(data.data(), data.size()); }

    // Behaviour.
    void setIdentification(uint8_t byte);
    // The first n zero bytes get no answer (the board is still starting).
    void ignoreZeros(int n);
    // The first n zero bytes are answered with junk (line noise).
    void junkZeros(int n, uint8_t junk);
    // The frame of a kind ('A' the loader's start, '1' erase, '4' block, '2'/'3' word),
    // counted from 0 per kind, is answered with `answer` instead, or not at all; it is not
    // carried out.
    void answerFrame(char kind, int index, std::optional<uint8_t> answer);

    // What happened.
    Phase phase() const;
    bool fastLoader() const;                   // the pre-loader was the fast one
    std::vector<uint8_t> flash() const;        // the whole flash
    std::vector<uint8_t> initialFlash() const; // as it was seeded
    std::vector<int> erasedSectors() const;    // in the order of the erase frames
    int zerosReceived() const;
    int frames(char kind) const;
    bool endByteReceived() const;
    // Protocol faults the program made (frames of the wrong kind, bytes after a crash).
    std::vector<std::string> protocolErrors() const;
    // Readable events for the command-line simulator, taken once.
    std::vector<std::string> takeEvents();

private:
    void loadedByte(uint8_t b, std::vector<uint8_t>& out);
    // An answer set with answerFrame for the next frame of this kind (nothing: none set).
    std::optional<std::optional<uint8_t>> frameAnswer(char kind);
    uint8_t erase(uint32_t address);
    uint8_t program(uint32_t address, const uint8_t* bytes, size_t count, uint8_t okAnswer);
    void event(std::string text);

    mutable std::mutex m_mutex;
    Phase m_phase = Phase::Bootstrap;
    uint8_t m_identification;
    int m_ignoreZeros = 0;
    int m_junkZeros = 0;
    uint8_t m_junk = 0;
    int m_zeros = 0;
    bool m_fast = false;
    std::vector<uint8_t> m_loading;
    std::vector<uint8_t> m_frame;
    uint32_t m_nextWord = 0;
    bool m_wordStarted = false;
    bool m_ended = false;
    std::vector<uint8_t> m_flash;
    std::vector<uint8_t> m_initial;
    std::vector<bool> m_programmed; // per word: programmed since its sector's last erase
    std::vector<int> m_erased;
    std::map<char, int> m_frameCount;
    std::map<std::pair<char, int>, std::optional<uint8_t>> m_answers;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_events;
};

// The controller on a simulated line: every byte the program sends reaches it. It must
// outlive the board's thread (stop the board first).
inline void AttachC165(SimBoard& board, SimC165& controller)
{
    AttachByteController(board, controller);
}
