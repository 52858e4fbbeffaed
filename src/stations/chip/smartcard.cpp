/*
 * Loads pcsc-lite at run time with dlopen, resolves the ten SCard functions into fn, establishes a
 * context and lists the readers into g_SmartCard. ReadCardAtr connects to one reader within
 * kAtrWindowMs, takes the ATR from the ATR attribute or else from the card's status, disconnects,
 * and formats the bytes as hex. ReadStationAtr pairs stations with reader slots through the
 * station table and the assigned flags. LoadSmartCardLibrary must succeed before any read.
 * UnloadSmartCardLibrary releases the context before the library and clears fn, so no stale
 * pointer outlives a load.
 */
#include "smartcard.h"

#include "clock.h"
#include "seriallink.h"
#include "uiseams.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <type_traits>
#include <winscard.h>

// The header keeps these fields in plain types so it needs no winscard.h; the asserts check that
// they match the PC/SC types on this platform.
static_assert(std::is_same_v<decltype(SmartCardState::context), SCARDCONTEXT>);
static_assert(std::is_same_v<decltype(SmartCardState::card), SCARDHANDLE>);
static_assert(std::is_same_v<decltype(SmartCardState::activeProtocol), DWORD>);

SmartCardState g_SmartCard;

namespace {

// Pause between two connection tries inside the ATR window: the window stays alive and
// the service is not flooded.
constexpr int kRetrySliceMs = 20;
constexpr DWORD kShareShared = SCARD_SHARE_SHARED;
// The connection accepts either T=0 or T=1; the protocol chosen is kept in activeProtocol.
constexpr DWORD kProtocols = SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1;
// SCARD_ATTR_ATR_STRING (pcsc-lite's reader.h does not compile as pedantic C++).
constexpr DWORD kAttrAtrString = 0x00090303;

// Each pointer is typed from the winscard.h declaration, so calls through fn are checked against
// PC/SC's signatures; all are null while no library is loaded.
struct Functions {
    decltype(&SCardEstablishContext) establishContext = nullptr;
    decltype(&SCardListReaders) listReaders = nullptr;
    decltype(&SCardConnect) connect = nullptr;
    decltype(&SCardGetAttrib) getAttrib = nullptr;
    decltype(&SCardStatus) status = nullptr;
    decltype(&SCardBeginTransaction) beginTransaction = nullptr;
    decltype(&SCardTransmit) transmit = nullptr;
    decltype(&SCardEndTransaction) endTransaction = nullptr;
    decltype(&SCardDisconnect) disconnect = nullptr;
    decltype(&SCardReleaseContext) releaseContext = nullptr;
};
Functions fn;

template <typename F> bool lookUp(void* library, const char* name, F* out)
{
    *out = reinterpret_cast<F>(dlsym(library, name));
    return *out != nullptr;
}

bool lookUpAll(void* library)
{
    bool ok = true;
    // lookUp runs before "&& ok", so every name is looked up even after one fails; the result is
    // false if any is missing.
    ok = lookUp(library, "SCardEstablishContext", &fn.establishContext) && ok;
    ok = lookUp(library, "SCardListReaders", &fn.listReaders) && ok;
    ok = lookUp(library, "SCardConnect", &fn.connect) && ok;
    ok = lookUp(library, "SCardGetAttrib", &fn.getAttrib) && ok;
    ok = lookUp(library, "SCardStatus", &fn.status) && ok;
    ok = lookUp(library, "SCardBeginTransaction", &fn.beginTransaction) && ok;
    ok = lookUp(library, "SCardTransmit", &fn.transmit) && ok;
    ok = lookUp(library, "SCardEndTransaction", &fn.endTransaction) && ok;
    ok = lookUp(library, "SCardDisconnect", &fn.disconnect) && ok;
    ok = lookUp(library, "SCardReleaseContext", &fn.releaseContext) && ok;
    return ok;
}

std::string errorText(const char* call, LONG rc)
{
    char text[96];
    // %#010x gives "0x" and eight hex digits, e.g. 0x8010000c; snprintf truncates anything beyond
    // the 96 characters.
    std::snprintf(text, sizeof text, "%s returns with error code: %#010x", call,
                  static_cast<unsigned>(static_cast<uint32_t>(rc)));
    return text;
}

void closeLibrary()
{
    if (g_SmartCard.library) dlclose(g_SmartCard.library);
    g_SmartCard.library = nullptr;
    // Resetting fn keeps pointers into the closed library from being called.
    fn = Functions{};
}

bool connectTo(size_t slot, LONG* rc)
{
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    *rc = fn.connect(g_SmartCard.context, g_SmartCard.readers[slot].c_str(), kShareShared, kProtocols, &card,
                     &protocol);
    // On failure the handle in g_SmartCard is left as it was; ReadCardAtr has set it to 0
    // beforehand.
    if (*rc != SCARD_S_SUCCESS) return false;
    g_SmartCard.card = card;
    g_SmartCard.activeProtocol = protocol;
    return true;
}

void waitSlice()
{
    PumpOneEvent();
    WaitForPortOrEvent(nullptr, PortWait::Readable, kRetrySliceMs, kRetrySliceMs);
}

// Connects to one slot, trying again until it works or the window that began at
// `start` has closed; at least one try.
bool connectWithin(size_t slot, int64_t start, LONG* rc)
{
    for (;;) {
        if (connectTo(slot, rc)) return true;
        // Tested only after a failed try, so each slot gets at least one try. Because start is
        // shared, later slots in a search get a single try once the window has passed.
        if (TimeElapsed(start, kAtrWindowMs)) return false;
        waitSlice();
    }
}

bool attributeUnsupported(LONG rc)
{
    // Either code sends readAtr to the card-status fallback instead of failing.
    return rc == SCARD_E_UNSUPPORTED_FEATURE ||
           rc == static_cast<LONG>(0x80100022); // the older code of "not supported"
}

// The ATR of the connected card; failure text on failure.
bool readAtr(std::vector<uint8_t>* atr, std::string* failure)
{
    DWORD length = 0;
    // The first call, without a buffer, only asks for the length.
    LONG rc = fn.getAttrib(g_SmartCard.card, kAttrAtrString, nullptr, &length);
    if (rc == SCARD_S_SUCCESS) {
        uint8_t buffer[256] = {};
        // A length over 256 is clamped, so the second call never writes past the buffer.
        if (length > sizeof buffer) length = sizeof buffer;
        rc = fn.getAttrib(g_SmartCard.card, kAttrAtrString, buffer, &length);
        if (rc == SCARD_S_SUCCESS) {
            atr->assign(buffer, buffer + std::min<size_t>(length, sizeof buffer));
            return true;
        }
    }
    if (!attributeUnsupported(rc)) {
        *failure = errorText("SCardGetAttrib", rc);
        return false;
    }
    // Drivers such as the virtual reader do not give the attribute; the card's status
    // carries the same ATR.
    uint8_t buffer[MAX_ATR_SIZE] = {};
    DWORD atrLength = sizeof buffer;
    DWORD nameLength = 0;
    DWORD state = 0;
    DWORD protocol = 0;
    // Only the ATR is wanted from the status; atrLength enters as the buffer size and returns the
    // ATR's length.
    rc = fn.status(g_SmartCard.card, nullptr, &nameLength, &state, &protocol, buffer, &atrLength);
    if (rc != SCARD_S_SUCCESS) {
        *failure = errorText("SCardStatus", rc);
        return false;
    }
    atr->assign(buffer, buffer + std::min<size_t>(atrLength, sizeof buffer));
    return true;
}

} // namespace

