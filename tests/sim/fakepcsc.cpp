// A stand-in for pcsc-lite with the same exported functions, for tests and the simulated
// chip station. See fakepcsc.h.
#include "fakepcsc.h"

#include <winscard.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

// SCardGetAttrib answers only this attribute id; any other id gets SCARD_E_UNSUPPORTED_FEATURE.
constexpr DWORD kAttrAtrString = 0x00090303;

struct Card {
    std::vector<uint8_t> atr;
    // The card counts as present only once now() reaches this time in milliseconds; 0 means at
    // once.
    int64_t presentFrom = 0;
};

struct Reader {
    std::string name;
    // Readers added through FakePcsc_AddReader start with true, while readers from the state file
    // start with false.
    bool atrAttribute = true;
    std::optional<Card> card;
};

struct Failure {
    LONG code = 0;
    // The number of failures left; 0 stops them, and -1 never runs out because enter decrements
    // only positive counts.
    int times = 0; // -1 always
};

struct State {
    bool service = true;
    std::vector<Reader> readers;
    std::map<std::string, Failure> failures;
    std::map<std::string, int> calls;
    std::map<std::string, int> connectTries;
    std::map<SCARDCONTEXT, bool> contexts;
    std::map<SCARDHANDLE, std::string> cards; // handle -> reader
    // Context and card handles count up from separate bases and are never reused until a reset.
    SCARDCONTEXT nextContext = 0x1000;
    SCARDHANDLE nextCard = 0x2000;
    // When null, now() uses the steady clock.
    int64_t (*clock)(void) = nullptr;
    // State file of another process.
    std::string fileStamp;
};

// Guards all state. Every exported function locks it, and the helpers assume it is held.
std::mutex mutex;
State state;

int64_t now()
{
    if (state.clock) return state.clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Reader* findReader(const std::string& name)
{
    for (auto& r : state.readers)
        if (r.name == name) return &r;
    return nullptr;
}

std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte, and an odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

// Takes readers and cards from the state file when it changed since the last call.
void syncStateFile()
{
    const char* path = std::getenv("QUORVEL_FAKE_PCSC_STATE");
    if (!path || !*path) return;
    struct stat st {};
    if (stat(path, &st) != 0) return;
    // The stamp combines the modification time in nanoseconds, the size and the inode, so a
    // rewrite within the same second or a replaced file is still noticed.
    const std::string stamp = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                              "/" + std::to_string(st.st_size) + "/" + std::to_string(st.st_ino);
    // While the file is unchanged, the current readers stay, including any added through the API.
    if (stamp == state.fileStamp) return;
    state.fileStamp = stamp;
    std::ifstream file(path);
    std::vector<Reader> readers;
    std::string line;
    // Each line holds tab-separated kind, name and hex. A "reader" line adds a reader, and a
    // "card" line puts a card, present at once, into a reader listed earlier. Cards for readers
    // not yet listed and lines of unknown kinds are ignored.
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind, name, hex;
        std::getline(fields, kind, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, hex, '\t');
        if (kind == "reader") readers.push_back(Reader{name, false, std::nullopt});
        if (kind == "card")
            for (auto& r : readers)
                if (r.name == name) r.card = Card{fromHex(hex), 0};
    }
    // The whole reader list is replaced, dropping readers and cards set through the API.
    state.readers = std::move(readers);
}

// Counts the call and gives the failure it was told to give, if any.
LONG enter(const char* function)
{
    // Runs on every call, so another process's changes take effect at the next call.
    syncStateFile();
    ++state.calls[function];
    auto it = state.failures.find(function);
    if (it == state.failures.end() || it->second.times == 0) return SCARD_S_SUCCESS;
    // With times 2, the first two calls fail with the code and the third succeeds. An injected
    // failure comes before the function's own checks, and the call is counted anyway.
    if (it->second.times > 0) --it->second.times;
    return it->second.code;
}

bool cardPresent(const Reader& r)
{
    // A card inserted with a delay is absent until now() reaches presentFrom.
    return r.card && now() >= r.card->presentFrom;
}

const Reader* readerOfCard(SCARDHANDLE card)
{
    auto it = state.cards.find(card);
    if (it == state.cards.end()) return nullptr;
    return findReader(it->second);
}

} // namespace

