// The analogue-input check's record assembly over arbitrary arrivals: values and bars
// stay in their ranges and every record is logged whole.
#include "adccheck.h"
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "polldriver.h"

#include <memory>

QUORVEL_FUZZ_TARGET(adccheck)
{
    FuzzRun run;
    FuzzInput in(data, size);
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    g_CurrentPort = 4;
    g_BusMode = in.flag();
    g_BusAddress = in.byte() % 10;
    FakePollTimer timer;
    AdcCheck check(timer, in.flag());
    check.setLogPath("/dev/null");
    check.start();
    DrivePoll(in, *port, run.clock.clock, check.frame(), timer, [&] { return check.OnTimer(); });
    for (int i = 0; i < 4; ++i) {
        FUZZ_CHECK(check.values()[i] >= 0 && check.values()[i] <= 999);
        FUZZ_CHECK(check.bars()[i] >= 0 && check.bars()[i] <= 100);
    }
    FUZZ_CHECK(check.logProblem().empty());
    check.stop();
    FUZZ_CHECK(!timer.armed);
}
