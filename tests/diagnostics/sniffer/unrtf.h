#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// What unrtf makes of a file in the given mode ("--text", "--html"); empty when it cannot
// run. Tests skip where unrtf is not installed (UnrtfInstalled).
inline bool UnrtfInstalled()
{
    return std::system("command -v unrtf >/dev/null 2>&1") == 0;
}

inline std::string RunUnrtf(const char* mode, const std::string& file)
{
    const std::string command = std::string("unrtf ") + mode + " '" + file + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    pclose(pipe);
    return out;
}

// The document's text from unrtf --text: what follows its header's rule.
inline std::string UnrtfText(const std::string& file)
{
    const std::string text = RunUnrtf("--text", file);
    const std::string rule = "-----------------\n";
    const size_t at = text.find(rule);
    return at == std::string::npos ? std::string() : text.substr(at + rule.size());
}
