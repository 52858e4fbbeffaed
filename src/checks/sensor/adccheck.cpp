/*
 * Parses the 18-byte analogue-input reply into four three-digit fields and turns them into shown
 * values and bar percentages. Each record is also appended to a CSV log. AdcCheck owns a PollFrame
 * that calls takeRecord for each valid record. takeRecord updates the values and bars, logs the
 * record, then calls onValuesChanged.
 */
#include "adccheck.h"

#include "framing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Byte offsets of the four three-digit fields: field 0 is bytes 2 to 4 and field 3 is bytes 14 to
// 16, which leaves bytes 5, 9 and 13 as separators.
constexpr uint32_t kFieldStart[4] = {2, 6, 10, 14};

std::string fieldText(const uint8_t* record, int field)
{
    return std::string(reinterpret_cast<const char*>(record + kFieldStart[field]), 3);
}

// Plain decimal conversion with no digit check; the validator has already passed the record, so
// for instance "128" gives 128.
int32_t fieldValue(const uint8_t* record, int field)
{
    int32_t v = 0;
    for (uint32_t i = 0; i < 3; ++i)
        v = v * 10 + (record[kFieldStart[field] + i] - '0');
    return v;
}

int clampToBar(uint32_t percent)
{
    return static_cast<int>(std::min<uint32_t>(percent, 100));
}

} // namespace

PollRecordFormat AdcRecordFormat()
{
    PollRecordFormat f;
    f.code = ReqAnalogInputs.text;
    f.length = AdcCheck::kRecordLength;
    f.valid = [](const uint8_t* record, uint32_t length) {
        // Byte 17 must be the closing zero.
        if (length != AdcCheck::kRecordLength || record[17] != 0) return false;
        for (int field = 0; field < 4; ++field)
            for (uint32_t i = 0; i < 3; ++i)
                if (!std::isdigit(record[kFieldStart[field] + i])) return false;
        // Whatever the board puts between the fields, it is not a digit.
        for (uint32_t sep : {5u, 9u, 13u})
            if (std::isdigit(record[sep])) return false;
        return true;
    };
    return f;
}

std::string AdcCsvLine(const uint8_t* record)
{
    return fieldText(record, 0) + ";" + fieldText(record, 1) + ";" + fieldText(record, 2) + ";" +
           fieldText(record, 3) + "\r\n";
}

AdcCheck::AdcCheck(PollTimer& timer, bool isV3)
    : m_frame(timer, AdcRecordFormat(), kDefaultPeriodMs), m_isV3(isV3)
{
    m_frame.onRecord = [this](const uint8_t* record) { takeRecord(record); };
}

void AdcCheck::start()
{
    m_frame.sendRequest();
    m_bars.fill(0);
    m_frame.start();
}

void AdcCheck::takeRecord(const uint8_t* record)
{
    if (m_isV3) {
        m_values[0] = fieldValue(record, 0);
        m_values[1] = fieldValue(record, 1);
        // Scales 0-255 to percent with integer division: 128 gives 12800 / 255 = 50. A three-digit
        // value above 255, such as 400, gives 156 and is clamped to 100.
        m_bars[0] = clampToBar(static_cast<uint32_t>(m_values[0]) * 100 / 255);
        m_bars[1] = clampToBar(static_cast<uint32_t>(m_values[1]) * 100 / 255);
    } else {
        m_values[3] = fieldValue(record, 3);
        // Input 7 counts as a percent directly, so a reading of 150 fills the bar at 100.
        m_bars[3] = clampToBar(static_cast<uint32_t>(m_values[3]));
    }
    appendLog(AdcCsvLine(record));
    if (onValuesChanged) onValuesChanged();
}

void AdcCheck::appendLog(const std::string& line)
{
    // Opened and closed for each record, so every line is on disk once its record is in.
    std::FILE* f = std::fopen(m_logPath.c_str(), "ab");
    if (!f) {
        m_logProblem = "Cannot open " + m_logPath + ", the values are not logged";
        return;
    }
    // Both the write and the close must succeed. A later successful append clears the message, so
    // the window shows only the current state.
    const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed)
        m_logProblem = "Cannot write to " + m_logPath + ", the values are not logged";
    else
        m_logProblem.clear();
}