std::string SmartCardLibraryPath()
{
    const char* path = std::getenv("QUORVEL_PCSC_LIBRARY");
    // An unset or empty variable gives the default name libpcsclite.so.1.
    return path && *path ? path : "libpcsclite.so.1";
}

std::vector<std::string> SplitReaderList(const char* list, size_t length)
{
    std::vector<std::string> names;
    if (!list) return names;
    size_t begin = 0;
    // i == length is treated like a zero byte, so an unterminated list ends there: "A\0B\0\0" with
    // length 5 gives "A" and "B" and stops at the empty name at index 4.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && list[i] != 0) continue;
        if (i == begin) break; // the empty name that ends the list
        names.emplace_back(list + begin, i - begin);
        begin = i + 1;
    }
    return names;
}

int LoadSmartCardLibrary()
{
    // Any earlier load is released first, so loading twice leaks neither context nor library.
    UnloadSmartCardLibrary();
    const std::string path = SmartCardLibraryPath();
    g_SmartCard.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_SmartCard.library || !lookUpAll(g_SmartCard.library)) {
        closeLibrary();
        ShowMessage("Unable to establish all required DLL functions!!", MsgIcon::None, MsgButtons::Ok,
                    "WinSCard.DLL");
        return 0;
    }
    SCARDCONTEXT context = 0;
    if (fn.establishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
        closeLibrary();
        ShowMessage("Unable to establish SmartCard Context!!", MsgIcon::None, MsgButtons::Ok,
                    "SCardEstablishContext");
        return 0;
    }
    g_SmartCard.context = context;

    // The list may grow between asking its length and reading it: ask again then.
    std::vector<char> list;
    // Starting at INSUFFICIENT_BUFFER enters the loop; at most four rounds of asking the length
    // and reading are tried.
    LONG rc = SCARD_E_INSUFFICIENT_BUFFER;
    DWORD length = 0;
    for (int tries = 0; tries < 4 && rc == SCARD_E_INSUFFICIENT_BUFFER; ++tries) {
        length = 0;
        rc = fn.listReaders(context, nullptr, nullptr, &length);
        if (rc != SCARD_S_SUCCESS) break;
        // One more zero than asked for, so the list ends in a zero even if the service fills every
        // byte.
        list.assign(length + 1, 0);
        rc = fn.listReaders(context, nullptr, list.data(), &length);
    }
    if (rc != SCARD_S_SUCCESS) {
        // Unload, not closeLibrary, because the context is already established and must be
        // released too.
        UnloadSmartCardLibrary();
        ShowMessage("No Readers installed", MsgIcon::None, MsgButtons::Ok, "Smartcard Reader");
        return 0;
    }
    // Clamped in case the length reported by the second call exceeds the buffer.
    std::vector<std::string> names = SplitReaderList(list.data(), std::min<size_t>(length, list.size()));
    // For example, 12 readers gives the message and keeps the first 9.
    if (names.size() > kMaxReaders) {
        char text[128];
        std::snprintf(text, sizeof text, "%zu smart-card readers found: only the first %zu are used",
                      names.size(), kMaxReaders);
        ShowMessage(text, MsgIcon::Exclamation, MsgButtons::Ok, "Smartcard Reader");
        names.resize(kMaxReaders);
    }
    g_SmartCard.readers = std::move(names);
    return 1;
}

