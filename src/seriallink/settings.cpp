#include "settings.h"

#include "filewriting.h"
#include "seriallink.h"
#include "uiseams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

std::string g_RS232Commands[kRS232CommandCount];
SnifferSettings g_SnifferSettings;
FlashC165Settings g_FlashC165;
FlashXC800Settings g_FlashXC800;

namespace {

// How a value is written and how wide it is stored (the file's own types).
enum class Type {
    Byte,
    Word,
    Int,
    Double,
    Command, // a stored command, kCommandChars characters
    Path,    // a file or folder name, kPathChars characters
};
// Extra checks on reading.
enum class Rule {
    None,
    MainPort, // the main port: selected and probed, unless the command line chose one
    Port,     // a COM port number: 1 to 99, else none
    Address,  // a module address: one digit
    Flag,     // on or off: any number but 0 is on
};

constexpr size_t kCommandChars = 255;
constexpr size_t kPathChars = 259;

using Target = std::variant<uint8_t*, int*, uint32_t*, double*, std::string*>;

struct Setting {
    const char* key; // without the "="
    Type type;
    Target target;
    double byDefault = 0; // what a run begins with (texts begin empty)
    Rule rule = Rule::None;
};

// Writer order.
const std::vector<Setting>& settingsTable()
{
    static const std::vector<Setting> table{
        {"COM", Type::Byte, &g_CurrentPort, 0, Rule::MainPort},
        {"PortTimeout", Type::Double, &g_ReplyTimeout, 15.0},
        {"PortBaud", Type::Int, &g_LineSettings.baud, 9600},
        {"PortData", Type::Int, &g_LineSettings.dataBits, 8},
        {"PortParity", Type::Int, &g_LineSettings.parity},
        {"PortStop", Type::Int, &g_LineSettings.stopBits},
        {"PrintDelay", Type::Double, &g_PrintDelay, 1.0},
        {"EnableModulAddress", Type::Byte, &g_BusMode, 0, Rule::Flag},
        {"ModulAddress", Type::Word, &g_BusAddress, 0, Rule::Address},
        {"EnableVesko", Type::Byte, &g_BusPrefixAC, 0, Rule::Flag},
        {"RS232Command1", Type::Command, &g_RS232Commands[0]},
        {"RS232Command2", Type::Command, &g_RS232Commands[1]},
        {"RS232Command3", Type::Command, &g_RS232Commands[2]},
        {"RS232Command4", Type::Command, &g_RS232Commands[3]},
        {"RS232Command5", Type::Command, &g_RS232Commands[4]},
        {"RS232Command6", Type::Command, &g_RS232Commands[5]},
        {"RS232Command7", Type::Command, &g_RS232Commands[6]},
        {"RS232Command8", Type::Command, &g_RS232Commands[7]},
        {"RS232Command9", Type::Command, &g_RS232Commands[8]},
        {"RS232Command10", Type::Command, &g_RS232Commands[9]},
        {"RS232Command11", Type::Command, &g_RS232Commands[10]},
        {"RS232Command12", Type::Command, &g_RS232Commands[11]},
        {"RS232Command13", Type::Command, &g_RS232Commands[12]},
        {"RS232Command14", Type::Command, &g_RS232Commands[13]},
        {"RS232Command15", Type::Command, &g_RS232Commands[14]},
        {"RS232Command16", Type::Command, &g_RS232Commands[15]},
        {"RS232Command17", Type::Command, &g_RS232Commands[16]},
        {"SnifferPort1", Type::Int, &g_SnifferSettings.portA, 0, Rule::Port},
        {"SnifferPort2", Type::Int, &g_SnifferSettings.portB, 0, Rule::Port},
        {"SnifferBaud", Type::Int, &g_SnifferSettings.line.baud, 9600},
        {"SnifferData", Type::Int, &g_SnifferSettings.line.dataBits, 8},
        {"SnifferParity", Type::Int, &g_SnifferSettings.line.parity},
        {"SnifferStop", Type::Int, &g_SnifferSettings.line.stopBits},
        {"FirmwareFile", Type::Path, &g_FlashC165.firmwareFile},
        {"FlashPort", Type::Int, &g_FlashC165.port, 0, Rule::Port},
        {"FirmwareFile2", Type::Path, &g_FlashXC800.firmwareFile},
        {"FlashPort2", Type::Int, &g_FlashXC800.port, 0, Rule::Port},
        {"LINSupport2", Type::Int, &g_FlashXC800.linSupport},
        {"PortBaud2", Type::Int, &g_FlashXC800.baud, 115200},
        {"StoragePath", Type::Path, &g_LastSaveDir},
    };
    return table;
}

bool isText(Type type)
{
    return type == Type::Command || type == Type::Path;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Leading blanks, an optional sign, the digits up to the first other character; 0 when
// there are none. Saturates instead of overflowing.
int64_t parseDecimal(std::string_view v)
{
    size_t i = 0;
    while (i < v.size() && isBlank(v[i]))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 10 - 9;
    int64_t value = 0;
    for (; i < v.size() && isDigit(v[i]); ++i)
        if (value < limit) value = value * 10 + (v[i] - '0');
    return negative ? -value : value;
}

// The same with a fraction after a point and an exponent, always with a point whatever
// the user's locale. No number reads as 0; nothing when the number is beyond what a
// double holds (1e400), so that the setting keeps its default.
std::optional<double> parseFloating(std::string_view v)
{
    size_t i = 0;
    while (i < v.size() && isBlank(v[i]))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    while (i < v.size() && isDigit(v[i]))
        ++i, ++digits;
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && isDigit(v[i]))
            ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        size_t j = i + 1;
        if (j < v.size() && (v[j] == '+' || v[j] == '-')) ++j;
        if (j < v.size() && isDigit(v[j])) {
            while (j < v.size() && isDigit(v[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    auto [end, ec] = std::from_chars(v.data() + start, v.data() + i, value, std::chars_format::general);
    (void)end;
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// The number as the field stores it: bytes and words keep their low bits as the file's
// types do; nothing when a number field cannot hold it (beyond 32 bits, or a line
// setting kept in a byte).
std::optional<int64_t> narrow(const Setting& s, int64_t value)
{
    switch (s.type) {
    case Type::Byte:
        return static_cast<uint8_t>(value);
    case Type::Word:
        return static_cast<uint16_t>(value);
    default:
        break;
    }
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    if (std::holds_alternative<uint8_t*>(s.target) && (value < 0 || value > 255)) return std::nullopt;
    return value;
}

void storeInteger(const Target& target, int64_t value)
{
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_integral_v<T>) *field = static_cast<T>(value);
        },
        target);
}

int64_t loadInteger(const Target& target)
{
    return std::visit(
        [](auto* field) -> int64_t {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_integral_v<T>)
                return static_cast<int64_t>(*field);
            else
                return 0;
        },
        target);
}

void storeDefault(const Setting& s)
{
    if (isText(s.type))
        std::get<std::string*>(s.target)->clear();
    else if (s.type == Type::Double)
        *std::get<double*>(s.target) = s.byDefault;
    else
        storeInteger(s.target, static_cast<int64_t>(s.byDefault));
}

void applySetting(const Setting& s, std::string_view value)
{
    switch (s.type) {
    case Type::Command:
    case Type::Path:
        // A value longer than its field is cut to it, so an overlong line neither grows
        // the file nor reaches the tools' fixed-size fields.
        *std::get<std::string*>(s.target) =
            std::string(value.substr(0, s.type == Type::Command ? kCommandChars : kPathChars));
        return;
    case Type::Double:
        if (const auto number = parseFloating(value))
            *std::get<double*>(s.target) = *number;
        else
            storeDefault(s);
        return;
    default:
        break;
    }
    int64_t number = parseDecimal(value);
    switch (s.rule) {
    case Rule::MainPort:
    case Rule::Port:
        if (number < 1 || number > 99) number = 0;
        break;
    case Rule::Address:
        if (number < 0 || number > 9) number = 0;
        break;
    case Rule::Flag:
        // Requests go out addressed for any value but 0, so the flag reads as on.
        number = number != 0 ? 1 : 0;
        break;
    case Rule::None:
        break;
    }
    if (const auto stored = narrow(s, number))
        storeInteger(s.target, *stored);
    else
        storeDefault(s);
    if (s.rule == Rule::MainPort) g_PortPresent[g_CurrentPort] = ProbeComPort(g_CurrentPort) ? 1 : 0;
}

void applyLine(std::string_view line)
{
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = line.substr(0, eq);
    for (const Setting& s : settingsTable()) {
        if (key != s.key) continue;
        // The command line's port outranks the file's.
        if (s.rule == Rule::MainPort && g_PortFromCommandLine != 0) return;
        applySetting(s, line.substr(eq + 1));
        return;
    }
}

void appendInteger(std::string& out, int64_t value)
{
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

// Six digits after the point, like "%f" in the C locale.
void appendFixed(std::string& out, double value)
{
    if (!std::isfinite(value)) value = 0.0;
    char digits[400];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        out.append("0.000000");
        return;
    }
    out.append(digits, end);
}

} // namespace

void ResetComSettings()
{
    for (const Setting& s : settingsTable())
        if (s.rule != Rule::MainPort || g_PortFromCommandLine == 0) storeDefault(s);
}

void ApplyComSettingsText(const std::string& bytes)
{
    // A line's key is the text before its first "=", so a stored command that holds
    // "COM=" stays a stored command and every line we write reads back whole.
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        applyLine(line);
    }
}

