#pragma once
// What the flash tools' targets share: the firmware file of the run and the line that
// spoils the simulated controller's answers.
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Writes the run's firmware file, /tmp/quorvel-fuzz-<name>-<process>.hex, and gives its path.
inline std::string WriteFuzzFirmware(const std::string& name, const std::string& text)
{
    const std::string path = "/tmp/quorvel-fuzz-" + name + "-" + std::to_string(getpid()) + ".hex";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// The controller's answer to one write as the input lets it through: as given, one input
// byte instead (when there was an answer), lost, or an input byte after it; with
// cutShort also up to nine input bytes instead (a loader answer, noise, a cut-short
// answer).
inline std::vector<uint8_t> SpoiledAnswer(FuzzInput& in, std::vector<uint8_t> answer, bool cutShort)
{
    switch (in.byte() % (cutShort ? 5 : 4)) {
    case 1:
        if (!answer.empty()) answer = {in.byte()};
        break;
    case 2:
        answer.clear();
        break;
    case 3:
        answer.push_back(in.byte());
        break;
    case 4:
        answer = in.bytes(in.byte() % 10);
        break;
    default:
        break;
    }
    return answer;
}

// The port a run opens: a new fake line on the run's clock whose every write is answered
// at once with what answer gives for it.
inline ComHandle OpenFuzzLine(FuzzRun& run, std::shared_ptr<FakePort>& line,
                              std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> answer)
{
    line = std::make_shared<FakePort>(run.clock.clock);
    line->onWrite = [&line, answer = std::move(answer)](const std::vector<uint8_t>& bytes) {
        const auto reply = answer(bytes);
        if (!reply.empty()) line->deliver(reply);
    };
    return line;
}
