/*
 * Runs the chip station test dialog over one ChipTransport on g_ComHandle. Each handler first
 * pulls the controls into `values` and then checks g_Busy. The command, reader and position
 * handlers then set g_Busy, light the lamp, purge the port and clear the status text before
 * talking to the station; afterwards they clear g_Busy, darken the lamp and show `values` again.
 * Replies land in g_ReplyBuffer and g_ReplyLength, which the position parse and the reader results
 * read straight after each transport call. The start-up reads the release text and, when it names
 * the contact module, the stored positions.
 */
#include "chiptest.h"

#include "devicestatus.h"
#include "framing.h"
#include "globals.h"
#include "smartcard.h"
#include "uiseams.h"

#include <cstdlib>

// Starts at 3, like the default station count text; stationCountChanged and the eight-station run
// overwrite it.
uint32_t g_StationCount = 3;

// Looked up by control id through ChipCommandById. singleCommand sends the code as it stands and
// traces its two characters, and only id 7 gets extra handling there.
const ChipCommand kChipCommands[12] = {
    {7, "init", "35", false},
    {4, "feed card in", "10", false},
    {1026, "feed card in + chip top", "4D", false},
    {1027, "feed card in + chip bottom", "4E", false},
    {1038, "feed card + contactless", "4F", false},
    {6, "eject card", "13", false},
    {3, "reject card", "12", false},
    {14, "passthrough card", "16", false},
    {8, "contact chip top", "4A", false},
    {9, "contact chip bottom", "4C", false},
    {10, "lift contact", "4B", true},
    {13, "finish", "1C", false},
};

// Each request goes out through sendWhenReady with all three characters traced. The reply fills
// the ChipValues field that `reader` picks.
const ChipReaderButton kChipReaderButtons[4] = {
    {19, 1047, "read barcode", "150", ChipReader::Barcode},
    {20, 1048, "read track1", "151", ChipReader::Track1},
    {21, 1049, "read track2", "152", ChipReader::Track2},
    {22, 1050, "read track3", "153", ChipReader::Track3},
};

