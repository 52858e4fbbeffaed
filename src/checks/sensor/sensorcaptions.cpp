/*
 * Turns the caption tables, written as '|' rows of text, into labels and lamp types for the sensor
 * check. A small tokenizer and Reader parse each row's cells: key, module type, 36 type
 * characters, labels, then E2 flag rules. The two generation tables and their default label lists
 * are parsed once, on first use, into function statics. ApplySensorCaptions layers these in order,
 * each layer overwriting the one before: template labels, generation presets, the row
 * FindCaptionRow picks for the identity, and each rule whose flag is set.
 */
#include "sensorcaptions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// The table texts live in sensorcaptiontables.cpp.
extern const char* const kSensorLaterTableText;
extern const char* const kSensorGeneration3TableText;
extern const char* const kSensorLaterDefaultsText;
extern const char* const kSensorGeneration3SignalsText;

namespace {

struct Token {
    enum Kind { Number, String, Word, Punct, End } kind = End;
    std::string text;
    int number = 0;
};

// Spaces and tabs separate tokens. A quoted run without escapes becomes a String. Digits become a
// Number, but if letters follow, the whole run is one Word ("12ab"). A letter starts an
// alphanumeric Word, and '-' is a Word of its own so it can serve as a type character. Any other
// character is a one-character Punct. An unclosed quote sets *error and yields no tokens, which a
// Reader sees as the end.
std::vector<Token> tokenize(std::string_view s, std::string* error)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            const size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) {
                if (error) *error = "unclosed quote";
                return {};
            }
            out.push_back({Token::String, std::string(s.substr(i + 1, end - i - 1)), 0});
            i = end + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            int v = 0;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                v = v * 10 + (s[j++] - '0');
            if (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) {
                while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j])))
                    ++j;
                out.push_back({Token::Word, std::string(s.substr(i, j - i)), 0});
            } else {
                out.push_back({Token::Number, std::string(s.substr(i, j - i)), v});
            }
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j])))
                ++j;
            out.push_back({Token::Word, std::string(s.substr(i, j - i)), 0});
            i = j;
        } else {
            out.push_back({c == '-' ? Token::Word : Token::Punct, std::string(1, c), 0});
            ++i;
        }
    }
    return out;
}

class Reader {
public:
    explicit Reader(std::vector<Token> t) : m_tokens(std::move(t)) {}
    // Past the end it answers a shared End token with empty text, so callers look ahead without
    // bounds checks.
    const Token& peek(size_t ahead = 0) const
    {
        static const Token end;
        return m_pos + ahead < m_tokens.size() ? m_tokens[m_pos + ahead] : end;
    }
    Token next() { return m_pos < m_tokens.size() ? m_tokens[m_pos++] : Token{}; }
    bool atEnd() const { return m_pos >= m_tokens.size(); }
    bool isWord(const char* w, size_t ahead = 0) const
    {
        return peek(ahead).kind == Token::Word && peek(ahead).text == w;
    }
    bool isPunct(char p, size_t ahead = 0) const
    {
        return peek(ahead).kind == Token::Punct && peek(ahead).text[0] == p;
    }
    bool expectWord(const char* w)
    {
        if (!isWord(w)) return fail(std::string("expected ") + w);
        next();
        return true;
    }
    bool expectPunct(char p)
    {
        if (!isPunct(p)) return fail(std::string("expected ") + p);
        next();
        return true;
    }
    // Keeps only the first message and always returns false, so callers can return its result
    // directly; the message quotes the token where reading stopped, empty at the end.
    bool fail(const std::string& what)
    {
        if (m_error.empty()) m_error = what + " at \"" + peek().text + "\"";
        return false;
    }
    const std::string& error() const { return m_error; }

private:
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    std::string m_error;
};

// Label and type lists use this to tell a ';' that opens the next flag rule from one that
// continues their own list.
bool isClauseStart(const Reader& r, size_t ahead)
{
    return r.isWord("with", ahead) || r.isWord("With", ahead);
}

