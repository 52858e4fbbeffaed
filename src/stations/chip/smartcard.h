#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The program's whole access to PC/SC: pcsc-lite is loaded at run time when a function
// of the chip station test needs it and unloaded afterwards, so the program starts and
// runs without it. QUORVEL_PCSC_LIBRARY names another library file (the tests' fake).

constexpr uint8_t kAnyReader = 255;  // a station without a reader yet: search any free one
constexpr size_t kMaxReaders = 9;    // readers that take part; further ones are ignored
constexpr size_t kStationCount = 10; // station numbers 0 to 9
constexpr int64_t kAtrWindowMs = 2000;

struct StationReader {
    uint8_t readerIndex = kAnyReader; // reader slot assigned to the station
    uint8_t readable = 0;             // the last ATR read at this station succeeded
    uint32_t cardRead = 0;            // the card now in the station has been read
};

// The PC/SC state of the chip station test. Reader slots and their assigned flags are
// rebuilt by every load; the station table outlives a load (the runs and the search
// reset it when they start).
struct SmartCardState {
    void* library = nullptr;
    long context = 0; // pcsc-lite's SCARDCONTEXT
    long card = 0;    // SCARDHANDLE of the current connection
    unsigned long activeProtocol = 0;
    std::vector<std::string> readers; // at most kMaxReaders names, in the service's order
    std::array<uint32_t, kMaxReaders> assigned{};
    std::array<StationReader, kStationCount> stations{};
};
extern SmartCardState g_SmartCard;

// The library file that LoadSmartCardLibrary opens.
std::string SmartCardLibraryPath();

// Loads the library, establishes a context and lists the readers. 1 on success (also
// with an empty list); 0 after its message ("Unable to establish all required DLL
// functions!!", "Unable to establish SmartCard Context!!", "No Readers installed"), with
// nothing left open.
int LoadSmartCardLibrary();
// Releases the context and the library and clears the reader slots; safe in any state.
void UnloadSmartCardLibrary();

// Reads the ATR of the card in one reader. *readerIndex kAnyReader searches the free
// readers (the first free one gets the whole window of kAtrWindowMs, each later one a
// single try) and receives the slot that answered; any other slot reads that reader,
// retrying until the window closes. On success *text is the ATR as BytesToHexSpaced
// text; on failure it is "cannot Read ATR", and with showMessages the PC/SC error is
// shown ("SCardConnect returns with error code: 0x8010000c"). The waits keep the window
// alive. Where the reader's driver does not give the ATR attribute, the ATR comes from
// the card's status.
int ReadCardAtr(std::string* text, uint8_t* readerIndex, bool showMessages);

// Each byte as two upper-case hex digits and a blank: "3B 02 14 50 ".
std::string BytesToHexSpaced(const uint8_t* bytes, size_t count);

// The names of a reader list as the service returns it: names ended by zero bytes, the
// list by an empty name, `length` characters in all. A list without its final zero ends
// at `length`; nothing beyond it is read.
std::vector<std::string> SplitReaderList(const char* list, size_t length);

// Appends "Station %d assigned to Reader %s" to "Stationen.log"; silent when it cannot.
void WriteStationLog(unsigned station, uint8_t readerSlot);

// Reader assignment of the card runs: reads the ATR at a station with its reader (any
// free one while it has none) and keeps the pairing in the station table and the
// assigned flags.
enum class StationAtr {
    Read,        // the station's reader answered; text holds the ATR
    NoReader,    // the station has no reader and no free one is left to find it among
    NotReadable, // no ATR: the station's reader gave none, or (a dead chip) none of the
                 // free readers answered; the station then finds its reader later
};
StationAtr ReadStationAtr(unsigned station, std::string* text);
// Every station back to "no reader yet" (and card not read).
void ResetStationReaders();
