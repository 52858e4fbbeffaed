#pragma once
// What the flash tools' targets share: the firmware file of the run, the line that spoils
// the simulated controller's answers, and the checks on how a run ended.
#include "fakeport.h"
#include "flashrun.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "hexfile.h"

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

// After a run, whatever happened: at most one message box, the port closed, no run, the
// progress back at 0, the square green or red, green exactly when the status says done,
// and a green run without a message. Gives whether the run ended green.
template <class Members> bool CheckFuzzRunEnded(const FuzzRun& run, const Members& last, const char* done)
{
    FUZZ_CHECK(run.prompt.shown.size() <= 1);
    FUZZ_CHECK(!g_ComHandle);
    FUZZ_CHECK(g_Flashing == 0);
    FUZZ_CHECK(last.progress == 0);
    FUZZ_CHECK(last.lamp == FlashLamp::Green || last.lamp == FlashLamp::Red);
    const bool green = last.lamp == FlashLamp::Green;
    FUZZ_CHECK(green == (last.status.find(done) != std::string::npos));
    if (green) FUZZ_CHECK(run.prompt.shown.empty());
    return green;
}

// The controller's flash holds every byte of the image.
template <class Flash> void CheckFlashHolds(const Flash& flash, const HexImage& image)
{
    for (const HexRun& r : image.runs())
        for (size_t k = 0; k < r.bytes.size(); ++k)
            FUZZ_CHECK(flash[r.address + k] == r.bytes[k]);
}
