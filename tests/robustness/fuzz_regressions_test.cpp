// Inputs the fuzzers found that broke a parser, as readable cases. Their raw bytes stay
// in the seed corpora as well (fuzz/corpus/<target>/), which the replay test runs.
#include "fakeport.h"
#include "parameterio.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An empty block on a shared line is the two header bytes and the closing id. Read into
// the smallest buffer the reader accepts, folding it must not write behind that buffer.
TEST(FuzzRegressions, EmptyNibbleBlockStaysInsideASmallBuffer)
{
    ScopedFakeClock fc;
    g_ReplyTimeout = 1.0;
    auto port = std::make_shared<FakePort>(fc.clock);
    port->deliver(std::vector<uint8_t>{'F', 'C', 0}, 1);

    uint8_t memory[8];
    std::fill(std::begin(memory), std::end(memory), 0xEE);
    const size_t capacity = 4;
    uint32_t plain = 0;
    const bool read = ReadNibbleBlock(port, memory, capacity, &plain);
    for (size_t i = capacity; i < sizeof memory; ++i)
        EXPECT_EQ(memory[i], 0xEE) << "byte " << i << " written";
    if (read) {
        EXPECT_LE(plain, capacity);
    }
    g_ReplyTimeout = 15.0;
}

} // namespace
