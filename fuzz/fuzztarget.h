#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz target is one function over an arbitrary byte string. Built with libFuzzer
// (QUORVEL_LIBFUZZER) it becomes the fuzzer's entry point; in the test suite it registers
// itself by name, and the replay test runs it over its seed corpus, which also keeps every
// input that once broke a parser.

using FuzzFunction = void (*)(const uint8_t* data, size_t size);

// A broken property: libFuzzer builds abort (the fuzzer saves the input), the replay
// test reports the input and the property.
[[noreturn]] void FuzzCheckFailed(const char* expr, const char* file, int line);
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : FuzzCheckFailed(#cond, __FILE__, __LINE__))

#ifdef QUORVEL_LIBFUZZER
#define QUORVEL_FUZZ_TARGET(name)                                                                            \
    static void name##FuzzOne(const uint8_t* data, size_t size);                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                  \
    {                                                                                                        \
        name##FuzzOne(data, size);                                                                           \
        return 0;                                                                                            \
    }                                                                                                        \
    static void name##FuzzOne(const uint8_t* data, size_t size)
#else
bool RegisterFuzzTarget(const char* name, FuzzFunction function);
#define QUORVEL_FUZZ_TARGET(name)                                                                            \
    static void name##FuzzOne(const uint8_t* data, size_t size);                                             \
    [[maybe_unused]] static const bool name##Registered = RegisterFuzzTarget(#name, name##FuzzOne);          \
    static void name##FuzzOne(const uint8_t* data, size_t size)
#endif

// Takes typed values off the front of the fuzzer's bytes; zeros once they run out.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    size_t remaining() const { return m_size - m_pos; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t word()
    {
        const uint16_t high = byte();
        return static_cast<uint16_t>(high << 8 | byte());
    }
    bool flag() { return (byte() & 1) != 0; }
    std::vector<uint8_t> bytes(size_t n)
    {
        n = n < remaining() ? n : remaining();
        std::vector<uint8_t> out(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return out;
    }
    std::vector<uint8_t> rest() { return bytes(remaining()); }
    std::string text(size_t n)
    {
        const auto b = bytes(n);
        return std::string(b.begin(), b.end());
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
