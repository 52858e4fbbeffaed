#pragma once
#include "pollframe.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The analogue-input check without its window: polls inputs 4 to 7 (connectors J5 to
// J8) every 100 ms and appends every complete reading to ADC.CSV.
class AdcCheck {
public:
    static constexpr int kDefaultPeriodMs = 100;
    static constexpr uint32_t kRecordLength = 18;

    // isV3: the main frame's V3 test of the identity. Those boards show inputs 4 and 5
    // (scaled from 0-255 to percent), the others input 7 as it comes.
    AdcCheck(PollTimer& timer, bool isV3);

    void setLogPath(std::string path) { m_logPath = std::move(path); }
    const std::string& logPath() const { return m_logPath; }

    // Sends the first request, empties the counters and bars, arms the timer.
    void start();
    PollFrame::Tick OnTimer() { return m_frame.OnTimer(); }
    void stop() { m_frame.stop(); }
    PollFrame& frame() { return m_frame; }
    bool isV3() const { return m_isV3; }

    // Inputs 4 to 7 as shown (an input the generation does not show stays 0).
    const std::array<int32_t, 4>& values() const { return m_values; }
    // Bars 2057 to 2060 in percent of their 0-100 range; a value past the range fills it.
    const std::array<int, 4>& bars() const { return m_bars; }
    // Empty while the log is written; else what went wrong (said once, in the window).
    const std::string& logProblem() const { return m_logProblem; }

    // Called after a record has been taken.
    std::function<void()> onValuesChanged;

private:
    void takeRecord(const uint8_t* record);
    void appendLog(const std::string& line);

    PollFrame m_frame;
    bool m_isV3;
    std::string m_logPath = "ADC.CSV";
    std::array<int32_t, 4> m_values{};
    std::array<int, 4> m_bars{};
    std::string m_logProblem;
};

// The record: "05", then for inputs 4 to 7 three decimal digits each; the first three
// are followed by a separator, the last by the closing zero (18 bytes).
PollRecordFormat AdcRecordFormat();
// The log line of a record: the four digit texts as received, ";" between, CR LF.
std::string AdcCsvLine(const uint8_t* record);
