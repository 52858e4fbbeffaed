// The motor checks over whatever identity the board sends and whatever comes back to the
// line requests: which check the identity chooses, the key tables, the title with the
// identity's module part, and the switching of lines with missing or wrong echoes.
#include "motorcheck.h"
#include "fakeport.h"
#include "framing.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "motordispatch.h"

#include <cstring>
#include <memory>
#include <string>

QUORVEL_FUZZ_TARGET(motorcheck)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const auto profiles = AllMotorProfiles();
    const MotorCheckProfile& profile = *profiles[in.byte() % profiles.size()];
    g_BusMode = in.flag();
    g_BusAddress = in.byte() % 10;
    const std::vector<uint8_t> identify = in.bytes(in.byte());
    const std::string identityText(identify.begin(), identify.end());

    // Which check an identity chooses, and each table's entry for it.
    const MotorCheckKind kind = MotorCheckKindFor(std::string_view(identityText));
    FUZZ_CHECK(kind != MotorCheckKind::MailingBoards);
    for (const MotorCheckProfile* p : profiles) {
        if (!p->keys) continue;
        const KeyMatch match = MatchModuleKeys(*p->keys, identityText);
        FUZZ_CHECK(match.entry >= -1 && match.entry < static_cast<int>(p->keys->size()));
        if (match.entry < 0) FUZZ_CHECK(match.named.empty() && match.disabled.empty());
    }

    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    port->deliver(identify, 3);
    MotorCheck check(profile);
    check.startUp();

    // The identity is this reply's, never more; the title adds its module part.
    FUZZ_CHECK(check.identity().size() <= identityText.size());
    FUZZ_CHECK(check.identity().find('\0') == std::string::npos);
    FUZZ_CHECK(check.title().rfind(profile.caption, 0) == 0);
    FUZZ_CHECK(check.title().size() <= 255);
    FUZZ_CHECK(!check.requestRunning());

    // Clicks, each answered by the fuzzer's bytes (or by nothing).
    for (int n = 0; n < 8 && !in.empty(); ++n) {
        const size_t row = in.byte() % (check.rowCount() + 1);
        port->failWrite = (in.byte() & 0x0F) == 0;
        port->deliver(in.bytes(in.byte()), 2);
        const bool before = row < check.rowCount() && g_MotorLineState[check.row(row).stateIndex] != 0;
        const MotorCheck::Outcome outcome = check.toggle(row);
        FUZZ_CHECK(!check.requestRunning());
        if (row >= check.rowCount() || !check.view(row).enabled) {
            FUZZ_CHECK(outcome == MotorCheck::Outcome::Refused);
            continue;
        }
        const bool after = g_MotorLineState[check.row(row).stateIndex] != 0;
        // A request that did not go out leaves the line as it was.
        FUZZ_CHECK(outcome == MotorCheck::Outcome::WriteFailed ? after == before : after != before);
        port->purge();
    }
    for (int i = 0; i < kMotorLineEntries; ++i)
        FUZZ_CHECK(g_MotorLineState[i] <= 1 && g_MotorLineUsed[i] <= 1);
    if (profile.boardTests) {
        port->failWrite = false;
        port->deliver(in.bytes(4), 2);
        check.readAnalogSensor();
        FUZZ_CHECK(!check.requestRunning());
    }
}
