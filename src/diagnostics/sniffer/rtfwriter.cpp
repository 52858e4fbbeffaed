/*
 * Writes RTF for coloured, monospaced text. RtfEscape turns any byte string into RTF text.
 * RtfDocument writes the header, a one-font table and the colour table, then one group per run.
 * Each group sets the run's text colour, sets the shared background when there is one, and holds
 * the escaped text.
 */
#include "rtfwriter.h"

namespace {

const char kHex[] = "0123456789abcdef";

void appendNumber(std::string& out, unsigned value)
{
    out += std::to_string(value);
}

} // namespace

std::string RtfEscape(std::string_view text)
{
    std::string out;
    // The extra quarter leaves room for escapes without a reallocation in the usual case.
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        // The cast makes bytes from 0x80 compare as 128 to 255 rather than as negative chars. For
        // example, 0xE9 becomes "\'e9".
        const auto b = static_cast<uint8_t>(ch);
        if (b == '\\' || b == '{' || b == '}') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (b == '\n') {
            // RTF readers ignore the CR LF, so only "\par" ends the paragraph.
            out += "\\par\r\n";
        } else if (b < 0x20 || b >= 0x7F) {
            out += "\\'";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::string RtfDocument(const std::vector<RtfColour>& colours, const std::vector<RtfRun>& runs,
                        const RtfStyle& style)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n";
    out += "{\\fonttbl{\\f0\\fmodern\\fcharset0 " + RtfEscape(style.font) + ";}}\r\n";
    // Entry 0 is the reader's automatic colour; ours follow from 1.
    out += "{\\colortbl;";
    for (const RtfColour& c : colours) {
        out += "\\red";
        appendNumber(out, c.red);
        out += "\\green";
        appendNumber(out, c.green);
        out += "\\blue";
        appendNumber(out, c.blue);
        out += ";";
    }
    out += "}\r\n\\pard\\plain\\f0\\fs";
    // A size of zero or less falls back to 24 half-points, which is 12 points.
    appendNumber(out, static_cast<unsigned>(style.halfPoints > 0 ? style.halfPoints : 24));
    if (style.bold) out += "\\b";
    out += "\r\n";
    for (const RtfRun& run : runs) {
        out += "{";
        // Colour table entries are shifted by one, so colour 0 is written as "\cf1". A run whose
        // index is out of range gets no "\cf" and shows in the reader's default colour.
        if (run.colour < colours.size()) {
            out += "\\cf";
            appendNumber(out, static_cast<unsigned>(run.colour + 1));
        }
        // The default background, size_t(-1), is never below the count, so no background is
        // written.
        if (style.background < colours.size()) {
            out += "\\cb";
            appendNumber(out, static_cast<unsigned>(style.background + 1));
            out += "\\highlight";
            appendNumber(out, static_cast<unsigned>(style.background + 1));
        }
        // The blank ends the control words; it is not part of the text.
        out += " ";
        out += RtfEscape(run.text);
        out += "}";
    }
    out += "\r\n}\r\n";
    return out;
}
