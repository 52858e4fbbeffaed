#pragma once
#include "seriallink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The card-mailing machines (Ombrel, Ombrax) driven one step at a time on g_ComHandle, in
// the CR LF framing: each button writes one request; only init and the barcode read wait
// for a reply.

// The buttons that write a fixed request and read nothing.
struct OmbrelButton {
    int id;
    const char* caption;
    const char* request; // without CR LF
};
constexpr OmbrelButton kOmbrelPlainCommands[] = {
    {1930, "donate label", "24"},
    {1906, "Card into reject box", "1C0"},
    {1908, "Card on left position", "1C1"},
    {1907, "Card on right position", "1C2"},
    {1909, "Card on middle position", "1C3"},
    {1910, "sheet reject", "1B0"},
    {1911, "sheet passthrough", "1B2"},
    {1919, "sheet with card on left", "1B11000"},
    {1918, "sheet with card on right", "1B12000"},
    {1920, "sheet with card on middle", "1B14000"},
};

// The four offsets, in the dialog's exchange order: their edit, their "set" button, the
// request they go in (five digits follow) and their start value.
struct OmbrelOffset {
    int editId;
    int setId;
    const char* request;
    uint32_t start;
};
constexpr OmbrelOffset kOmbrelOffsets[] = {
    {1912, 1914, "1E1", 246}, // left card position (X offset 1)
    {1913, 1915, "1E2", 19},  // right card position (X offset 2)
    {1917, 1916, "1E3", 122}, // middle card position (X offset 3)
    {1922, 1921, "1D1", 6},   // sheet with card on the left (Y offset 1)
};
// The requests carry five digits.
constexpr uint32_t kMaxOmbrelOffset = 99999;

// The sheet barcode scanner's symbologies in list order, with the code it is set up with.
struct Symbology {
    const char* text;
    int code;
};
constexpr Symbology kSymbologies[] = {
    {"Code128", 0},       {"2of5 interleaved", 1},
    {"Code 39", 2},       {"EAN 128", 3},
    {"EAN-13", 4},        {"EAN-8", 5},
    {"UPC-A", 6},         {"UPC-E", 7},
    {"ALL EAN / UPC", 8}, {"Codabar", 9},
    {"Code 93", 10},      {"Code 39 Full ASCII", 19},
    {"ABC Codabar", 20},  {"ISBT 128", 22},
    {"Pharmacode", 23},
};

// The request bytes with CR LF.
std::string OmbrelRequest(const char* text);
// "1E1%05d" and the like; an offset above kMaxOmbrelOffset has no request (empty).
std::string OffsetRequest(const OmbrelOffset& offset, uint32_t value);
// "1F%02d;00" of the symbology at a list index; an index outside the list has none (empty).
std::string ScannerSetUpRequest(int index);

// What the barcode read shows for a reply: its first byte (CAN ends it), then the rest the
// scanner sent to its CR (BL1300) or LF (DS2KN). The rest is complete only when it was read
// to its end byte.
enum class BarcodeReply { Shown, CannotRead };
BarcodeReply InterpretBarcodeReply(bool bl1300, uint8_t first, const uint8_t* rest, uint32_t restLength,
                                   bool restComplete, std::string* shown);

struct OmbrelValues {
    std::string barcode;
    std::array<uint32_t, 4> offsets{kOmbrelOffsets[0].start, kOmbrelOffsets[1].start, kOmbrelOffsets[2].start,
                                    kOmbrelOffsets[3].start};
    int symbology = 0;
    bool bl1300 = false;
};
// The controls' contents as the dialog hands them over.
struct OmbrelControls {
    std::string barcode;
    std::array<std::string, 4> offsets;
    int symbology = 0;
    bool bl1300 = false;
};
// Takes the controls' values in exchange order; the first refused offset ("Enter a
// positive integer.", "Enter an integer between 0 and 99999.") is shown, and it and the
// values after it keep their previous values. False after a refusal.
bool TakeOmbrelValues(const OmbrelControls& controls, OmbrelValues& values);

class OmbrelCommands {
public:
    OmbrelValues values;
    // Called when values.barcode changes while a request runs ("Reading Barcode !").
    std::function<void()> showValues;

    void plainCommand(const OmbrelButton& button);
    // The "set" of offset i (list order of kOmbrelOffsets) with values.offsets[i].
    void setOffset(size_t i);
    // "35": the machine resets; its status is shown.
    void init();
    // Sets the sheet scanner up for values.symbology.
    void initScanner();
    // Reads a barcode with the sheet scanner into values.barcode.
    void readBarcode();

private:
    bool refusedWhileBusy();
    bool send(const std::string& request);
};
