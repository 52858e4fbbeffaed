#include "snifferpanes.h"

#include <filesystem>

namespace fs = std::filesystem;

void PaneText::append(SnifferSide side, const std::string& text)
{
    if (text.empty()) return;
    if (!m_runs.empty() && m_runs.back().side == side)
        m_runs.back().text += text;
    else
        m_runs.push_back({side, text});
}

std::string PaneText::plain() const
{
    std::string all;
    for (const Run& r : m_runs)
        all += r.text;
    return all;
}

std::string SnifferPaneRtf(const PaneText& pane)
{
    const std::vector<RtfColour> colours{kSnifferColourA, kSnifferColourB, kSnifferBackground};
    std::vector<RtfRun> runs;
    runs.reserve(pane.runs().size());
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
    return {(folder / (stem + "_HEX" + extension)).string(),
            (folder / (stem + "_ASCII" + extension)).string()};
}
