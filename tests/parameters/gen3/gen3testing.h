#pragma once
// What the generation-3 editor tests share: request and reply bytes, a scripted line on
// the fake port, and the field numbers of the input-module editor.
#include "editormodel.h"
#include "fakeclock.h"
#include "fakeport.h"
#include "globals.h"
#include "globalv3.h"
#include "recordingprompt.h"
#include "uiseams.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gen3testing {

using Bytes = std::vector<uint8_t>;
using Records = std::vector<std::pair<int, int>>;

// A request as it goes out: its text and the closing zero byte.
inline std::string z(const std::string& s)
{
    return s + std::string(1, '\0');
}

inline Bytes nul(const std::string& s)
{
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

// A plain parameter block "F<page>" of records (id, high byte, low byte).
inline Bytes plainBlock(char page, const Records& records)
{
    Bytes out{'F', static_cast<uint8_t>(page)};
    for (auto [id, v] : records) {
        out.push_back(static_cast<uint8_t>(id));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    out.push_back(0);
    return out;
}

// Every write on the port, as text.
inline std::vector<std::string> writeTexts(const FakePort& port)
{
    std::vector<std::string> out;
    for (const auto& w : port.writes)
        out.emplace_back(w.begin(), w.end());
    return out;
}

// The fake port on a fake clock as the open line, with the shared state reset around it.
class FakeLine {
public:
    FakeLine()
    {
        ResetSharedState();
        g_ReplyTimeout = 1.0;
        port = std::make_shared<FakePort>(fc.clock);
        g_ComHandle = port;
    }
    ~FakeLine()
    {
        ResetSharedState();
        setStatusLine(nullptr);
    }
    FakeLine(const FakeLine&) = delete;
    FakeLine& operator=(const FakeLine&) = delete;
    std::vector<std::string> writes() const { return writeTexts(*port); }

    ScopedFakeClock fc;
    std::shared_ptr<FakePort> port;
    RecordingPrompt prompt;
};

// A scripted board: each request (its text without the zero byte) gets its reply.
class Line : public FakeLine {
public:
    Line()
    {
        port->onWrite = [this](const Bytes& w) {
            std::string text(w.begin(), w.end());
            if (!text.empty() && text.back() == 0) text.pop_back();
            auto it = replies.find(text);
            if (it != replies.end()) port->deliver(it->second, 3);
        };
    }
    std::map<std::string, Bytes> replies;
};

// An editor whose key table has been applied to a release text, as at the end of its
// start-up.
struct KeyedEditor {
    KeyedEditor(const EditorDescription& d, const std::string& release) : model(d)
    {
        model.setReleaseText(release);
        model.applyRfuStep();
        model.applyKeyTable();
    }
    ParameterEditorModel model;
};

// The input-module editor (CParGlobalV3Dlg) so applied.
struct GlobalV3Editor : KeyedEditor {
    explicit GlobalV3Editor(const std::string& release) : KeyedEditor(GlobalV3Description(), release) {}
};

// Fields of the input-module editor.
namespace globalv3 {
constexpr int kCounter = 1, kSerial = 2;
constexpr int Par(int n)
{
    return 2 + n;
}
constexpr int Motor(int m)
{
    return 29 + m;
}
constexpr int Flag(int i)
{
    return 35 + i;
}
} // namespace globalv3

} // namespace gen3testing
