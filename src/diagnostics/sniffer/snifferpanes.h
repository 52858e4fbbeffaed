#pragma once
#include "rtfwriter.h"
#include "sniffercore.h"

#include <string>
#include <utility>
#include <vector>

// What one sniffer pane shows: runs of text in the colour of their port. The window
// keeps one per pane and saves them as RTF.
class PaneText {
public:
    struct Run {
        SnifferSide side;
        std::string text;
    };
    void append(SnifferSide side, const std::string& text);
    void clear() { m_runs.clear(); }
    const std::vector<Run>& runs() const { return m_runs; }
    std::string plain() const;

private:
    std::vector<Run> m_runs;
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
