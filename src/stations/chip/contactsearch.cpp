// The contact-position search: 21 offsets around the one shown, each set, fed to the
// contact, tried for an ATR and lifted again, with "ok" or "failed" per offset in
// "Chipposition.log". The technician reads the log and sets the offset himself.
#include "chiptest.h"
#include "globals.h"
#include "smartcard.h"
#include "uiseams.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kTries = 21;
constexpr unsigned kBelow = 10;
const char* const kSearchLog = "Chipposition.log";

// The first offset tried: ten below the stored one (1 when that is 10 or less), and
// low enough that all 21 offsets stay within the station's range.
unsigned firstOffset(unsigned stored)
{
    const unsigned first = stored > kBelow ? stored - kBelow : 1;
    return std::min(first, kMaxPositionOffset - (kTries - 1));
}

} // namespace

void ChipTest::searchContactPosition()
{
    takeValues();
    if (!mayStart()) return;
    ResetStationReaders();
    if (!LoadSmartCardLibrary()) {
        ShowMessage("can't connect to any reader", MsgIcon::Exclamation);
        return;
    }
    std::FILE* log = std::fopen(kSearchLog, "wb");
    if (!log) {
        ShowMessage("can't open/create file Chipposition.log", MsgIcon::Exclamation);
        UnloadSmartCardLibrary();
        return;
    }
    g_Busy = 1;
    lamp(true);
    showValues();
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    g_StatusCode = 0;
    // A STOP pressed before the search belongs to nothing that runs now.
    g_StopRequest = 0;

    // Without a chip side the contactless position is searched, with its own requests.
    const bool contactless = values.chipSide == NoChip;
    const int sensor = contactless ? contactlessSensor : contactSensor;
    const unsigned stored = contactless ? values.contactlessOffset : values.contactOffset;
    const char* feed = contactless ? "4F" : values.chipSide == ChipOnFrontSide ? "4D" : "4E";

    m_transport.exchange(FormatRequest(contactless ? "53%01u" : "52%01u", static_cast<unsigned>(sensor & 3)),
                         3);
    unsigned offset = firstOffset(stored);
    for (unsigned tried = 0; tried < kTries && g_StatusCode == 0 && !g_StopRequest; ++tried, ++offset) {
        const std::string set = FormatRequest(contactless ? "64%05u" : "63%05u", offset);
        if (m_transport.exchange(set, set.size()) != 0) break;
        if (m_transport.exchange(feed, 2) != 0) break;
        std::string atr;
        uint8_t index = g_SmartCard.stations[0].readerIndex;
        const bool read = ReadCardAtr(&atr, &index, false) != 0;
        std::fprintf(log, "Offset %u: %s\r\n", offset, read ? "ok" : "failed");
        std::fflush(log);
        if (m_transport.exchange("4B", 2) != 0) break;
    }
    // A search that ran through (or was stopped between two offsets) resets the station;
    // one ended by an error leaves it as it is.
    if (g_StatusCode == 0) m_transport.send("35", 2);

    std::fclose(log);
    UnloadSmartCardLibrary();
    lamp(false);
    showValues();
    g_StopRequest = 0;
    g_Busy = 0;
}
