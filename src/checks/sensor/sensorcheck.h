#pragma once
#include "pollframe.h"
#include "sensorcaptions.h"
#include "sensorconfig.h"
#include "sensorgeneration.h"
#include "sensorlamps.h"

#include <cstdint>
#include <functional>
#include <string>

// The controller generation of the board under the sensor check (3 or later) and the
// type of each lamp (index = position - 1; 36 used).
extern uint8_t g_SensorGeneration;
extern uint8_t g_SensorType[kSensorTypeSlots];

// The sensor check without its window: identification, configuration flags, captions,
// and the poll of the sensor states every 50 ms.
class SensorCheck {
public:
    static constexpr int kDefaultPeriodMs = 50;

    explicit SensorCheck(PollTimer& timer);

    // The start of the dialog: asks for the identity, reads the E2 flags, labels and
    // types the lamps, sends the first poll and arms the timer.
    void start();
    // One timer tick.
    PollFrame::Tick OnTimer() { return m_frame.OnTimer(); }
    void stop() { m_frame.stop(); }
    PollFrame& frame() { return m_frame; }

    // Called after a record has set the lamps.
    std::function<void()> onLampsChanged;

    const std::string& identity() const { return m_identity; }
    const std::string& title() const { return m_title; }
    E2Flags flags() const { return m_flags; }
    const SensorCaptions& captions() const { return m_captions; }
    const SensorLamps& lamps() const { return m_lamps; }
    int stateCount() const { return IsLaterGeneration(g_SensorGeneration) ? 36 : 32; }

private:
    void takeRecord(const uint8_t* record);

    PollFrame m_frame;
    std::string m_identity;
    std::string m_title = "Sensor Check";
    E2Flags m_flags = 0;
    SensorCaptions m_captions;
    SensorStates m_states;
    SensorLamps m_lamps;
};

// The poll record of the sensor states: "02", one character per input, a zero byte.
PollRecordFormat SensorRecordFormat(bool laterGeneration);