// position "text" { ; position "text" } -- stops before "; with", "," and ".".
bool readLabels(Reader& r, std::vector<CaptionLabel>* labels)
{
    for (;;) {
        if (r.peek().kind != Token::Number) return r.fail("expected a position");
        const int position = r.next().number;
        if (r.peek().kind != Token::String) return r.fail("expected a label text");
        labels->push_back({position, r.next().text});
        // In '1 "a"; with E2 ...' the labels end before the ';', which is left for readFlagRules;
        // a ';' at the very end continues and then fails for want of a position.
        if (r.isPunct(';') && !isClauseStart(r, 1)) {
            r.next();
            continue;
        }
        return true;
    }
}

// position: type { , position: type }
bool readTypeChanges(Reader& r, std::vector<CaptionTypeChange>* types)
{
    for (;;) {
        if (r.peek().kind != Token::Number) return r.fail("expected a position");
        const int position = r.next().number;
        if (!r.expectPunct(':')) return false;
        const Token t = r.next();
        // A one-character Word is a letter or '-'; a digit would have been read as a Number.
        if (t.kind != Token::Word || t.text.size() != 1) return r.fail("expected a type character");
        types->push_back({position, t.text[0]});
        // A ',' continues only before a number, so text after the last change is left to the
        // caller.
        if (r.isPunct(',') && r.peek(1).kind == Token::Number) {
            r.next();
            continue;
        }
        return true;
    }
}

// With E2 flag n set: [labels ...][, types ...] { ; with E2 flag ... }
bool readFlagRules(Reader& r, std::vector<CaptionFlagRule>* rules)
{
    for (;;) {
        if (!isClauseStart(r, 0)) return r.fail("expected With");
        r.next();
        if (!r.expectWord("E2") || !r.expectWord("flag")) return false;
        if (r.peek().kind != Token::Number) return r.fail("expected a flag number");
        CaptionFlagRule rule;
        rule.flag = r.next().number;
        if (!r.expectWord("set") || !r.expectPunct(':')) return false;
        if (r.isWord("labels")) {
            r.next();
            if (!readLabels(r, &rule.labels)) return false;
            // readLabels stops before a ',', so the comma between the label list and the type list
            // is taken here.
            if (r.isPunct(',') && r.isWord("types", 1)) r.next();
        }
        if (r.isWord("types")) {
            r.next();
            if (!readTypeChanges(r, &rule.types)) return false;
        }
        if (rule.labels.empty() && rule.types.empty()) return r.fail("empty flag rule");
        rules->push_back(std::move(rule));
        // Rules are joined only by '; with'; anything else after a rule ends the list, and
        // parseRow rejects it as trailing text.
        if (r.isPunct(';') && isClauseStart(r, 1)) {
            r.next();
            continue;
        }
        return true;
    }
}

