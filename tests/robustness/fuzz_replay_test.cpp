// Replays the seed corpus of every fuzz target through the target itself, so the inputs
// that once broke a parser (kept in the corpus) are checked on every test run, with the
// normal compiler and under the sanitizer build, not only when the fuzzer runs.
#include "fuzztarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

std::map<std::string, FuzzFunction>& registry()
{
    static std::map<std::string, FuzzFunction> targets;
    return targets;
}

struct PropertyBroken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, function] : registry())
        names.push_back(name);
    return names;
}

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, EverySeedKeepsItsProperties)
{
    const fs::path folder = fs::path(QUORVEL_FUZZ_CORPUS) / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << "no seed corpus for " << GetParam();
    const FuzzFunction run = registry().at(GetParam());
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        ++seeds;
        try {
            run(input.data(), input.size());
        } catch (const PropertyBroken& broken) {
            ADD_FAILURE() << entry.path().filename().string() << ": " << broken.what();
        }
    }
    EXPECT_GT(seeds, 0) << "empty seed corpus for " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(targetNames()),
                         [](const auto& p) { return p.param; });

} // namespace

bool RegisterFuzzTarget(const char* name, FuzzFunction function)
{
    registry()[name] = function;
    return true;
}

void FuzzCheckFailed(const char* expr, const char* file, int line)
{
    throw PropertyBroken(std::string(file) + ":" + std::to_string(line) + ": " + expr);
}