std::string ComSettingsText()
{
    std::string out = "[COM-CFG]\r\n";
    for (const Setting& s : settingsTable()) {
        out.append(s.key);
        out.push_back('=');
        switch (s.type) {
        case Type::Command:
        case Type::Path: {
            // A line break would split the line; a text is one line.
            const std::string& text = *std::get<std::string*>(s.target);
            out.append(text, 0, text.find_first_of("\r\n"));
            break;
        }
        case Type::Double:
            appendFixed(out, *std::get<double*>(s.target));
            break;
        case Type::Byte:
            appendInteger(out, static_cast<uint8_t>(loadInteger(s.target)));
            break;
        case Type::Word:
            appendInteger(out, static_cast<uint16_t>(loadInteger(s.target)));
            break;
        case Type::Int:
            appendInteger(out, static_cast<int32_t>(loadInteger(s.target)));
            break;
        }
        out.append("\r\n");
    }
    return out;
}

bool LoadComSettings(const std::string& path)
{
    ResetComSettings();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false; // a folder or a device that cannot be read: the defaults stand
    }
    if (in.bad()) return false;
    ApplyComSettingsText(bytes);
    return true;
}

bool SaveComSettings(const std::string& path)
{
    // A settings file the technician made read-only is left as it is.
    const bool ok = !IsWriteProtected(path) && WriteFileReplacing(path, ComSettingsText());
    if (!ok) ShowMessage("Cannot write the settings file " + path, MsgIcon::Exclamation);
    return ok;
}