std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// Cells are the texts between consecutive bars, so anything before the first bar or after the
// last, such as a line's '\r', is ignored. On failure *error names the cell and row may be partly
// filled; ParseCaptionTable drops it.
bool parseRow(std::string_view line, CaptionRow* row, std::string* error)
{
    std::vector<std::string> cells;
    size_t start = line.find('|');
    while (start != std::string_view::npos) {
        const size_t end = line.find('|', start + 1);
        if (end == std::string_view::npos) break;
        cells.push_back(trim(line.substr(start + 1, end - start - 1)));
        start = end;
    }
    if (cells.size() != 5) {
        *error = "expected five cells";
        return false;
    }
    // order
    row->order = std::atoi(cells[0].c_str());
    // key: "key", "parent", then "key", or: no key found
    {
        std::string err;
        Reader r(tokenize(cells[1], &err));
        // "no key found" gives the empty key FindCaptionRow passes over. In '"A", then "B"' the
        // first string becomes refines and the second the key.
        if (r.isWord("no") && r.isWord("key", 1) && r.isWord("found", 2)) {
            row->key.clear();
        } else if (r.peek().kind == Token::String) {
            row->key = r.next().text;
            if (r.isPunct(',')) {
                r.next();
                if (!r.expectWord("then") || r.peek().kind != Token::String) {
                    *error = "key: " + r.error();
                    return false;
                }
                row->refines = row->key;
                row->key = r.next().text;
            }
            if (!r.atEnd()) {
                *error = "key: trailing text";
                return false;
            }
        } else {
            *error = "key: " + (err.empty() ? std::string("expected a key") : err);
            return false;
        }
    }
    // module type: number "name", or: keeps its value
    {
        std::string err;
        Reader r(tokenize(cells[2], &err));
        // -1 leaves g_ModuleType as it is; moduleName is set only by the numbered form.
        if (r.isWord("keeps") && r.isWord("its", 1) && r.isWord("value", 2)) {
            row->moduleType = -1;
        } else if (r.peek().kind == Token::Number && r.peek(1).kind == Token::String) {
            row->moduleType = r.next().number;
            row->moduleName = r.next().text;
        } else {
            *error = "module type: unreadable";
            return false;
        }
    }
    // lamp types: five groups of 8, 8, 8, 8 and 4
    {
        const std::string& t = cells[3];
        // The cell must be exactly 40 characters: 36 from "-ygp" in groups of 8, 8, 8, 8 and 4,
        // with one space between groups, e.g. "yyyyyyyy gggggggg -------- yyyyyyyy pppp".
        static const size_t groups[5] = {8, 8, 8, 8, 4};
        size_t pos = 0;
        row->types.clear();
        for (int g = 0; g < 5; ++g) {
            if (g > 0) {
                if (pos >= t.size() || t[pos] != ' ') {
                    *error = "lamp types: groups of 8, 8, 8, 8 and 4 expected";
                    return false;
                }
                ++pos;
            }
            for (size_t k = 0; k < groups[g]; ++k, ++pos) {
                if (pos >= t.size() || std::string_view("-ygp").find(t[pos]) == std::string_view::npos) {
                    *error = "lamp types: groups of 8, 8, 8, 8 and 4 expected";
                    return false;
                }
                row->types.push_back(t[pos]);
            }
        }
        if (pos != t.size()) {
            *error = "lamp types: trailing text";
            return false;
        }
    }
    // labels, then the flag rules
    {
        std::string err;
        Reader r(tokenize(cells[4], &err));
        if (!err.empty()) {
            *error = "labels: " + err;
            return false;
        }
        if (r.isWord("none") && r.peek(1).kind == Token::End) return true;
        if (!readLabels(r, &row->labels)) {
            *error = "labels: " + r.error();
            return false;
        }
        // Example: '1 "Door"; 2 "Gate". With E2 flag 3 set: labels 2 "Exit", types 2: g' gives two
        // labels and one rule.
        if (r.isPunct('.')) {
            r.next();
            if (!readFlagRules(r, &row->flagRules)) {
                *error = "flags: " + r.error();
                return false;
            }
        }
        if (!r.atEnd()) {
            *error = "labels: trailing text";
            return false;
        }
    }
    return true;
}

// The error is dropped. A tokenizer failure gives no labels, while labels read before a later
// failure stay in the list.
std::vector<CaptionLabel> parseLabelsOrEmpty(const char* text)
{
    std::vector<CaptionLabel> labels;
    std::string error;
    ParseCaptionLabels(text, &labels, &error);
    return labels;
}

} // namespace

// Appends to *labels without clearing it; error may be null. When the labels read but text
// remains, the Reader has no message, so "trailing text" is given.
bool ParseCaptionLabels(std::string_view text, std::vector<CaptionLabel>* labels, std::string* error)
{
    std::string err;
    Reader r(tokenize(text, &err));
    if (!err.empty()) {
        if (error) *error = err;
        return false;
    }
    if (!readLabels(r, labels) || !r.atEnd()) {
        if (error) *error = r.error().empty() ? std::string("trailing text") : r.error();
        return false;
    }
    return true;
}

// Lines without '|' are skipped, so prose and blank lines may stand between rows. A row that fails
// goes to errors as its first 40 characters with the reason, and the other rows are still read.
CaptionTable ParseCaptionTable(std::string_view text)
{
    CaptionTable table;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.find('|') == std::string_view::npos) continue;
        CaptionRow row;
        std::string error;
        if (parseRow(line, &row, &error)) {
            table.rows.push_back(std::move(row));
        } else {
            table.errors.push_back(std::string(line.substr(0, 40)) + ": " + error);
        }
    }
    return table;
}

