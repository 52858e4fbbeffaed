#include "dateddebuglog.h"

#include "localclock.h"

#include <cstdio>
#include <cstring>

namespace {

std::string fileName(const LocalDateTime& t, const std::string& name)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d ", t.year, t.month, t.day);
    return date + name;
}

} // namespace

std::string DebugLogFileName(const std::string& name)
{
    return fileName(localClock().now(), name);
}

std::string DebugLogText(const void* text, size_t length)
{
    const char* bytes = static_cast<const char*>(text);
    if (!bytes) length = 0;
    const void* zero = length ? std::memchr(bytes, 0, length) : nullptr;
    if (zero) length = static_cast<size_t>(static_cast<const char*>(zero) - bytes);
    for (int i = 0; i < 2 && length > 0 && (bytes[length - 1] == '\r' || bytes[length - 1] == '\n'); ++i)
        --length;
    return std::string(bytes, length);
}

int WriteDebugLog(const std::string& name, bool received, const void* text, size_t length)
{
    const LocalDateTime t = localClock().now();
    std::FILE* file = std::fopen(fileName(t, name).c_str(), "ab");
    if (!file) return 0;
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d,%03d ", t.hour, t.minute, t.second, t.millisecond);
    std::string line = stamp;
    line += received ? " <- " : " -> ";
    line += DebugLogText(text, length);
    line += "\r\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}
