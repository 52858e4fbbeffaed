#pragma once
#include "uiseams.h"

#include <string>
#include <vector>

// Keeps every text set in the message line, so a test can tell one report from many.
class RecordingStatusLine : public StatusLine {
public:
    RecordingStatusLine() { setStatusLine(this); }
    ~RecordingStatusLine() override { setStatusLine(nullptr); }
    void setText(const std::string& text) override { texts.push_back(text); }
    std::string text() const override { return texts.empty() ? std::string() : texts.back(); }
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const auto& t : texts)
            n += t == text;
        return n;
    }
    std::vector<std::string> texts;
};
