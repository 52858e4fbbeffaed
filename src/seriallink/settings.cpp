#include "settings.h"

#include "seriallink.h"
#include "uiseams.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

std::string g_RS232Commands[kRS232CommandCount];
SnifferSettings g_SnifferSettings;
FlashC165Settings g_FlashC165;
FlashXC800Settings g_FlashXC800;

namespace {

// How a value is written and how wide it is stored (the file's own types).
enum class Type { Byte, Word, Int, Double, Text };
// Extra checks on reading.
enum class Rule {
    None,
    MainPort, // the main port: selected and probed, unless the command line chose one
    Port,     // a COM port number: 1 to 99, else none
    Address,  // a module address: one digit
};

using Target = std::variant<uint8_t*, int*, uint32_t*, double*, std::string*>;

struct Setting {
    const char* key; // without the "="
    Type type;
    Target target;
    Rule rule = Rule::None;
};

// Writer order.
const std::vector<Setting>& settingsTable()
{
    static const std::vector<Setting> table{
        {"COM", Type::Byte, &g_CurrentPort, Rule::MainPort},
        {"PortTimeout", Type::Double, &g_ReplyTimeout},
        {"PortBaud", Type::Int, &g_LineSettings.baud},
        {"PortData", Type::Int, &g_LineSettings.dataBits},
        {"PortParity", Type::Int, &g_LineSettings.parity},
        {"PortStop", Type::Int, &g_LineSettings.stopBits},
        {"PrintDelay", Type::Double, &g_PrintDelay},
        {"EnableModulAddress", Type::Byte, &g_BusMode},
        {"ModulAddress", Type::Word, &g_BusAddress, Rule::Address},
        {"EnableVesko", Type::Byte, &g_BusPrefixAC},
        {"RS232Command1", Type::Text, &g_RS232Commands[0]},
        {"RS232Command2", Type::Text, &g_RS232Commands[1]},
        {"RS232Command3", Type::Text, &g_RS232Commands[2]},
        {"RS232Command4", Type::Text, &g_RS232Commands[3]},
        {"RS232Command5", Type::Text, &g_RS232Commands[4]},
        {"RS232Command6", Type::Text, &g_RS232Commands[5]},
        {"RS232Command7", Type::Text, &g_RS232Commands[6]},
        {"RS232Command8", Type::Text, &g_RS232Commands[7]},
        {"RS232Command9", Type::Text, &g_RS232Commands[8]},
        {"RS232Command10", Type::Text, &g_RS232Commands[9]},
        {"RS232Command11", Type::Text, &g_RS232Commands[10]},
        {"RS232Command12", Type::Text, &g_RS232Commands[11]},
        {"RS232Command13", Type::Text, &g_RS232Commands[12]},
        {"RS232Command14", Type::Text, &g_RS232Commands[13]},
        {"RS232Command15", Type::Text, &g_RS232Commands[14]},
        {"RS232Command16", Type::Text, &g_RS232Commands[15]},
        {"RS232Command17", Type::Text, &g_RS232Commands[16]},
        {"SnifferPort1", Type::Int, &g_SnifferSettings.portA, Rule::Port},
        {"SnifferPort2", Type::Int, &g_SnifferSettings.portB, Rule::Port},
        {"SnifferBaud", Type::Int, &g_SnifferSettings.line.baud},
        {"SnifferData", Type::Int, &g_SnifferSettings.line.dataBits},
        {"SnifferParity", Type::Int, &g_SnifferSettings.line.parity},
        {"SnifferStop", Type::Int, &g_SnifferSettings.line.stopBits},
        {"FirmwareFile", Type::Text, &g_FlashC165.firmwareFile},
        {"FlashPort", Type::Int, &g_FlashC165.port, Rule::Port},
        {"FirmwareFile2", Type::Text, &g_FlashXC800.firmwareFile},
        {"FlashPort2", Type::Int, &g_FlashXC800.port, Rule::Port},
        {"LINSupport2", Type::Int, &g_FlashXC800.linSupport},
        {"PortBaud2", Type::Int, &g_FlashXC800.baud},
        {"StoragePath", Type::Text, &g_LastSaveDir},
    };
    return table;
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
// the user's locale. No number, or one beyond any sensible setting, reads as 0 (a
// time-out of 1e300 seconds would overflow every clock sum).
double parseFloating(std::string_view v)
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
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > 1e9) return 0.0;
    return negative ? -value : value;
}

int64_t narrow(Type type, int64_t value)
{
    switch (type) {
    case Type::Byte:
        return static_cast<uint8_t>(value);
    case Type::Word:
        return static_cast<uint16_t>(value);
    default:
        return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max());
    }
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

void applySetting(const Setting& s, std::string_view value)
{
    switch (s.type) {
    case Type::Text:
        *std::get<std::string*>(s.target) = std::string(value);
        return;
    case Type::Double:
        *std::get<double*>(s.target) = parseFloating(value);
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
    case Rule::None:
        break;
    }
    storeInteger(s.target, narrow(s.type, number));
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

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void ResetComSettings()
{
    if (g_PortFromCommandLine == 0) g_CurrentPort = 0;
    g_ReplyTimeout = 15.0;
    g_LineSettings = LineSettings{};
    g_PrintDelay = 1.0;
    g_BusMode = 0;
    g_BusAddress = 0;
    g_BusPrefixAC = 0;
    for (auto& c : g_RS232Commands)
        c.clear();
    g_SnifferSettings = SnifferSettings{};
    g_FlashC165 = FlashC165Settings{};
    g_FlashXC800 = FlashXC800Settings{};
    g_LastSaveDir.clear();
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
        case Type::Text: {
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
    const std::string bytes = ComSettingsText();
    // Written beside the old file and renamed over it, so a failed write never leaves a
    // half file behind.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    bool ok = false;
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
        const mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
        ok = writeAll(fd, bytes) && ok;
        ok = fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        ok = ok && std::rename(name.data(), path.c_str()) == 0;
        if (!ok) ::unlink(name.data());
    }
    if (!ok) ShowMessage("Cannot write the settings file " + path, MsgIcon::Exclamation);
    return ok;
}
