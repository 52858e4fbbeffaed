// The sniffer's panes and their RTF export over arbitrary traffic on both ports: pane
// lines of 20 bytes, a pane that keeps only its newest lines holding exactly those in
// their colours, and an RTF document whose text and colours read back exactly.
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "rtfwriter.h"
#include "snifferpanes.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the escaped text of a run back: the writer's escapes and nothing else.
bool unescape(const std::string& rtf, size_t& at, std::string& out)
{
    while (at < rtf.size() && rtf[at] != '}') {
        const char c = rtf[at];
        if (c == '{') return false; // an unescaped brace inside text
        if (c != '\\') {
            if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F) return false;
            out.push_back(c);
            ++at;
            continue;
        }
        if (at + 1 >= rtf.size()) return false;
        const char n = rtf[at + 1];
        if (n == '\\' || n == '{' || n == '}') {
            out.push_back(n);
            at += 2;
        } else if (n == '\'') {
            if (at + 3 >= rtf.size() || hexValue(rtf[at + 2]) < 0 || hexValue(rtf[at + 3]) < 0) return false;
            out.push_back(static_cast<char>(hexValue(rtf[at + 2]) * 16 + hexValue(rtf[at + 3])));
            at += 4;
        } else if (rtf.compare(at, 6, "\\par\r\n") == 0) {
            out.push_back('\n');
            at += 6;
        } else {
            return false;
        }
    }
    return at < rtf.size();
}

struct ReadRun {
    int colour;
    std::string text;
};

// The runs of a document the writer made: "{\cfN\cb3\highlight3 text}" after the header.
bool readRuns(const std::string& rtf, std::vector<ReadRun>& runs)
{
    const std::string start = "\\pard\\plain\\f0\\fs24\\b\r\n";
    size_t at = rtf.find(start);
    if (at == std::string::npos) return false;
    at += start.size();
    while (at < rtf.size() && rtf[at] == '{') {
        const size_t space = rtf.find(' ', at);
        if (space == std::string::npos) return false;
        const std::string words = rtf.substr(at + 1, space - at - 1);
        if (words.rfind("\\cf", 0) != 0) return false;
        ReadRun run{std::atoi(words.c_str() + 3), {}};
        at = space + 1;
        if (!unescape(rtf, at, run.text)) return false;
        ++at; // the closing brace
        runs.push_back(std::move(run));
    }
    return rtf.compare(at, std::string::npos, "\r\n}\r\n") == 0;
}

// Where the newest n lines of a pane's text start.
size_t newestStart(const std::string& text, size_t n)
{
    size_t lines = 0;
    for (size_t i = text.size(); i-- > 0;)
        if (text[i] == '\n' && i + 1 < text.size() && ++lines == n) return i + 1;
    return 0;
}

} // namespace

QUORVEL_FUZZ_TARGET(snifferrtf)
{
    FuzzRun run;
    FuzzInput in(data, size);

    // Any bytes escape into printable text that reads back as themselves.
    const std::string raw = in.text(in.byte());
    const std::string escaped = RtfEscape(raw);
    for (char c : escaped)
        FUZZ_CHECK((static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F) || c == '\r' ||
                   c == '\n');
    std::string back;
    size_t at = 0;
    const std::string closed = escaped + "}";
    FUZZ_CHECK(unescape(closed, at, back) && back == raw);

    // Chunks of either port into the panes: ones that keep everything, and one that keeps
    // only its newest few lines.
    PaneText hex(std::numeric_limits<size_t>::max()), chars(std::numeric_limits<size_t>::max());
    PaneText newest(1 + in.byte() % 16);
    int lineCount = 0;
    size_t bytes = 0;
    while (!in.empty()) {
        const uint8_t head = in.byte();
        const SnifferSide side = head & 0x80 ? SnifferSide::B : SnifferSide::A;
        std::vector<uint8_t> chunk(std::min<size_t>(head & 0x7F, in.remaining()));
        if (chunk.empty()) continue;
        for (uint8_t& b : chunk)
            b = in.byte();
        bytes += chunk.size();
        for (const auto& piece : SnifferPanePieces(side, chunk.data(), chunk.size(), lineCount)) {
            FUZZ_CHECK(piece.side == side);
            hex.append(piece.side, piece.hex);
            chars.append(piece.side, piece.chars);
            newest.append(piece.side, piece.chars);
        }
        FUZZ_CHECK(lineCount >= 0 && lineCount < kSnifferLineBytes);
    }
    // Full lines of 20 pairs and 20 characters; the last one holds what is left.
    const std::string hexText = hex.plain(), charText = chars.plain();
    size_t lines = 0, shownChars = 0;
    for (size_t from = 0, end; (end = charText.find('\n', from)) != std::string::npos;
         from = end + 1, ++lines) {
        FUZZ_CHECK(end - from == 20);
        shownChars += 20;
    }
    FUZZ_CHECK(lines == bytes / 20);
    FUZZ_CHECK(charText.size() - lines == bytes);
    FUZZ_CHECK(hexText.size() == bytes * 3);
    for (size_t from = 0, end; (end = hexText.find('\n', from)) != std::string::npos; from = end + 1)
        FUZZ_CHECK(end - from == 59);
    (void)shownChars;

    // The newest lines, whole, an unfinished last one counted, each byte in its colour.
    const size_t allLines = lines + (bytes % 20 != 0 ? 1 : 0);
    FUZZ_CHECK(newest.lineCount() == std::min(allLines, newest.maxLines()));
    const std::string kept = newest.plain();
    const size_t from = newestStart(charText, newest.lineCount());
    FUZZ_CHECK(kept == charText.substr(from));
    std::string colours, keptColours;
    for (const auto& r : chars.runs())
        colours.append(r.text.size(), r.side == SnifferSide::A ? 'A' : 'B');
    for (const auto& r : newest.runs())
        keptColours.append(r.text.size(), r.side == SnifferSide::A ? 'A' : 'B');
    FUZZ_CHECK(keptColours == colours.substr(from));

    for (const PaneText* pane : {&hex, &chars, &newest}) {
        std::vector<ReadRun> runs;
        const auto written = pane->runs();
        FUZZ_CHECK(readRuns(SnifferPaneRtf(*pane), runs));
        FUZZ_CHECK(runs.size() == written.size());
        for (size_t i = 0; i < runs.size() && i < written.size(); ++i) {
            FUZZ_CHECK(runs[i].colour == (written[i].side == SnifferSide::A ? 1 : 2));
            FUZZ_CHECK(runs[i].text == written[i].text);
        }
    }
}
