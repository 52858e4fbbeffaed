#pragma once
#include "rtfwriter.h"
#include "sniffercore.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

// What one sniffer pane shows: its newest lines, in runs of text in the colour of their
// port. A line feed ends a line; the last line may be unfinished and counts as a line
// once it holds text. When more than the limit are held the oldest goes, whole, so the
// cost of an addition does not grow with what has been received. The window keeps one
// per pane, shows the same lines, and saves them as RTF.
class PaneText {
public:
    struct Run {
        SnifferSide side;
        std::string text;
    };
    explicit PaneText(size_t maxLines = kSnifferPaneLines) : m_maxLines(maxLines > 0 ? maxLines : 1) {}
    void append(SnifferSide side, const std::string& text);
    void clear() { m_lines.clear(); }
    size_t maxLines() const { return m_maxLines; }
    size_t lineCount() const { return m_lines.size(); }
    // The whole text in runs of one colour, oldest first.
    std::vector<Run> runs() const;
    std::string plain() const;

private:
    using Line = std::vector<Run>;
    std::deque<Line> m_lines;
    size_t m_maxLines;
};

// Port A red, port B blue, on white.
constexpr RtfColour kSnifferColourA{255, 0, 0};
constexpr RtfColour kSnifferColourB{0, 0, 255};
constexpr RtfColour kSnifferBackground{255, 255, 255};

// A pane as an RTF document: bold 12-point "Courier New", text in its port's colour on
// a white background.
std::string SnifferPaneRtf(const PaneText& pane);

// The two files a chosen name gives: "_HEX" and "_ASCII" after the base name
// ("trace.rtf" -> "trace_HEX.rtf", "trace_ASCII.rtf"), in the chosen folder.
std::pair<std::string, std::string> SnifferExportPaths(const std::string& chosen);