extern "C" {

void FakePcsc_Reset(void)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Clears the clock, failures, counters and file stamp too, so the state file is read again at
    // the next call.
    state = State{};
}

void FakePcsc_SetService(int running)
{
    std::lock_guard<std::mutex> lock(mutex);
    state.service = running != 0;
}

void FakePcsc_AddReader(const char* name)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A duplicate name is ignored.
    if (!findReader(name)) state.readers.push_back(Reader{name, true, std::nullopt});
}

void FakePcsc_RemoveReader(const char* name)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Card handles on a removed reader stay open, but readerOfCard no longer finds the reader, so
    // calls with them get SCARD_E_INVALID_HANDLE.
    std::erase_if(state.readers, [&](const Reader& r) { return r.name == name; });
}

void FakePcsc_InsertCard(const char* reader, const uint8_t* atr, size_t length, int64_t delayMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Reader* r = findReader(reader))
        r->card = Card{std::vector<uint8_t>(atr, atr + length), now() + delayMs};
}

void FakePcsc_RemoveCard(const char* reader)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Reader* r = findReader(reader)) r->card.reset();
}

void FakePcsc_SetAtrAttribute(const char* reader, int supported)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Reader* r = findReader(reader)) r->atrAttribute = supported != 0;
}

void FakePcsc_FailCall(const char* function, long code, int times)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Replaces any earlier setting for the function; times 0 switches it off and -1 makes it fail
    // on every call.
    state.failures[function] = Failure{static_cast<LONG>(code), times};
}

void FakePcsc_SetClock(int64_t (*nowMs)(void))
{
    std::lock_guard<std::mutex> lock(mutex);
    state.clock = nowMs;
}

int FakePcsc_Calls(const char* function)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A function never called gives 0.
    return state.calls[function];
}

int FakePcsc_ConnectTries(const char* reader)
{
    std::lock_guard<std::mutex> lock(mutex);
    return state.connectTries[reader];
}

int FakePcsc_OpenContexts(void)
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(state.contexts.size());
}

int FakePcsc_OpenCards(void)
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(state.cards.size());
}

LONG SCardEstablishContext(DWORD, LPCVOID, LPCVOID, LPSCARDCONTEXT phContext)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardEstablishContext")) return rc;
    // An injected failure takes precedence over the stopped service.
    if (!state.service) return SCARD_E_NO_SERVICE;
    if (!phContext) return SCARD_E_INVALID_PARAMETER;
    *phContext = state.nextContext++;
    state.contexts[*phContext] = true;
    return SCARD_S_SUCCESS;
}

LONG SCardReleaseContext(SCARDCONTEXT hContext)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardReleaseContext")) return rc;
    return state.contexts.erase(hContext) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
}

LONG SCardListReaders(SCARDCONTEXT hContext, LPCSTR, LPSTR mszReaders, LPDWORD pcchReaders)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardListReaders")) return rc;
    if (!state.contexts.count(hContext)) return SCARD_E_INVALID_HANDLE;
    if (!pcchReaders) return SCARD_E_INVALID_PARAMETER;
    if (state.readers.empty()) return SCARD_E_NO_READERS_AVAILABLE;
    std::string list;
    for (const auto& r : state.readers) {
        list += r.name;
        list.push_back('\0');
    }
    list.push_back('\0');
    // A first call without a buffer gets only the size. Readers "A" and "BC" give "A\0BC\0\0",
    // which is 6 characters. A buffer that is too small still gets the size, but the call returns
    // an error.
    const DWORD given = *pcchReaders;
    *pcchReaders = static_cast<DWORD>(list.size());
    if (!mszReaders) return SCARD_S_SUCCESS;
    if (given < list.size()) return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(mszReaders, list.data(), list.size());
    return SCARD_S_SUCCESS;
}

LONG SCardConnect(SCARDCONTEXT hContext, LPCSTR szReader, DWORD, DWORD, LPSCARDHANDLE phCard,
                  LPDWORD pdwActiveProtocol)
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::string name = szReader ? szReader : "";
    // Counted before enter, so injected failures, unknown readers and missing cards all count as
    // tries; a null name counts under "".
    ++state.connectTries[name];
    if (LONG rc = enter("SCardConnect")) return rc;
    if (!state.contexts.count(hContext)) return SCARD_E_INVALID_HANDLE;
    const Reader* r = findReader(name);
    if (!r) return SCARD_E_UNKNOWN_READER;
    // A card whose delay has not passed gets SCARD_E_NO_SMARTCARD.
    if (!cardPresent(*r)) return SCARD_E_NO_SMARTCARD;
    *phCard = state.nextCard++;
    state.cards[*phCard] = name;
    if (pdwActiveProtocol) *pdwActiveProtocol = SCARD_PROTOCOL_T1;
    return SCARD_S_SUCCESS;
}

