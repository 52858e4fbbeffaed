#pragma once
#include "flashrun.h"

#include <functional>
#include <string>
#include <vector>

// A flash engine's view that records what the dialog would show: the members are the
// controls, so reading them changes nothing.
template <class Members> class RecordingFlashView : public FlashView<Members> {
public:
    void readControls(Members&) override {}
    void showMembers(const Members& m) override
    {
        last = m;
        if (keepShown) shown.push_back(m);
        if (onShow) onShow(m);
    }
    void setRunning(bool r) override { running.push_back(r); }

    // The status lines in the order shown, each once.
    std::vector<std::string> statuses() const
    {
        std::vector<std::string> s;
        for (const auto& m : shown)
            if (s.empty() || s.back() != m.status) s.push_back(m.status);
        return s;
    }
    bool showedStatus(const std::string& text) const
    {
        for (const auto& m : shown)
            if (m.status == text) return true;
        return false;
    }
    // The progress positions in the order shown, each once.
    std::vector<int> progress() const
    {
        std::vector<int> p;
        for (const auto& m : shown)
            if (p.empty() || p.back() != m.progress) p.push_back(m.progress);
        return p;
    }
    FlashLamp lamp() const { return shown.empty() ? FlashLamp::Silver : shown.back().lamp; }

    Members last;          // the members shown last
    bool keepShown = true; // every showing in shown (a long run's fuzzing keeps only the last)
    std::vector<Members> shown;
    std::vector<bool> running;
    std::function<void(const Members&)> onShow;
};
