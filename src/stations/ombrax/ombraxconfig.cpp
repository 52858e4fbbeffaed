/*
 * Reads and writes the line's configuration as key=value lines under an "[OMBRAX-CFG]" header. One
 * table of keys drives both directions: each entry holds its key, kind, range, control id and an
 * accessor into OmbraxConfig. Writing walks the table in order, and reading matches each line's
 * key against it. Numbers out of range fall back to the value in a default-constructed config, and
 * text values keep only their first line. Reading a file builds the result on a copy and assigns
 * it only once the whole file has been read.
 */
#include "ombraxconfig.h"

#include "filewriting.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>
#include <sys/stat.h>

namespace {

// These accessor templates turn a member pointer or an array index into a plain function pointer,
// so each table entry can reach its field in any config, including the defaults.
template <auto Member> int* num(OmbraxConfig& c)
{
    return &(c.*Member);
}
template <auto Member> std::string* txt(OmbraxConfig& c)
{
    return &(c.*Member);
}
template <size_t I> int* xOff(OmbraxConfig& c)
{
    return &c.xOffset[I];
}
template <size_t I> int* yOff(OmbraxConfig& c)
{
    return &c.yOffset[I];
}

// Radio control ids listed in choice order; the stored value ranges over the indexes of these
// lists.
constexpr int kRunModeRadios[] = {1078, 1096, 1081, 1091};
constexpr int kFirmwareRadios[] = {1192, 1193, 1194};

ConfigKey text(const char* key, int control, std::string* (*field)(OmbraxConfig&))
{
    return {key, KeyKind::Text, 0, 0, control, nullptr, nullptr, field};
}
ConfigKey number(const char* key, int low, int high, int control, int* (*field)(OmbraxConfig&))
{
    return {key, KeyKind::Number, low, high, control, nullptr, field, nullptr};
}
ConfigKey flag(const char* key, int control, int* (*field)(OmbraxConfig&))
{
    return {key, KeyKind::Flag, 0, 1, control, nullptr, field, nullptr};
}
// The range is 0 to count-1 and the control is the first radio, so a file value beyond the radio
// list reads back as the default.
ConfigKey choice(const char* key, const int* radios, int count, int* (*field)(OmbraxConfig&))
{
    return {key, KeyKind::Choice, 0, count - 1, radios[0], radios, field, nullptr};
}

using C = OmbraxConfig;

// These are the characters the C library treats as white space in the default locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading blanks, an optional sign and the digits up to the first other character, as the
// C library reads a number; 0 when there are none. Saturates instead of overflowing.
int64_t leadingDecimal(std::string_view v)
{
    size_t i = 0;
    while (i < v.size() && isBlank(v[i]))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    // Once the value reaches the limit, further digits are dropped rather than overflowing.
    // Examples: "12abc" gives 12, "-7" gives -7, and "x" gives 0.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 10 - 9;
    int64_t value = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        if (value < limit) value = value * 10 + (v[i] - '0');
    return negative ? -value : value;
}

// A value read from the file, or the key's default when it lies outside the key's range.
int inRangeOr(int64_t value, int low, int high, int fallback)
{
    // Example: CardStore=0 with its range of 1 to 10 gives the default, not 0. A value too large
    // for an int lies outside every range.
    return value >= low && value <= high ? static_cast<int>(value) : fallback;
}

// A text value is one line of a C string.
std::string_view oneLine(std::string_view v)
{
    // The three-character view includes the NUL, so a value ends at a CR, an LF or an embedded
    // zero byte.
    return v.substr(0, v.find_first_of(std::string_view("\r\n\0", 3)));
}

void appendNumber(std::string& out, int value)
{
    char digits[16];
    // Sixteen characters hold a 32-bit int together with its sign.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

void applyLine(std::string_view line, OmbraxConfig& config)
{
    // The key is everything before the first '=' and is compared exactly, so blanks around it or a
    // different case match no key. Lines without '=', the header among them, and unknown keys are
    // ignored.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    static OmbraxConfig defaults; // never changed: the keys' defaults
    // Only the first table entry with this key is applied. Where the file repeats a key, the later
    // line overwrites the earlier one.
    for (const ConfigKey& k : OmbraxConfigKeys()) {
        if (key != k.key) continue;
        switch (k.kind) {
        case KeyKind::Text:
            *k.text(config) = std::string(oneLine(value));
            break;
        case KeyKind::Number:
        case KeyKind::Flag:
        case KeyKind::Choice:
            *k.number(config) = inRangeOr(leadingDecimal(oneLine(value)), k.low, k.high, *k.number(defaults));
            break;
        // Entries are comma-separated and taken in order. Each becomes 1 only when it reads as 1,
        // and anything else gives 0, including "2". Positions beyond the listed entries are set to
        // 0, so "1,,1" gives 1, 0, 1 and zeros after.
        case KeyKind::Positions: {
            std::string_view rest = oneLine(value);
            for (int& p : config.positions) {
                const size_t comma = rest.find(',');
                const std::string_view entry = rest.substr(0, comma);
                p = rest.empty() ? 0 : inRangeOr(leadingDecimal(entry), 0, 1, 0);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            break;
        }
        }
        return;
    }
}

} // namespace

const std::vector<ConfigKey>& OmbraxConfigKeys()
{
    // This order is the order written to the file. The Positions entry has no accessor and is
    // handled by its kind through config.positions.
    static const std::vector<ConfigKey> keys{
        text("JobName", 1492, txt<&C::jobName>),
        text("PaperPort", 1076, txt<&C::paperPort>),
        text("CardPort", 1075, txt<&C::cardPort>),
        choice("CardAction", kRunModeRadios, 4, num<&C::cardAction>),
        {"CardPosition", KeyKind::Positions, 0, 1, kFirstPositionControl},
        number("X-Offset1", 1, 5000, 1113, xOff<0>),
        number("X-Offset2", 1, 5000, 1115, xOff<1>),
        number("X-Offset3", 1, 5000, 1114, xOff<2>),
        number("Y-Offset1", 1, 5000, 1112, yOff<0>),
        number("Y-Offset2", 1, 5000, 1111, yOff<1>),
        number("Y-Offset3", 1, 5000, 1110, yOff<2>),
        number("Y-Offset4", 1, 5000, 1109, yOff<3>),
        number("CardStore", 1, 10, 1089, num<&C::cardStore>),
        number("SheetStore", 1, 10, 1090, num<&C::sheetStore>),
        choice("Firmware", kFirmwareRadios, 3, num<&C::firmware>),
        text("SheetPrinterDriver", 1077, txt<&C::sheetPrinterDriver>),
        text("CardPrinterDriver", 1103, txt<&C::cardPrinterDriver>),
        flag("WaitForCard", 1116, num<&C::waitForCard>),
        flag("WaitForOnlineFeeder", 1119, num<&C::waitForOnlineFeeder>),
        flag("EnablePlugCheck", 1120, num<&C::enablePlugCheck>),
        flag("Wait2ForOnlineFeeder", 1121, num<&C::wait2ForOnlineFeeder>),
        number("PagesPerOrder", 1, 4, 1092, num<&C::pagesPerOrder>),
        flag("Omron", 1122, num<&C::omron>),
        flag("ReadMag", 1105, num<&C::readMag>),
        flag("ReadBarcode", 1106, num<&C::readBarcode>),
        flag("SheetFeeder", 1108, num<&C::sheetFeeder>),
        flag("FastMode", 1123, num<&C::fastMode>),
        flag("PrintData", 1176, num<&C::printData>),
        flag("PrintText", 1177, num<&C::printText>),
        flag("PrintSheetFrame", 1178, num<&C::printSheetFrame>),
        flag("PrintCardFrame", 1179, num<&C::printCardFrame>),
        flag("PrintDuplex", 1182, num<&C::printDuplex>),
        flag("EnablePrinterDriverCard", 1180, num<&C::enablePrinterDriverCard>),
        flag("FullCardPrint", 1181, num<&C::fullCardPrint>),
        flag("CardPassthrough", 1117, num<&C::cardPassthrough>),
    };
    return keys;
}

std::string OmbraxConfigText(OmbraxConfig config)
{
    // Every key is written in table order, one CR LF line each, so text cut at its first line
    // break reads back as the same value.
    std::string out = "[OMBRAX-CFG]\r\n";
    for (const ConfigKey& k : OmbraxConfigKeys()) {
        out.append(k.key);
        out.push_back('=');
        switch (k.kind) {
        case KeyKind::Text:
            out.append(oneLine(*k.text(config)));
            break;
        case KeyKind::Number:
        case KeyKind::Flag:
        case KeyKind::Choice:
            appendNumber(out, *k.number(config));
            break;
        case KeyKind::Positions:
            // Positions are written as kCardPositions comma-separated numbers, the form applyLine
            // splits.
            for (int i = 0; i < kCardPositions; ++i) {
                if (i > 0) out.push_back(',');
                appendNumber(out, config.positions[static_cast<size_t>(i)]);
            }
            break;
        }
        out.append("\r\n");
    }
    return out;
}

void ApplyOmbraxConfigText(const std::string& bytes, OmbraxConfig& config)
{
    std::string_view rest(bytes);
    // Lines are split at LF and trailing CRs are stripped, so CR LF and LF files read alike. A
    // last line without an LF is still applied.
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        applyLine(line, config);
    }
}

ConfigRead ReadOmbraxConfigFile(const std::string& path, OmbraxConfig& config)
{
    struct stat st {};
    // A file that does not exist is Missing, and any other stat failure is Unreadable; config is
    // untouched in both cases.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? ConfigRead::Missing : ConfigRead::Unreadable;
    // Anything but a regular file, or a file larger than kMaxConfigFileSize, is refused before it
    // is opened.
    if (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxConfigFileSize)
        return ConfigRead::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ConfigRead::Unreadable;
    std::string bytes;
    char chunk[4096];
    // The condition also takes the final partial chunk, whose read fails at end of file while its
    // gcount is above zero.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        // A file that grows while it is read is no configuration either.
        if (bytes.size() > kMaxConfigFileSize) return ConfigRead::Unreadable;
    }
    // bad() marks a real read error; the eof and fail bits set at end of file are expected.
    if (in.bad()) return ConfigRead::Unreadable;
    // Keys the file lacks keep the caller's values, since applying starts from a copy of config.
    OmbraxConfig read = config;
    ApplyOmbraxConfigText(bytes, read);
    config = std::move(read);
    return ConfigRead::Read;
}

// False both for a write-protected file and for a failed write; the text is built only when the
// file is not protected.
bool WriteOmbraxConfigFile(const std::string& path, const OmbraxConfig& config)
{
    // A file the technician made read-only stays as it is.
    return !IsWriteProtected(path) && WriteFileReplacing(path, OmbraxConfigText(config));
}
