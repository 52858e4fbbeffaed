#pragma once
#include "chipreplies.h"
#include "chiptransport.h"
#include "chipvalues.h"

#include <cstdint>
#include <functional>
#include <string>

// The number of stations of the eight-station run, 1 to 9 (0 for an empty text); kept
// between openings of the chip station test.
extern uint32_t g_StationCount;

// One button of the station's single commands: its control, caption and request code.
struct ChipCommand {
    uint16_t id;
    const char* caption;
    const char* code;
    bool quietWhenBusy; // "lift contact" is ignored without a message while busy
};
extern const ChipCommand kChipCommands[12];
const ChipCommand* ChipCommandById(uint16_t id);

// One internal reader: its button, result field, caption and request.
struct ChipReaderButton {
    uint16_t id;
    uint16_t fieldId;
    const char* caption;
    const char* request;
    ChipReader reader;
};
extern const ChipReaderButton kChipReaderButtons[4];

// The behaviour of the chip station test dialog on g_ComHandle: the start-up, single
// commands, reader requests, position sets, the ATR read, the contact-position search
// and the option rules. The dialog takes its controls into `values` and shows them
// through the callbacks; the card runs are engines over this object (chipRunHooks()).
//
// One request at a time: g_Busy is 1 while the station is talked to, and every handler
// but the options and STOP refuses while it is set ("Wait until function is finished").
class ChipTest {
public:
    ChipTest();

    ChipValues values;
    int contactSensor = 3;     // index into the sensor list
    int contactlessSensor = 3; // index into the sensor list

    // Dialog values into `values` (false after a refused value; the handlers go on).
    std::function<bool()> onTakeValues;
    // `values` into the dialog.
    std::function<void()> onShowValues;
    // The busy lamp: green while working, red at rest.
    std::function<void(bool working)> onLamp;

    bool takeValues();
    void showValues();
    void lamp(bool working);
    // The two list texts from the sensor indexes.
    void setListTexts();

    void startUp();
    void singleCommand(const ChipCommand& command);
    void readerRequest(const ChipReaderButton& button);
    void setPosition(bool contact);
    void readAtr();
    void searchContactPosition();

    // Option rules.
    void stationCountChanged();
    void waitForCardClicked();
    void waitForOnlineFeederClicked();
    void optionClicked();
    void sensorSelected(bool contact, int index);
    void stop();

    ChipTransport& transport() { return m_transport; }
    // "Wait until function is finished" while g_Busy is set; true when the caller may go on.
    bool mayStart(bool quiet = false);

private:
    void readPositions(bool crlf);
    ChipTransport m_transport;
};

// The card runs, filled by their own library: each is a plain engine over the chip
// station test. A missing run leaves its button disabled.
struct ChipRunHooks {
    std::function<void(ChipTest&)> singleStationRun; // "Multi card processing"
    std::function<void(ChipTest&)> eightStationRun;  // "8xchip multi card processing"
};
ChipRunHooks& chipRunHooks();
