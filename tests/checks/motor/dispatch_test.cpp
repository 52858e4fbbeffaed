/*
 * Checks which motor check MotorCheckKindFor picks from a module identity: the "Ombrel" key picks
 * the mailing controller whatever the version, otherwise the leading version digits split
 * generation 3 from generation 1, and short, empty or high-byte identities fall back to generation
 * 1.
 */
#include "motordispatch.h"

#include <gtest/gtest.h>

namespace {

// One identity string and the check kind it must yield.
struct DispatchCase {
    const char* identity;
    MotorCheckKind kind;
};

TEST(MotorDispatch, IdentityChoosesTheCheck)
{
    const DispatchCase cases[] = {
        {"05.02 - 01.02.2020 Ombrel", MotorCheckKind::MailingController}, // whatever its generation
        {"01.02 - 01.02.2020 Ombrel", MotorCheckKind::MailingController},
        {"05.02 - 01.02.2020 Card Feeder", MotorCheckKind::Generation3},
        {"04.00 - 01.02.2020 Folder", MotorCheckKind::Generation3},
        {"03.09 - 01.02.2020 Folder", MotorCheckKind::Generation1},
        {"01.00 - 01.02.2020 ombrel", MotorCheckKind::Generation1}, // the key is case-sensitive
        {"9", MotorCheckKind::Generation1},                         // too short to tell
        {"", MotorCheckKind::Generation1},
        {"0\xE9", MotorCheckKind::Generation1}, // a signed comparison: above 127 is below '3'
    };
    // Each case streams its identity, so a failure names the string that chose wrongly.
    for (const auto& c : cases)
        EXPECT_EQ(MotorCheckKindFor(c.identity), c.kind) << c.identity;
}

} // namespace
