#pragma once
#include "filechooser.h"

#include <optional>
#include <string>
#include <vector>

// Answers the file dialogs without showing them (with `answer`, nothing meaning Cancel)
// and remembers every question: all of them in `asked`, and by kind in `opened` and
// `saved`. Installed while it lives.
class RecordingFileChooser : public FileChooser {
public:
    RecordingFileChooser() { setFileChooser(this); }
    ~RecordingFileChooser() override
    {
        if (&fileChooser() == this) setFileChooser(nullptr);
    }
    RecordingFileChooser(const RecordingFileChooser&) = delete;
    RecordingFileChooser& operator=(const RecordingFileChooser&) = delete;

    std::optional<std::string> openFileName(const FileQuestion& q) override
    {
        asked.push_back(q);
        opened.push_back(q);
        return answer;
    }
    std::optional<std::string> saveFileName(const FileQuestion& q) override
    {
        asked.push_back(q);
        saved.push_back(q);
        return answer;
    }
    // No answer and no questions, as when it was made.
    void reset()
    {
        answer.reset();
        asked.clear();
        opened.clear();
        saved.clear();
    }

    std::optional<std::string> answer;
    std::vector<FileQuestion> asked;
    std::vector<FileQuestion> opened;
    std::vector<FileQuestion> saved;
};
