#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small RTF writer for coloured monospaced text: code page 1252, one font, a colour
// table, and the text escaped so any byte reads back as itself.

struct RtfColour {
    uint8_t red, green, blue;
};

struct RtfRun {
    size_t colour; // index into the document's colours (text colour)
    std::string text;
};

struct RtfStyle {
    std::string font = "Courier New";
    int halfPoints = 24; // 12 points
    bool bold = true;
    // Index into the colours of every run's background; colours.size() or more: none.
    size_t background = static_cast<size_t>(-1);
};

// The text of a run in RTF: "\", "{" and "}" escaped, a line feed as a paragraph end,
// other control bytes and bytes from 0x7F as "\'hh", the rest as it is.
std::string RtfEscape(std::string_view text);

// The whole document.
std::string RtfDocument(const std::vector<RtfColour>& colours, const std::vector<RtfRun>& runs,
                        const RtfStyle& style = RtfStyle());
