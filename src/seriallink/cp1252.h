#pragma once
#include <cstdint>
#include <string>

// Texts the program shows and writes are code page 1252 bytes; these convert them for
// the window system, which speaks Unicode.
char32_t Cp1252ToUnicode(uint8_t byte);
// '?' for characters the code page does not have.
uint8_t UnicodeToCp1252(char32_t ch);
std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& utf8);
