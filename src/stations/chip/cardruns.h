#pragma once
#include "chiptest.h"
#include "pagesink.h"

#include <cstdint>
#include <memory>
#include <string>

// The chip station's card runs: cards are pushed through the station until the feeder is
// empty, the station reports an error or the technician presses "STOP". Both are plain
// engines over ChipTest (its values, transport, lamp and show callbacks); messages go
// through the prompt seam, time comes from appClock(), pages go to a PageSink from
// printerSetUp().

// "Multi card processing": one station, normal or fast mode.
void SingleStationRun(ChipTest& test);
// "8xchip multi card processing": a module of 1 to 9 stations behind one feeder.
void EightStationRun(ChipTest& test);
// Puts both runs into chipRunHooks().
void InstallChipCardRuns();

// Throughput of a run, on the monotonic clock.
class RunCounters {
public:
    void start(int64_t nowMs);
    // One more card: the count, the rates and the last-card time.
    void countCard(int64_t nowMs);
    // The average from whole seconds since the start (when not 0), as the feed step keeps it.
    void updateTime(int64_t nowMs);
    // The result fields: cards, average, actual ("%d") and the time "hh:mm:ss".
    void show(ChipValues& values) const;

    int64_t cards() const { return m_cards; }
    int64_t average() const { return m_average; }
    int64_t actual() const { return m_actual; }
    int64_t seconds() const { return m_seconds; }

private:
    int64_t m_cards = 0;
    int64_t m_average = 0;
    int64_t m_actual = 0;
    int64_t m_seconds = 0;
    int64_t m_startMs = 0;
    int64_t m_lastMs = 0;
};

// "%02d:%02d:%02d" of whole seconds.
std::string ElapsedTimeText(int64_t seconds);

// The card printer of one run: set up when the action prints, one job per card whose
// status gets a page, released when the run ends (the object goes).
class RunCardPrinter {
public:
    // False when the action prints and no printer came (the set-up said why, or the
    // technician cancelled).
    bool setUp(int action);
    bool printing() const { return m_sink != nullptr; }
    // The card's page when the status gets one: the full test card with `number`, or the
    // empty page with its dot at `dotY`.
    void page(uint32_t status, int number, int dotY);

private:
    int m_action = ActionProcess;
    std::unique_ptr<PageSink> m_sink;
};
