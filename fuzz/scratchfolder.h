#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// The working directory of one target run: the process's scratch folder (named after the
// first target that asks for it), emptied for each run, so the traces a tool writes never
// land where the fuzzer was started. The previous directory is restored after the run.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name)
    {
        static std::string folder;
        if (folder.empty()) {
            std::string pattern = std::string("/tmp/quorvel-fuzz-") + name + "-XXXXXX";
            folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
        }
        m_previous = std::filesystem::current_path(m_error);
        std::filesystem::current_path(folder, m_error);
        for (const auto& entry : std::filesystem::directory_iterator(folder, m_error))
            std::filesystem::remove(entry.path(), m_error);
    }
    ~ScratchFolder() { std::filesystem::current_path(m_previous, m_error); }

private:
    std::error_code m_error;
    std::filesystem::path m_previous;
};
