#pragma once
#include "simboard.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// An XC886/XC888 (or an XC866-4FFx that does not report its type) in its ROM bootstrap
// loader, byte by byte. It synchronises on 0x80, or on the LIN frames 55 3C 7F 00 00 F0 00
// 00 00 01 71 and 55 7D each after a break (breaks reach it through lineBreak: a
// pseudo-terminal does not carry them). Then it takes the loader's frames and checks each:
// header blocks (type 0, eight bytes, XOR), data and closing blocks (the length the last
// program header set, XOR, an aligned address inside the area the header named, a target
// that is erased). A frame that fails a check is refused (0xFE checksum, 0xFF block) and
// noted as a protocol error. Erase headers clear the sectors their masks name. The flash
// (32 KB, 12 KB for the XC866) starts with random bytes; erased bytes read 0x00.
class SimXC800 {
public:
    static constexpr uint32_t kFlashSize = 0x8000;
    static constexpr uint8_t kErased = 0x00;
    enum class Phase { Sync, Loader, Running };

    // identification: the four bytes it reports, first byte most significant; nothing
    // for an XC866-4FFx, which refuses the identification header with a block error.
    explicit SimXC800(uint32_t seed = 1, std::optional<uint32_t> identification = 0x0B980163);

    // Takes bytes from the line; gives what the controller sends back.
    std::vector<uint8_t> take(const uint8_t* data, size_t n);
    std::vector<uint8_t> take(const std::vector<uint8_t>& data) { return take(data.data(), data.size()); }
    // The line's break state, at a time on the program's clock (milliseconds).
    void lineBreak(bool on, int64_t atMs);
    // Whether the LIN frames must follow breaks (off where the line cannot carry them).
    void setRequireBreaks(bool required);

    // Behaviour.
    // The first n synchronisations get no answer (the board is still starting).
    void ignoreSyncs(int n);
    // The frame of a kind ('S' synchronisation, 'I' identification, 'E' erase, 'P'
    // program header, 'D' data block, 'C' closing block, 'R' run), counted from 0 per
    // kind, is answered with these bytes instead, or not at all; it is not carried out.
    void answerFrame(char kind, int index, std::optional<std::vector<uint8_t>> answer);

    // What happened.
    Phase phase() const;
    bool linSynchronised() const;            // the last synchronisation was the LIN one
    std::vector<int64_t> breakLengths() const; // each break, in milliseconds
    int syncs() const;                       // synchronisations received (answered or not)
    std::vector<uint8_t> flash() const;
    std::vector<uint8_t> initialFlash() const;
    std::vector<std::array<uint8_t, 8>> eraseHeaders() const;
    // Which bytes an erase cleared.
    std::vector<bool> erasedBytes() const;
    int frames(char kind) const;
    std::vector<std::string> protocolErrors() const;
    // Readable events for the command-line simulator, taken once.
    std::vector<std::string> takeEvents();

private:
    void syncByte(uint8_t b, std::vector<uint8_t>& out);
    void synchronised(bool lin, std::vector<uint8_t>& out);
    void loaderByte(uint8_t b, std::vector<uint8_t>& out);
    void header(std::vector<uint8_t>& out);
    void block(std::vector<uint8_t>& out);
    void erase(const std::array<uint8_t, 8>& frame);
    // The scripted answer for the next frame of a kind (nothing: none set).
    std::optional<std::optional<std::vector<uint8_t>>> frameAnswer(char kind);
    void error(std::string text);
    void event(std::string text);

    mutable std::mutex m_mutex;
    Phase m_phase = Phase::Sync;
    std::optional<uint32_t> m_identification;
    uint32_t m_flashEnd;
    bool m_requireBreaks = true;
    int m_ignoreSyncs = 0;
    int m_syncs = 0;
    bool m_lin = false;
    std::vector<uint8_t> m_linBytes;
    int m_breaks = 0; // breaks since the last LIN frame began
    int64_t m_breakOn = -1;
    std::vector<int64_t> m_breakLengths;
    std::vector<uint8_t> m_frame;
    size_t m_blockSize = 0; // 64 or 32 after a program header; 0 when none is open
    uint32_t m_programAt = 0;
    std::vector<uint8_t> m_flash;
    std::vector<uint8_t> m_initial;
    std::vector<bool> m_erased;
    std::vector<std::array<uint8_t, 8>> m_eraseHeaders;
    std::map<char, int> m_frameCount;
    std::map<std::pair<char, int>, std::optional<std::vector<uint8_t>>> m_answers;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_events;
};

// The controller on a simulated line: every byte the program sends reaches it. It must
// outlive the board's thread (stop the board first). Breaks do not cross the
// pseudo-terminal; a test passes them on with lineBreak.
inline void AttachXC800(SimBoard& board, SimXC800& controller)
{
    AttachByteController(board, controller);
}