// Linear search over the twelve commands; it gives nullptr for an id that no entry has, so callers
// must check the result.
const ChipCommand* ChipCommandById(uint16_t id)
{
    for (const auto& c : kChipCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// A function-local static, so there is one hooks object for the whole program, built on the first
// call.
ChipRunHooks& chipRunHooks()
{
    static ChipRunHooks hooks;
    return hooks;
}

namespace {

const char* const kWaitText = "Wait until function is finished";
const char* const kChipContactKey = "Chipcontact modul";

// The final return is reached only for a value outside the four enumerators and falls back to the
// barcode field.
std::string* readerField(ChipValues& v, ChipReader reader)
{
    switch (reader) {
    case ChipReader::Barcode:
        return &v.barcode;
    case ChipReader::Track1:
        return &v.track1;
    case ChipReader::Track2:
        return &v.track2;
    case ChipReader::Track3:
        return &v.track3;
    }
    return &v.barcode;
}

} // namespace

// The transport stores a reference to g_ComHandle, so it uses whatever port that global holds at
// each call.
ChipTest::ChipTest() : m_transport(g_ComHandle) {}

// With no callback installed the values count as taken.
bool ChipTest::takeValues()
{
    return onTakeValues ? onTakeValues() : true;
}

void ChipTest::showValues()
{
    if (onShowValues) onShowValues();
}

void ChipTest::lamp(bool working)
{
    if (onLamp) onLamp(working);
}

void ChipTest::setListTexts()
{
    values.contactListText = ChipSensorName(contactSensor);
    values.contactlessListText = ChipSensorName(contactlessSensor);
}

// With quiet set, a busy station drops the request without a message box.
bool ChipTest::mayStart(bool quiet)
{
    if (!g_Busy) return true;
    if (!quiet) ShowMessage(kWaitText, MsgIcon::Exclamation);
    return false;
}

// crlf chooses between a CR LF-ended request and the zero-terminated form. The three-argument
// string keeps the embedded zero byte. Only the records the block carries overwrite a sensor and
// offset, so a missing record keeps the previous ones.
void ChipTest::readPositions(bool crlf)
{
    // The parameter block is binary: it is read, never traced.
    const bool sent = m_transport.sendRaw(crlf ? std::string("FC\r\n") : std::string("FC\0", 3), 0, false);
    // A failed send or read leaves both sensors and offsets unchanged.
    if (!sent || !m_transport.read(READ_PARAM_BLOCK, false)) return;
    const ChipPositions positions = ParseChipPositions(g_ReplyBuffer, g_ReplyLength);
    if (positions.contact) {
        contactSensor = positions.contact->sensor;
        values.contactOffset = positions.contact->offset;
    }
    if (positions.contactless) {
        contactlessSensor = positions.contactless->sensor;
        values.contactlessOffset = positions.contactless->offset;
    }
}

// g_Busy is held across the identity request so that other handlers refuse meanwhile. On a write
// or read failure the release text and positions keep their defaults. A station without the
// contact module gets offset 1 and sensor index 1 on both sides.
void ChipTest::startUp()
{
    lamp(false);
    g_Busy = 1;
    // Three bytes go out, including the zero; only the two letters are traced.
    if (!m_transport.sendRaw(std::string("FF\0", 3), 2, true)) {
        ReportPortFailure(g_ComHandle, "Cannot write to COM", MsgIcon::Exclamation);
    } else if (!m_transport.read(READ_TO_NUL) || g_ReplyLength == 0 ||
               !EchoReply(g_ReplyBuffer, g_ReplyLength, "FF")) {
        // Without an identity the dialog opens all the same, with the defaults.
        ReportPortFailure(g_ComHandle, "Cannot read from COM", MsgIcon::Exclamation);
    } else {
        values.releaseText = ReleaseTextFromReply(g_ReplyBuffer, g_ReplyLength);
        // The contact module key in the release text decides whether a position block is
        // requested.
        if (values.releaseText.find(kChipContactKey) != std::string::npos) {
            readPositions(false);
        } else {
            values.contactOffset = 1;
            values.contactlessOffset = 1;
            contactSensor = 1;
            contactlessSensor = 1;
        }
    }
    g_StopRequest = 0;
    g_Busy = 0;
    // The list texts are set on every path, so even a failed start-up shows the names for the
    // current indexes (3 by default).
    setListTexts();
    showValues();
}

void ChipTest::singleCommand(const ChipCommand& command)
{
    takeValues();
    if (!mayStart(command.quietWhenBusy)) return;
    lamp(true);
    showValues();
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    // The returned status is not checked here. The reply is interpreted into g_StatusCode and
    // g_StatusText for the dialog to show.
    m_transport.exchange(command.code, 2);
    if (command.id == 7) {
        // "init" reads the positions again and empties the reader results.
        if (values.releaseText.find(kChipContactKey) != std::string::npos) readPositions(true);
        values.barcode.clear();
        values.track1.clear();
        values.track2.clear();
        values.track3.clear();
        setListTexts();
    }
    g_Busy = 0;
    lamp(false);
    showValues();
}

void ChipTest::readerRequest(const ChipReaderButton& button)
{
    takeValues();
    if (!mayStart()) return;
    // The field is emptied before the request, so a failed write or read never leaves the previous
    // text in it.
    std::string* field = readerField(values, button.reader);
    field->clear();
    lamp(true);
    showValues();
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    // sendWhenReady reports nothing itself, so the failure text goes into the result field instead
    // of a box.
    if (!m_transport.sendWhenReady(button.request, 3)) {
        *field = "Cannot Write to COM-Port !";
    } else {
        // readStatus sets g_StatusCode, and ReaderResultText combines it with the raw reply:
        // status 0 and more than 6 characters give the text from byte 4, and status 12 gives the
        // cannot-read text.
        m_transport.readStatus();
        *field = ReaderResultText(button.reader, g_ReplyBuffer, g_ReplyLength, g_StatusCode);
    }
    g_Busy = 0;
    lamp(false);
    showValues();
}

void ChipTest::setPosition(bool contact)
{
    takeValues();
    const int sensor = contact ? contactSensor : contactlessSensor;
    // Unlike mayStart, a busy station is refused silently here. A sensor index outside 0 to 3
    // sends nothing.
    if (g_Busy || sensor < 0 || sensor > 3) return;
    lamp(true);
    showValues();
    g_Busy = 1;
    PurgeComPort(g_ComHandle);
    ClearStatusText();
    // Example: contact with sensor 2 and offset 150 gives "522", then "6300150".
    const std::string select = FormatRequest(contact ? "52%u" : "53%u", static_cast<unsigned>(sensor));
    const unsigned offset = contact ? values.contactOffset : values.contactlessOffset;
    // The offset fields take 0 to 16383 only, so the request always has five digits.
    const std::string set = FormatRequest(contact ? "63%05u" : "64%05u", offset);
    // Only the three characters of the select are traced; the set request is traced whole.
    if (m_transport.send(select, 3)) {
        const bool answered = m_transport.read(READ_TO_LF);
        m_transport.interpret();
        // The offset goes out whatever the station said to the sensor. A select that got no
        // answer has been said; the offset would only wait out the same silence again.
        if (answered && m_transport.send(set, set.size())) m_transport.readStatus();
    }
    g_Busy = 0;
    lamp(false);
    showValues();
}

void ChipTest::readAtr()
{
    takeValues();
    if (!mayStart()) return;
    values.atr = "Reading";
    lamp(true);
    showValues();
    DelayMs(200);
    g_Busy = 1;
    // The smart-card library is loaded for this single read and unloaded again. kAnyReader lets
    // ReadCardAtr use any reader, and it is handed values.atr to fill.
    if (LoadSmartCardLibrary()) {
        uint8_t index = kAnyReader;
        ReadCardAtr(&values.atr, &index, true);
        UnloadSmartCardLibrary();
    } else {
        values.atr = "can't connect to any reader";
    }
    g_Busy = 0;
    lamp(false);
    showValues();
}

void ChipTest::stationCountChanged()
{
    takeValues();
    const std::string& text = values.stationCount;
    // Examples: "5" stays 5. "0" parses to 0 and is replaced by "2". "x" also parses to 0 and is
    // reset to "2". An empty text leaves 0.
    g_StationCount = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    if (text.empty() || (g_StationCount >= 1 && g_StationCount <= 9)) return;
    values.stationCount = "2";
    g_StationCount = 2;
    showValues();
}

void ChipTest::waitForCardClicked()
{
    takeValues();
    // Ticking one wait option clears the other; unticking leaves the other as it was.
    if (values.waitForCard) values.waitForOnlineFeeder = false;
    showValues();
}

void ChipTest::waitForOnlineFeederClicked()
{
    takeValues();
    if (values.waitForOnlineFeeder) values.waitForCard = false;
    showValues();
}

void ChipTest::optionClicked()
{
    // Only takes the values, so the option is in `values` before any run reads it.
    takeValues();
}

void ChipTest::sensorSelected(bool contact, int index)
{
    takeValues();
    (contact ? contactSensor : contactlessSensor) = index;
    setListTexts();
}

void ChipTest::stop()
{
    // Only raises the flag. The search and the runs poll it between steps and clear it when they
    // end.
    g_StopRequest = 1;
}