void UnloadSmartCardLibrary()
{
    // The flags belong to slots of this load; the next load may list the readers differently.
    g_SmartCard.assigned.fill(0);
    // Released only when both the context and the function exist, so a partial load unloads too.
    if (g_SmartCard.context && fn.releaseContext) fn.releaseContext(g_SmartCard.context);
    g_SmartCard.context = 0;
    g_SmartCard.card = 0;
    g_SmartCard.activeProtocol = 0;
    g_SmartCard.readers.clear();
    closeLibrary();
}

std::string BytesToHexSpaced(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
        text.push_back(' ');
    }
    return text;
}

int ReadCardAtr(std::string* text, uint8_t* readerIndex, bool showMessages)
{
    // Cleared first so a handle from an earlier read is never used.
    g_SmartCard.card = 0;
    g_SmartCard.activeProtocol = 0;
    const int64_t start = GetClockMs();
    std::string failure;
    std::vector<uint8_t> atr;
    bool connected = false;
    // Without a library and a context no connection is tried; the text becomes "cannot Read ATR"
    // with no message, since failure stays empty.
    const bool loaded = g_SmartCard.library && g_SmartCard.context;

    if (loaded && *readerIndex == kAnyReader) {
        for (size_t slot = 0; slot < g_SmartCard.readers.size(); ++slot) {
            // Slots already paired with a station are skipped.
            if (g_SmartCard.assigned[slot]) continue;
            LONG rc = 0;
            if (connectWithin(slot, start, &rc)) {
                *readerIndex = static_cast<uint8_t>(slot);
                connected = true;
                break;
            }
        }
    } else if (loaded) {
        // Preset so an out-of-range index reports an unknown reader.
        LONG rc = SCARD_E_UNKNOWN_READER;
        if (*readerIndex < g_SmartCard.readers.size()) connected = connectWithin(*readerIndex, start, &rc);
        // Only a fixed reader builds failure text; a search that finds no reader shows no message.
        if (!connected) failure = errorText("SCardConnect", rc);
    }

    if (connected) {
        const bool read = readAtr(&atr, &failure);
        // The connection is closed whether or not the read worked, and the card stays in the
        // reader.
        fn.disconnect(g_SmartCard.card, SCARD_LEAVE_CARD);
        g_SmartCard.card = 0;
        // An empty ATR counts as a failure.
        if (read && !atr.empty()) {
            *text = BytesToHexSpaced(atr.data(), atr.size());
            return 1;
        }
    }
    if (showMessages && !failure.empty()) ShowMessage(failure, MsgIcon::Error);
    *text = "cannot Read ATR";
    return 0;
}

