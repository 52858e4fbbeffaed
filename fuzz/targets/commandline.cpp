// The RS232 command line over arbitrary input: typed texts through the escape conversion
// and the terminations, and board bytes through the reply list in arbitrary chunks.
#include "commandline.h"
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <algorithm>
#include <memory>

namespace {

const char kHexUpper[] = "0123456789ABCDEF";
const char kHexLower[] = "0123456789abcdef";

// Texts built from pieces whose bytes are known: a plain character, a backslash before
// anything but "x" or another backslash, or an escape of a byte in either case.
void escapesRoundTrip(FuzzInput& in)
{
    std::string text;
    std::vector<uint8_t> expected;
    while (!in.empty() && text.size() < 600) {
        const uint8_t kind = in.byte() % 3;
        const uint8_t b = in.byte();
        if (kind == 0 && b != '\\') {
            text.push_back(static_cast<char>(b));
            expected.push_back(b);
        } else if (kind == 1 && b != 'x' && b != '\\') {
            text += '\\';
            text.push_back(static_cast<char>(b));
            expected.push_back('\\');
            expected.push_back(b);
        } else if (kind == 2) {
            const char* digits = in.flag() ? kHexUpper : kHexLower;
            text += "\\x";
            text.push_back(digits[b >> 4]);
            text.push_back(digits[b & 0x0F]);
            expected.push_back(b);
        }
    }
    FUZZ_CHECK(ConvertEscapes(text) == expected);
}

void anyText(FuzzInput& in)
{
    const std::string text = in.text(in.remaining());
    const std::vector<uint8_t> bytes = ConvertEscapes(text);
    // Each escape takes four characters to one byte; nothing else changes in length.
    FUZZ_CHECK(bytes.size() <= text.size());
    FUZZ_CHECK((text.size() - bytes.size()) % 3 == 0);
    if (text.find("\\x") == std::string::npos)
        FUZZ_CHECK(bytes == std::vector<uint8_t>(text.begin(), text.end()));
    const size_t added[4] = {0, 2, 1, 2};
    for (int t = 0; t < 4; ++t) {
        const std::vector<uint8_t> framed = TerminateCommand(bytes, t);
        FUZZ_CHECK(framed.size() == bytes.size() + added[t]);
        const size_t start = t == TERMINATION_STX_ETX ? 1 : 0;
        FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), framed.begin() + static_cast<long>(start)));
    }
}

class VectorView : public ReplyListView {
public:
    void removeFirst() override { shown.erase(shown.begin()); }
    void replaceLast(const std::string& text) override { shown.back() = text; }
    void append(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Board bytes arriving in any chunks over the timer's ticks: a tick takes at most 511
// bytes, the list comes out as if everything had come at once, and the mirrored view
// matches it after every tick.
void replies(FuzzRun& run, FuzzInput& in)
{
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    g_CurrentPort = 3;
    CommandLine terminal("/nonexistent-quorvel-fuzz");
    std::vector<uint8_t> all;
    size_t consumed = 0;
    VectorView view;
    ReplyListMirror mirror;
    // What has arrived and is not read yet (arrivals made due first).
    auto pending = [&] {
        SerialPort::QueueState state;
        return port->queueState(state) ? size_t{state.inQueue} : size_t{0};
    };
    auto tick = [&] {
        const size_t before = pending();
        const bool came = terminal.OnTimer();
        const size_t taken = before - pending();
        FUZZ_CHECK(taken <= CommandLine::kReadChunk);
        FUZZ_CHECK(came == (taken > 0));
        consumed += taken;
        return came;
    };
    while (!in.empty()) {
        const uint8_t op = in.byte();
        if (op % 7 == 0) {
            port->failQueueState = true;
            terminal.OnTimer();
            FUZZ_CHECK(terminal.lineLost());
            break;
        }
        if (op % 5 == 0) {
            tick();
        } else {
            auto chunk = in.bytes(op % 64 == 1 ? 700 : op % 32);
            all.insert(all.end(), chunk.begin(), chunk.end());
            port->deliver(chunk);
        }
        mirror.sync(terminal.replies(), view);
        // Nothing new: the view is left alone.
        FUZZ_CHECK(!mirror.sync(terminal.replies(), view));
        const auto& entries = terminal.replies().entries();
        FUZZ_CHECK(std::equal(view.shown.begin(), view.shown.end(), entries.begin(), entries.end()));
    }
    if (!port->failQueueState)
        while (tick()) {
        }
    const size_t read = consumed;
    ReplyList once;
    once.addChunk(all.data(), read);
    FUZZ_CHECK(once.entries() == terminal.replies().entries());
    FUZZ_CHECK(once.lastUnfinished() == terminal.replies().lastUnfinished());
    for (const auto& e : terminal.replies().entries()) {
        FUZZ_CHECK(e.size() <= ReplyList::kMaxLine);
        for (char c : e)
            FUZZ_CHECK(static_cast<uint8_t>(c) >= 0x20);
    }
    FUZZ_CHECK(terminal.replies().entries().size() <= ReplyList::kMaxEntries);
}

} // namespace

QUORVEL_FUZZ_TARGET(commandline)
{
    FuzzRun run;
    FuzzInput in(data, size);
    switch (in.byte() % 3) {
    case 0:
        escapesRoundTrip(in);
        break;
    case 1:
        anyText(in);
        break;
    default:
        replies(run, in);
        break;
    }
}
