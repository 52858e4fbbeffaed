#pragma once
#include "feedertest.h" // ReqFeederFeed: the mechanic takes a card as the feeder gives one
#include "framing.h"
#include "seriallink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The card-labeling machine (Lanvik) from the PC: its mechanic, which moves cards, foils
// and sheets, on one port, and its encoder, a card station, on another. Every action
// opens the port(s) it needs with g_LineSettings and closes them before it ends.

// The mechanic's parameter 0xF0, read when the test starts: 0 = each mechanic command is
// answered by a zero-terminated echo with its error code; otherwise single commands are
// not answered and the card feed is answered in ETX frames. It keeps its value when the
// mechanic does not answer.
extern int g_MechanicProtocol;

enum class MechKind {
    Single,    // one reply with protocol 0
    Transport, // the command (three replies), then "091" (one reply)
    SheetInit, // two characters and two zero bytes, never answered
};

struct MechButton {
    int id;
    const char* caption;
    const char* request;
    MechKind kind;
};

constexpr MechButton kMechanicButtons[] = {
    {1206, "init foil transport", "014", MechKind::Single},
    {1207, "card transport without labeling", "050", MechKind::Transport},
    {1208, "card transport with labeling", "051", MechKind::Transport},
    {1209, "move card belt three positions", "093", MechKind::Single},
    {1210, "insert sheet to position 1", "061", MechKind::Single},
    {1211, "insert sheet to position 2", "062", MechKind::Single},
    {1212, "eject sheet + insert next sheet to position 1", "065", MechKind::Single},
    {1213, "eject sheet + insert next sheet to position 2", "066", MechKind::Single},
    {1214, "eject sheet", "064", MechKind::Single},
    {1215, "test card plugging", "073", MechKind::Single},
    {1216, "init sheet entrance unit", "0B", MechKind::SheetInit},
    {1217, "init sheet exit unit", "0A", MechKind::SheetInit},
};

// The four bytes of a mechanic command: its characters, zero bytes after them.
std::array<uint8_t, 4> MechanicRequest(const MechButton& button);
// The error code of a mechanic's reply (zero-terminated): the decimal number behind the
// echoed command. Nothing when the reply holds no echo.
std::optional<int> MechanicErrorCode(const uint8_t* reply, uint32_t length);
// g_MechanicProtocol from a parameter block (plain form, length bytes): the last record
// 0xF0 wins; nothing when the block has none.
std::optional<int> MechanicProtocolFromBlock(const uint8_t* block, uint32_t length);

constexpr uint8_t ReqMechFeedFrame[3] = {0x22, 0x03, 0x00};
constexpr uint8_t ReqMechTransportOn[4] = {'0', '9', '1', 0};
constexpr uint8_t ReqCardStatus[4] = {'3', '8', '\r', '\n'};
constexpr uint8_t ReqFeedCard[4] = {'1', '0', '\r', '\n'};
constexpr uint8_t ReqEjectCard[4] = {'1', '3', '\r', '\n'};

class LanvikTest {
public:
    // The selected list entries: 0 none, 1 to 10 COM1 to COM10.
    int encoderPort = -1;
    int mechanicPort = -1;

    // Reads the mechanic's protocol; a mechanic whose port does not open is left alone.
    void startUp();
    // One button of the mechanic table.
    void mechanicCommand(const MechButton& button);
    // A card from the encoder into the mechanic, or the card in the encoder rejected.
    void feedCard();

private:
    bool refusedWhileBusy();
    bool openMechanic(ComHandle* handle);
    // The mechanic's reply to its zero byte; a reply that does not come is reported.
    bool readMechanicReply(const ComHandle& handle, uint8_t mode, uint8_t* buffer, size_t capacity,
                           uint32_t* count);
    // Reads one mechanic reply and shows its error code; false when the exchange ends.
    bool mechanicReplyOk(const ComHandle& handle);
    // The encoder's reply to LF, through the device status (a missing reply is shown as
    // its time-out); its status code.
    uint32_t encoderStatus(uint8_t* buffer, size_t capacity);
    void runFeed();
};
