/*
 * Builds dated trace lines and appends them to a file. WriteDebugLog reads the clock once and uses
 * that one reading for both the file name and the line's time. It cleans the payload with
 * DebugLogText and then hands the finished line to AppendToFile.
 */
#include "dateddebuglog.h"

#include "datedlog.h"

#include <cstring>

namespace {

std::string fileName(const LocalTime& t, const std::string& name)
{
    // DatedFileName gets the name with a leading blank, so "Encoder.dbg" is passed on as "
    // Encoder.dbg".
    return DatedFileName(t, (" " + name).c_str());
}

} // namespace

std::string DebugLogFileName(const std::string& name)
{
    return fileName(LocalNow(), name);
}

std::string DebugLogText(const void* text, size_t length)
{
    const char* bytes = static_cast<const char*>(text);
    // A null pointer counts as zero bytes, so the result is an empty string and nothing is read.
    if (!bytes) length = 0;
    const void* zero = length ? std::memchr(bytes, 0, length) : nullptr;
    if (zero) length = static_cast<size_t>(static_cast<const char*>(zero) - bytes);
    // At most two line ends are cut: "OK\r\n" gives "OK", while "OK\n\n\n" keeps "OK\n".
    for (int i = 0; i < 2 && length > 0 && (bytes[length - 1] == '\r' || bytes[length - 1] == '\n'); ++i)
        --length;
    return std::string(bytes, length);
}

int WriteDebugLog(const std::string& name, bool received, const void* text, size_t length)
{
    const LocalTime t = LocalNow();
    std::string line = TimeOfDayText(t);
    line += received ? "  <- " : "  -> ";
    line += DebugLogText(text, length);
    line += "\r\n";
    return AppendToFile(fileName(t, name), line.data(), line.size()) ? 1 : 0;
}
