// The card-mailing line units' status lines: any bytes, any answer to the questions, any
// size of text buffer. Only the unit letter is overwritten, the text fits its buffer,
// at most one box, and the code handed back is one the run knows how to act on.
#include "unitstatus.h"
#include "fuzzrun.h"
#include "fuzztarget.h"

#include <cstring>
#include <memory>

QUORVEL_FUZZ_TARGET(unitstatus)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const size_t capacity = in.byte() % 130;
    static const MsgResult kAnswers[] = {MsgResult::Ok, MsgResult::Cancel, MsgResult::Yes, MsgResult::No,
                                         MsgResult::Retry};
    run.prompt.answers = {kAnswers[in.byte() % 5]};
    std::vector<uint8_t> reply = in.rest();
    reply.push_back(0);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[reply.size()]);
    std::memcpy(bytes.get(), reply.data(), reply.size());
    std::unique_ptr<char[]> text(new char[capacity ? capacity : 1]);
    std::memset(text.get(), 1, capacity);

    uint32_t code = 0xDEADBEEF;
    ShowUnitStatus(bytes.get(), &code, capacity ? text.get() : nullptr, capacity);

    const size_t length = std::strlen(reinterpret_cast<const char*>(reply.data()));
    for (size_t i = 0; i < reply.size(); ++i)
        FUZZ_CHECK(bytes[i] == ((i == 2 && length > 2) ? 0 : reply[i]));
    FUZZ_CHECK(run.prompt.shown.size() <= 1);
    FUZZ_CHECK(code <= 99 || code == UNITSTAT_CARD_CHECK_REJECT || code == UNITSTAT_NO_STATUS);
    if (capacity > 0 && text[0] != 1) FUZZ_CHECK(std::memchr(text.get(), 0, capacity) != nullptr);
}
