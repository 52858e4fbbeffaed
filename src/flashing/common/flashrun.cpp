#include "flashrun.h"

#include "clock.h"
#include "uiseams.h"

#include <algorithm>

int g_Flashing = 0;
int g_FlashAbort = 0;
int g_FlashTimerFired = 0;
uint32_t g_FlashTicks = 0;

namespace {
// Short enough to keep the window lively, long enough to leave the processor alone.
constexpr int64_t kPassSleepMs = 5;
} // namespace

void ResetFlashState()
{
    g_Flashing = 0;
    g_FlashAbort = 0;
    g_FlashTimerFired = 0;
    g_FlashTicks = 0;
}

void FlashTimer::start(int ms)
{
    m_due = appClock().nowMs() + std::max(ms, 0);
    m_running = true;
}

bool FlashTimer::poll()
{
    if (!m_running || appClock().nowMs() < m_due) return false;
    m_running = false;
    if (m_onTimer) m_onTimer();
    return true;
}

int64_t FlashTimer::remainingMs() const
{
    if (!m_running) return 0;
    return std::max<int64_t>(0, m_due - appClock().nowMs());
}

void FlashWaitPass(FlashTimer& timer, const ComHandle* port)
{
    PumpOneEvent();
    if (timer.poll()) return;
    // Until the timer is due; without one running, a short sleep.
    const int64_t ms = timer.running() ? std::max<int64_t>(timer.remainingMs(), 1) : kPassSleepMs;
    WaitForPortOrEvent(port ? *port : ComHandle(), PortWait::Readable, ms, kPassSleepMs);
}
