/*
 * Supplies the time and the files of the dated logs. LocalNow returns the installed test source's
 * time, or else the system's local time with milliseconds. The formatting helpers turn that time
 * into file names and time stamps. AppendToFile opens and closes the file on every call, while
 * KeptOpenLog keeps one unbuffered file open across appends and reopens it when the path changes
 * or after a failed write.
 */
#include "datedlog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

LocalTime systemLocalTime()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // These are the milliseconds within the current second; a negative remainder for times before
    // 1970 is corrected when the result is filled in below.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // The reentrant localtime_r is used because the sniffer's reader threads may call this.
    localtime_r(&seconds, &local);
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return t;
}

LocalTimeSource& source()
{
    // A function-local static, so it is constructed on first use even if another static
    // initialiser calls LocalNow.
    static LocalTimeSource s;
    return s;
}

} // namespace

LocalTime LocalNow()
{
    const LocalTimeSource& s = source();
    // An empty std::function tests false, which selects the system time.
    return s ? s() : systemLocalTime();
}

void setLocalTimeSource(LocalTimeSource s)
{
    source() = std::move(s);
}

std::string DatedFileName(const LocalTime& t, const char* suffix)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d", t.year, t.month, t.day);
    return std::string(date) + (suffix ? suffix : "");
}

std::string TimeOfDayText(const LocalTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d,%03d", t.hour, t.minute, t.second, t.millisecond);
    return text;
}

bool AppendToFile(const std::string& path, const void* bytes, size_t count)
{
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    // A count of zero still creates the file and reports success.
    const bool written = count == 0 || std::fwrite(bytes, 1, count, f) == count;
    // fclose flushes the stdio buffer, so a write that fails only at the flush is caught here.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

bool KeptOpenLog::append(const std::string& path, const void* bytes, size_t count)
{
    // A different path closes the old file before the new one is opened.
    if (m_file && path != m_path) close();
    if (!m_file) {
        m_file = std::fopen(path.c_str(), "ab");
        if (!m_file) return false;
        std::setvbuf(m_file, nullptr, _IONBF, 0);
        m_path = path;
    }
    if (count == 0 || std::fwrite(bytes, 1, count, m_file) == count) return true;
    close();
    return false;
}

void KeptOpenLog::close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}

std::string PathInFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    // For example, "logs" or "logs/" with "x.LOG" both give "logs/x.LOG".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
