#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh, empty working directory for the lifetime of the object; the logs the station
// tests write land there.
class TempWorkDir {
public:
    TempWorkDir()
    {
        namespace fs = std::filesystem;
        m_previous = fs::current_path();
        char pattern[] = "/tmp/quorvel-work-XXXXXX";
        m_path = mkdtemp(pattern) ? pattern : "/tmp";
        fs::current_path(m_path);
    }
    ~TempWorkDir()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::current_path(m_previous, ec);
        fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::filesystem::path m_previous;
    std::string m_path;
};

#include <fstream>
#include <iterator>
// The whole content of a file, or nothing when it does not exist.
inline std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
