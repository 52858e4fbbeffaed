#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What the command line puts around a request (the radio group of the dialog).
enum CommandTermination : int {
    TERMINATION_NONE = 0,    // "No Termination"
    TERMINATION_CRLF = 1,    // "CR + LF": 0x0D 0x0A after the bytes
    TERMINATION_NUL = 2,     // "NUL (0x0)": one zero byte after the bytes
    TERMINATION_STX_ETX = 3, // "STX / ETX (0x2 / 0x3)": 0x02 before, 0x03 after
};

// Longest command text that is sent; a longer one is refused before anything goes out.
constexpr size_t kMaxCommandText = 254;

// The bytes of a typed command: "\x" and two characters become one byte (the first gives
// the high four bits, the second the low four: hexadecimal digits in either case, any
// other character the low four bits of its code, less 7 from 0x3A to 0x7F); every other
// character, and a "\x" without two characters behind it, goes as typed.
std::vector<uint8_t> ConvertEscapes(std::string_view text);

// The bytes with the termination added (an unknown value adds nothing).
std::vector<uint8_t> TerminateCommand(std::vector<uint8_t> bytes, int termination);
