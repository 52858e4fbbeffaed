// The card-labeling machine's mechanic replies over any bytes: the error code is read
// only behind a whole echo and only from the digits standing there, and the protocol is
// the value of the last whole record 0xF0 of a block.
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "lanviktest.h"

#include <string>

QUORVEL_FUZZ_TARGET(lanvik)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const std::vector<uint8_t> bytes = in.rest();
    const auto length = static_cast<uint32_t>(bytes.size());

    const auto code = MechanicErrorCode(bytes.data(), length);
    FUZZ_CHECK(code.has_value() == (length >= 3));
    if (code && length > 3 && (bytes[3] < '0' || bytes[3] > '9')) FUZZ_CHECK(*code == 0);
    if (code) FUZZ_CHECK(*code >= 0 && *code <= 999999999);

    // The block: two header bytes, records of three up to a closing id 0.
    std::optional<int> expected;
    for (uint32_t i = 2; i + 3 <= length; i += 3) {
        if (bytes[i] == 0 && i > 2) break;
        if (bytes[i] == 0xF0) expected = bytes[i + 1] * 256 + bytes[i + 2];
    }
    const auto protocol = MechanicProtocolFromBlock(bytes.data(), length);
    FUZZ_CHECK(protocol == expected);
}
