/*
 * Keeps the throughput counters of a card run, formats the elapsed time and prints one page per
 * qualifying card through a sink chosen at set-up. InstallChipCardRuns puts the two run engines
 * into the run hooks.
 */
#include "cardruns.h"

#include <cstdio>

void RunCounters::start(int64_t nowMs)
{
    *this = RunCounters();
    // Assigning a fresh object zeroes every count and rate, and both times start at now, so the
    // first card's gap is measured from the start.
    m_startMs = nowMs;
    m_lastMs = nowMs;
}

void RunCounters::updateTime(int64_t nowMs)
{
    m_seconds = (nowMs - m_startMs) / 1000;
    if (m_seconds != 0) m_average = m_cards * 3600 / m_seconds;
}

void RunCounters::countCard(int64_t nowMs)
{
    ++m_cards;
    updateTime(nowMs);
    const int64_t sinceLast = nowMs - m_lastMs;
    // Cards per hour from the gap since the last card: 2000 ms gives 1800. A zero gap keeps the
    // old value.
    if (sinceLast != 0) m_actual = 3600000 / sinceLast;
    // The average per card in whole milliseconds is the finer measure once it is known.
    const int64_t perCard = (nowMs - m_startMs) / m_cards;
    // For example, 10 cards in 30000 ms give 3000 ms per card, so 1200 per hour. This overwrites
    // the whole-second average that updateTime just set.
    if (perCard != 0) m_average = 3600000 / perCard;
    m_lastMs = nowMs;
}

void RunCounters::show(ChipValues& values) const
{
    values.cards = std::to_string(m_cards);
    values.cphAverage = std::to_string(m_average);
    values.cphActual = std::to_string(m_actual);
    values.timeElapsed = ElapsedTimeText(m_seconds);
}

std::string ElapsedTimeText(int64_t seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

bool RunCardPrinter::setUp(int action)
{
    m_action = action;
    // Actions that do not print need no sink and always succeed.
    if (action != ActionPrint && action != ActionPrintEmptyPage) return true;
    m_sink = printerSetUp().chooseCardPrinter(action == ActionPrint ? CardPrintChoice::Full
                                                                    : CardPrintChoice::EmptyPage);
    return m_sink != nullptr;
}

void RunCardPrinter::page(uint32_t status, int number, int dotY)
{
    if (!m_sink || !CardStatusGetsPage(static_cast<int>(status))) return;
    // A job the printer refuses is said in the message line by the sink; the run goes on.
    m_sink->print(m_action == ActionPrint ? FullCardPage(number) : EmptyCardPage(dotY));
}

void InstallChipCardRuns()
{
    chipRunHooks().singleStationRun = SingleStationRun;
    chipRunHooks().eightStationRun = EightStationRun;
}