// The first call initialises and parses both statics, whatever the argument. Their rows live for
// the rest of the program, so the row pointer ApplySensorCaptions stores stays valid.
const CaptionTable& SensorCaptionTable(bool laterGeneration)
{
    static const CaptionTable later = ParseCaptionTable(kSensorLaterTableText);
    static const CaptionTable generation3 = ParseCaptionTable(kSensorGeneration3TableText);
    return laterGeneration ? later : generation3;
}

const std::vector<CaptionLabel>& SensorLaterDefaults()
{
    static const std::vector<CaptionLabel> labels = parseLabelsOrEmpty(kSensorLaterDefaultsText);
    return labels;
}

const std::vector<CaptionLabel>& SensorGeneration3Signals()
{
    static const std::vector<CaptionLabel> labels = parseLabelsOrEmpty(kSensorGeneration3SignalsText);
    return labels;
}

// Example: 5 gives "sensor 5"; positions 9 to 12 have neighbour-device names instead.
std::string SensorTemplateLabel(int position)
{
    switch (position) {
    case 9:
        return "previous device signal 1";
    case 10:
        return "previous device signal 2";
    case 11:
        return "next device signal 1";
    case 12:
        return "next device signal 2";
    default:
        break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "sensor %d", position);
    return text;
}

uint8_t LampTypeFromChar(char c)
{
    switch (c) {
    case 'y':
        return kLampPlain;
    case 'g':
        return kLampSignal;
    case 'p':
        return kLampButton;
    default:
        return kLampNone;
    }
}

// An empty table gives a static row with no key, no types and moduleType -1. Candidates are rows
// with a key and no refines. For the first candidate whose key occurs in identity, the first row
// refining that key whose own key also occurs wins. With rows "A" and "A", then "B", identity
// "xAxB" gives the second row and "xA" the first. With no match, the last row is returned,
// whatever its key.
const CaptionRow& FindCaptionRow(const CaptionTable& table, std::string_view identity)
{
    static const CaptionRow empty;
    if (table.rows.empty()) return empty;
    const auto contains = [&](const std::string& key) {
        return identity.find(key) != std::string_view::npos;
    };
    for (const CaptionRow& row : table.rows) {
        if (row.key.empty() || !row.refines.empty() || !contains(row.key)) continue;
        for (const CaptionRow& refined : table.rows)
            if (refined.refines == row.key && contains(refined.key)) return refined;
        return row;
    }
    return table.rows.back();
}

SensorCaptions ApplySensorCaptions(std::string_view identity, bool laterGeneration, E2Flags flags)
{
    SensorCaptions c;
    for (int p = 1; p <= kSensorPositions; ++p)
        c.labels[p - 1] = SensorTemplateLabel(p);
    const auto setLabels = [&](const std::vector<CaptionLabel>& labels) {
        for (const auto& l : labels)
            if (l.position >= 1 && l.position <= kSensorPositions) c.labels[l.position - 1] = l.text;
    };
    // Types of positions not set here stay zero, which is kLampNone.
    if (laterGeneration) {
        setLabels(SensorLaterDefaults());
        c.column5Visible = true;
        for (int p = 9; p <= 14; ++p)
            c.types[p - 1] = kLampSignal;
        for (int p = 33; p <= 36; ++p)
            c.types[p - 1] = kLampNone;
    } else {
        setLabels(SensorGeneration3Signals());
        c.column5Visible = false;
        for (int p = 9; p <= 12; ++p)
            c.types[p - 1] = kLampSignal;
    }
    const CaptionRow& row = FindCaptionRow(SensorCaptionTable(laterGeneration), identity);
    c.row = &row;
    c.moduleType = row.moduleType;
    // A parsed row always has 36 types, so it replaces every preset; the presets survive only with
    // the empty row.
    for (size_t i = 0; i < row.types.size() && i < kSensorPositions; ++i)
        c.types[i] = LampTypeFromChar(row.types[i]);
    setLabels(row.labels);
    // Rules run in table order, so a later set flag overwrites what an earlier one changed;
    // positions outside 1 to 36 are ignored.
    for (const auto& rule : row.flagRules) {
        if (!E2Flag(flags, rule.flag)) continue;
        setLabels(rule.labels);
        for (const auto& t : rule.types)
            if (t.position >= 1 && t.position <= kSensorPositions)
                c.types[t.position - 1] = LampTypeFromChar(t.type);
    }
    return c;
}
