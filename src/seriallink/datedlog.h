#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// The program's dated logs (the station traces, the command line's reply log, the
// sniffer's day log): files named "%04d%02d%02d" plus a suffix, lines stamped with the
// local time of day "%02d:%02d:%02d,%03d".

// The local calendar time, as the logs stamp it.
struct LocalTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Where the logs take the time from. The system's local time unless a test installs
// another source; the source may be called from the sniffer's reader threads, so it is
// installed before they start and left alone while they run.
using LocalTimeSource = std::function<LocalTime()>;
LocalTime LocalNow();
void setLocalTimeSource(LocalTimeSource source); // empty restores the system's

// "%04d%02d%02d" of the date followed by suffix: "20250504 Reply.LOG", "20250504.LOG".
std::string DatedFileName(const LocalTime& t, const char* suffix);
// "%02d:%02d:%02d,%03d" of the time of day.
std::string TimeOfDayText(const LocalTime& t);

// Appends bytes to the file at path (created when missing), opened and closed for this
// call so that everything logged is on disk; false when it could not be written whole.
bool AppendToFile(const std::string& path, const void* bytes, size_t count);

// A log written many times a second (the sniffer's day log, the command line's reply
// log), kept open from one append to the next: opening and closing it for every chunk
// cost more than the chunk. Unbuffered, so each append reaches the file as with
// AppendToFile and a failed one leaves nothing behind to come out later. Another path
// (another day, another folder) closes the file and opens that one; a failed write
// closes it, so that the next append opens it afresh.
class KeptOpenLog {
public:
    KeptOpenLog() = default;
    KeptOpenLog(const KeptOpenLog&) = delete;
    KeptOpenLog& operator=(const KeptOpenLog&) = delete;
    ~KeptOpenLog() { close(); }

    // False when the bytes could not be written whole.
    bool append(const std::string& path, const void* bytes, size_t count);
    void close();

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
};
// A file name in folder (empty: the working directory).
std::string PathInFolder(const std::string& folder, const std::string& name);