LONG SCardDisconnect(SCARDHANDLE hCard, DWORD)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardDisconnect")) return rc;
    return state.cards.erase(hCard) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
}

LONG SCardGetAttrib(SCARDHANDLE hCard, DWORD dwAttrId, LPBYTE pbAttr, LPDWORD pcbAttrLen)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardGetAttrib")) return rc;
    const Reader* r = readerOfCard(hCard);
    if (!r) return SCARD_E_INVALID_HANDLE;
    // An unsupported attribute is reported before a removed card.
    if (dwAttrId != kAttrAtrString || !r->atrAttribute) return SCARD_E_UNSUPPORTED_FEATURE;
    // After the card is removed, the handle stays valid until SCardDisconnect, and calls with it
    // get SCARD_W_REMOVED_CARD.
    if (!cardPresent(*r)) return SCARD_W_REMOVED_CARD;
    if (!pcbAttrLen) return SCARD_E_INVALID_PARAMETER;
    const DWORD given = *pcbAttrLen;
    *pcbAttrLen = static_cast<DWORD>(r->card->atr.size());
    if (!pbAttr) return SCARD_S_SUCCESS;
    if (given < r->card->atr.size()) return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(pbAttr, r->card->atr.data(), r->card->atr.size());
    return SCARD_S_SUCCESS;
}

LONG SCardStatus(SCARDHANDLE hCard, LPSTR szReaderName, LPDWORD pcchReaderLen, LPDWORD pdwState,
                 LPDWORD pdwProtocol, LPBYTE pbAtr, LPDWORD pcbAtrLen)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardStatus")) return rc;
    const Reader* r = readerOfCard(hCard);
    if (!r) return SCARD_E_INVALID_HANDLE;
    if (!cardPresent(*r)) return SCARD_W_REMOVED_CARD;
    if (pcchReaderLen) {
        const DWORD given = *pcchReaderLen;
        *pcchReaderLen = static_cast<DWORD>(r->name.size() + 1);
        // The name is copied only into a buffer large enough for it and its zero byte. A smaller
        // buffer gets no error here, unlike the ATR buffer below.
        if (szReaderName && given >= r->name.size() + 1)
            std::memcpy(szReaderName, r->name.c_str(), r->name.size() + 1);
    }
    if (pdwState) *pdwState = SCARD_SPECIFIC;
    if (pdwProtocol) *pdwProtocol = SCARD_PROTOCOL_T1;
    if (pcbAtrLen) {
        const DWORD given = *pcbAtrLen;
        *pcbAtrLen = static_cast<DWORD>(r->card->atr.size());
        if (pbAtr) {
            if (given < r->card->atr.size()) return SCARD_E_INSUFFICIENT_BUFFER;
            std::memcpy(pbAtr, r->card->atr.data(), r->card->atr.size());
        }
    }
    return SCARD_S_SUCCESS;
}

LONG SCardBeginTransaction(SCARDHANDLE)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only counts the call and gives any injected failure; the handle is not checked.
    return enter("SCardBeginTransaction");
}

LONG SCardEndTransaction(SCARDHANDLE, DWORD)
{
    std::lock_guard<std::mutex> lock(mutex);
    return enter("SCardEndTransaction");
}

#ifndef FAKEPCSC_WITHOUT_TRANSMIT
LONG SCardTransmit(SCARDHANDLE, const SCARD_IO_REQUEST*, LPCBYTE, DWORD, SCARD_IO_REQUEST*, LPBYTE, LPDWORD)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (LONG rc = enter("SCardTransmit")) return rc;
    // Without an injected failure every transmit fails. Defining FAKEPCSC_WITHOUT_TRANSMIT leaves
    // the function out of the build.
    return SCARD_E_NOT_TRANSACTED;
}
#endif

} // extern "C"
