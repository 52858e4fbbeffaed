/*
 * Keeps each pane's text as a deque of lines, where each line is a list of same-port runs. append
 * splits incoming text at line feeds and adds it to the line that has not ended yet. It merges
 * neighbouring runs from the same port and then drops whole lines from the front down to the
 * limit. runs() and plain() flatten the lines for the RTF export and the text. SnifferPaneRtf maps
 * port A to colour 0, B to 1 and the background to 2.
 */
#include "snifferpanes.h"

#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

void appendRun(std::vector<PaneText::Run>& runs, SnifferSide side, std::string_view text)
{
    if (!runs.empty() && runs.back().side == side)
        runs.back().text += text;
    else
        runs.push_back({side, std::string(text)});
}

bool ended(const std::vector<PaneText::Run>& line)
{
    return !line.empty() && !line.back().text.empty() && line.back().text.back() == '\n';
}

} // namespace

void PaneText::append(SnifferSide side, const std::string& text)
{
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // The take includes the line feed, so the feed stays on its own line. For example,
        // "AB\nCD" gives "AB\n" and then starts a new line with "CD".
        const size_t take = end == std::string_view::npos ? rest.size() : end + 1;
        // An unfinished line is continued even by the other port, so one line can hold runs of
        // both colours.
        if (m_lines.empty() || ended(m_lines.back())) m_lines.emplace_back();
        appendRun(m_lines.back(), side, rest.substr(0, take));
        rest.remove_prefix(take);
    }
    // The trimming runs once after the whole text is in, so one append that adds many lines drops
    // just as many whole old lines.
    while (m_lines.size() > m_maxLines)
        m_lines.pop_front();
}

std::vector<PaneText::Run> PaneText::runs() const
{
    std::vector<Run> all;
    for (const Line& line : m_lines)
        for (const Run& r : line)
            appendRun(all, r.side, r.text);
    return all;
}

std::string PaneText::plain() const
{
    std::string all;
    for (const Line& line : m_lines)
        for (const Run& r : line)
            all += r.text;
    return all;
}

std::string SnifferPaneRtf(const PaneText& pane)
{
    const std::vector<RtfColour> colours{kSnifferColourA, kSnifferColourB, kSnifferBackground};
    std::vector<RtfRun> runs;
    for (const auto& r : pane.runs())
        runs.push_back({r.side == SnifferSide::A ? size_t{0} : size_t{1}, r.text});
    RtfStyle style;
    style.background = 2;
    return RtfDocument(colours, runs, style);
}

std::pair<std::string, std::string> SnifferExportPaths(const std::string& chosen)
{
    const fs::path path(chosen);
    const fs::path folder = path.parent_path();
    const std::string stem = path.stem().string();
    const std::string extension = path.extension().string();
    // The extension keeps its dot. "/x/trace.rtf" gives "/x/trace_HEX.rtf", and a name with no
    // folder stays relative.
    return {(folder / (stem + "_HEX" + extension)).string(),
            (folder / (stem + "_ASCII" + extension)).string()};
}