void WriteStationLog(unsigned station, uint8_t readerSlot)
{
    if (readerSlot >= g_SmartCard.readers.size()) return;
    // Opened in binary append mode, so the "\r\n" is written as it stands.
    std::FILE* file = std::fopen("Stationen.log", "ab");
    if (!file) return;
    std::fprintf(file, "Station %u assigned to Reader %s\r\n", station,
                 g_SmartCard.readers[readerSlot].c_str());
    std::fclose(file);
}

StationAtr ReadStationAtr(unsigned station, std::string* text)
{
    // A station number out of range is answered as NoReader without touching the table.
    if (station >= kStationCount) {
        *text = "cannot Read ATR";
        return StationAtr::NoReader;
    }
    StationReader& entry = g_SmartCard.stations[station];
    uint8_t index = entry.readerIndex;
    bool freeReader = false;
    // Computed before the read, which may assign a slot: true when any slot is still free.
    for (size_t slot = 0; slot < g_SmartCard.readers.size(); ++slot)
        freeReader = freeReader || !g_SmartCard.assigned[slot];
    const bool read = ReadCardAtr(text, &index, true) != 0;
    // An index still at kAnyReader after a failed read means no free reader answered; the station
    // keeps kAnyReader.
    if (!read && index == kAnyReader) {
        // Free readers were asked and none holds the card: its chip is dead, and the
        // station keeps looking with its next card.
        entry.readable = 0;
        return freeReader ? StationAtr::NotReadable : StationAtr::NoReader;
    }
    entry.readerIndex = index;
    // A successful search gives a slot below the list size (at most 9), and it is marked as taken.
    if (index < kMaxReaders) g_SmartCard.assigned[index] = 1;
    // A station whose reader gave no ATR keeps the pairing and reports NotReadable.
    entry.readable = read ? 1 : 0;
    return read ? StationAtr::Read : StationAtr::NotReadable;
}

void ResetStationReaders()
{
    for (auto& entry : g_SmartCard.stations) {
        // Only the station table changes; UnloadSmartCardLibrary clears the assigned flags.
        entry.readerIndex = kAnyReader;
        entry.cardRead = 0;
    }
}
