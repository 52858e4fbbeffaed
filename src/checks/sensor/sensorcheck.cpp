#include "sensorcheck.h"

#include "framing.h"
#include "moduletypes.h"
#include "sensorgeneration.h"
#include "seriallink.h"
#include "uiseams.h"

#include <cstdio>
#include <cstring>

uint8_t g_SensorGeneration = 3;
uint8_t g_SensorType[kSensorTypeSlots] = {};

PollRecordFormat SensorRecordFormat(bool laterGeneration)
{
    PollRecordFormat f;
    f.code = ReqSensorStates.text;
    f.length = laterGeneration ? 39 : 35;
    // The closing zero is the first zero: a state character is never zero.
    f.valid = [](const uint8_t* record, uint32_t length) {
        return std::memchr(record, 0, length - 1) == nullptr && record[length - 1] == 0;
    };
    return f;
}

SensorCheck::SensorCheck(PollTimer& timer) : m_frame(timer, SensorRecordFormat(false), kDefaultPeriodMs)
{
    m_states.fill('0');
    m_lamps.fill(LampColour::Black);
    for (int p = 1; p <= kSensorPositions; ++p)
        m_captions.labels[p - 1] = SensorTemplateLabel(p);
    m_frame.onRecord = [this](const uint8_t* record) { takeRecord(record); };
}

void SensorCheck::start()
{
    m_flags = 0;
    m_lamps.fill(LampColour::Black);
    m_states.fill('0');

    // Identity. Without one the check goes on as for an unknown generation-3 board; it
    // never reads a generation or title from what an earlier reply left in the buffer.
    std::string releaseText;
    const IdentifyResult identified = ReadReleaseText(g_ComHandle, &releaseText, false);
    bool pollFirst = true;
    if (identified == IdentifyResult::Ok) {
        // The identity box and the title show the whole reply, also past the first 255
        // characters that the shared reader keeps.
        releaseText.clear();
        for (uint32_t i = 2; i < g_ReplyLength && i < kReplyBufferSize && g_ReplyBuffer[i] != 0; ++i)
            releaseText.push_back(static_cast<char>(g_ReplyBuffer[i]));
        m_identity = releaseText;
        m_title = "Sensor Test " + (releaseText.size() > 21 ? releaseText.substr(21) : std::string());
        g_SensorGeneration = BoardGeneration(releaseText);
    } else {
        m_identity = "unknown device";
        m_title = "Sensor Test unknown device";
        g_SensorGeneration = 3;
        pollFirst = false;
    }
    const bool later = IsLaterGeneration(g_SensorGeneration);
    std::memset(g_SensorType, 0, sizeof g_SensorType);

    DelayMs(200);
    PurgeComPort(g_ComHandle);

    if (ReadSensorConfiguration(g_ComHandle, later, &m_flags) == ConfigResult::NotWritten) {
        char text[64];
        std::snprintf(text, sizeof text, "Cannot send Data to COM-Port COM%d",
                      static_cast<int>(g_CurrentPort));
        ReportPortFailure(g_ComHandle, text, MsgIcon::Error);
        pollFirst = false;
    }

    m_captions = ApplySensorCaptions(m_identity, later, m_flags);
    if (m_captions.moduleType >= 0) g_ModuleType = static_cast<ModuleType>(m_captions.moduleType);
    std::memcpy(g_SensorType, m_captions.types.data(), sizeof g_SensorType);

    m_frame.setFormat(SensorRecordFormat(later));
    if (pollFirst) m_frame.sendRequest();
    m_frame.start();
}

void SensorCheck::takeRecord(const uint8_t* record)
{
    LampsFromRecord(record, stateCount(), g_SensorType, g_ModuleType, m_states, m_lamps);
    if (onLampsChanged) onLampsChanged();
}
