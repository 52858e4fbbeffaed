// Smart-card reader access against the fake PC/SC library: loading and its failures,
// reader lists of any size, the 2000 ms window of an ATR read, the fallback to the card's
// status, errors of single calls and the reader assignment of the card runs.
#include "pcsctesting.h"
#include "tempworkdir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rendered as "3B 02 14 50 " by a successful read.
const std::vector<uint8_t> kAtr{0x3B, 0x02, 0x14, 0x50};

// One load failure: the library path FakePcscScope exports, the set-up run after it, and the text
// and caption of the single message expected.
struct LoadFailure {
    const char* name;
    const char* library;
    std::function<void()> arrange;
    std::string message;
    std::string caption;
};

// Makes gtest print the case's name instead of its bytes.
void PrintTo(const LoadFailure& c, std::ostream* os)
{
    *os << c.name;
}

class SmartCardLoadFailure : public ::testing::TestWithParam<LoadFailure> {};

// Whatever step fails, the load returns 0, shows exactly one message with no icon, and leaves no
// library, context or fake context open.
TEST_P(SmartCardLoadFailure, IsReportedOnceAndLeavesNothingOpen)
{
    const LoadFailure& c = GetParam();
    ScopedFakeClock clock;
    FakePcscScope pcsc(c.library);
    RecordingPrompt prompt;
    c.arrange();
    EXPECT_EQ(LoadSmartCardLibrary(), 0);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, c.message);
    EXPECT_EQ(prompt.shown[0].caption, c.caption);
    EXPECT_EQ(prompt.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(g_SmartCard.library, nullptr);
    EXPECT_EQ(g_SmartCard.context, 0);
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
}

// The last lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Table, SmartCardLoadFailure,
    ::testing::Values(
        LoadFailure{"no_library", "/nonexistent/libpcsclite.so.1", [] {},
                    "Unable to establish all required DLL functions!!", "WinSCard.DLL"},
        LoadFailure{"function_missing", QUORVEL_FAKE_PCSC_PARTIAL, [] { FakePcsc_AddReader("A"); },
                    "Unable to establish all required DLL functions!!", "WinSCard.DLL"},
        LoadFailure{"no_service", QUORVEL_FAKE_PCSC, [] { FakePcsc_SetService(0); },
                    "Unable to establish SmartCard Context!!", "SCardEstablishContext"},
        LoadFailure{"no_readers", QUORVEL_FAKE_PCSC, [] {}, "No Readers installed", "Smartcard Reader"},
        LoadFailure{"list_fails", QUORVEL_FAKE_PCSC,
                    [] {
                        // A reader exists, but listing it fails, which is reported like having no
                        // readers.
                        FakePcsc_AddReader("A");
                        FakePcsc_FailCall("SCardListReaders", 0x80100001L /* SCARD_F_INTERNAL_ERROR */, 1);
                    },
                    "No Readers installed", "Smartcard Reader"}),
    [](const auto& p) { return std::string(p.param.name); });

// Members are built in order and destroyed in reverse, so the fake clock outlives the fake library
// whose card delays read appClock().
class SmartCard : public ::testing::Test {
protected:
    ScopedFakeClock clock;
    FakePcscScope pcsc;
    RecordingPrompt prompt;
};

// A 200-character name must come through whole; index 1 then reads from that reader directly.
TEST_F(SmartCard, ReaderListsOfAnySizeAndNameLength)
{
    const std::string longName(200, 'R');
    FakePcsc_AddReader("A");
    FakePcsc_AddReader(longName.c_str());
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    EXPECT_EQ(g_SmartCard.readers, (std::vector<std::string>{"A", longName}));
    FakePcscScope::insert(longName, kAtr);
    std::string text;
    uint8_t index = 1;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 1);
    EXPECT_EQ(text, "3B 02 14 50 ");
    EXPECT_TRUE(prompt.shown.empty());
}

// kMaxReaders is 9, so "Reader 8" is the last one kept. A card in "Reader 10" is never even tried.
TEST_F(SmartCard, MoreThanNineReadersAreAnnouncedAndTheRestIgnored)
{
    for (int i = 0; i < 11; ++i)
        FakePcsc_AddReader(("Reader " + std::to_string(i)).c_str());
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    ASSERT_EQ(g_SmartCard.readers.size(), kMaxReaders);
    EXPECT_EQ(g_SmartCard.readers.back(), "Reader 8");
    ASSERT_EQ(prompt.texts(),
              std::vector<std::string>{"11 smart-card readers found: only the first 9 are used"});
    // A card in an ignored reader is not found.
    FakePcscScope::insert("Reader 10", kAtr);
    std::string text;
    uint8_t index = kAnyReader;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 0);
    EXPECT_EQ(FakePcsc_ConnectTries("Reader 10"), 0);
}

// The first load fails for lack of readers; a reader added afterwards is picked up by loading
// again.
TEST_F(SmartCard, AReaderAddedLaterIsFoundByTheNextLoad)
{
    EXPECT_EQ(LoadSmartCardLibrary(), 0);
    FakePcsc_AddReader("Late");
    EXPECT_EQ(LoadSmartCardLibrary(), 1);
    EXPECT_EQ(g_SmartCard.readers, std::vector<std::string>{"Late"});
    UnloadSmartCardLibrary();
    UnloadSmartCardLibrary(); // safe twice
    EXPECT_EQ(FakePcsc_OpenContexts(), 0);
    EXPECT_TRUE(g_SmartCard.readers.empty());
}

// cardAfterMs -1 means no card at all. Otherwise the card appears that many fake milliseconds
// after insertion. indexAfter is the index left behind by the read.
struct WindowCase {
    const char* name;
    uint8_t index; // reader asked for
    int64_t cardAfterMs;
    bool show;
    bool read;
    uint8_t indexAfter;
    std::vector<std::string> messages;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtrWindow : public ::testing::TestWithParam<WindowCase> {};

// A failed read must take at least the full window and less than 100 ms beyond it on the fake
// clock. No card handle may stay open either way.
TEST_P(AtrWindow, ACardCountsWhenItComesWithinTwoSeconds)
{
    const WindowCase& c = GetParam();
    ScopedFakeClock clock;
    FakePcscScope pcsc;
    RecordingPrompt prompt;
    FakePcsc_AddReader("A");
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    if (c.cardAfterMs >= 0) FakePcscScope::insert("A", kAtr, c.cardAfterMs);
    // Taken after loading, so only the read itself is timed.
    const int64_t start = appClock().nowMs();
    std::string text;
    uint8_t index = c.index;
    EXPECT_EQ(ReadCardAtr(&text, &index, c.show), c.read ? 1 : 0);
    EXPECT_EQ(text, c.read ? "3B 02 14 50 " : "cannot Read ATR");
    EXPECT_EQ(index, c.indexAfter);
    EXPECT_EQ(prompt.texts(), c.messages);
    if (!c.read) {
        EXPECT_GE(appClock().nowMs() - start, kAtrWindowMs);
        EXPECT_LT(appClock().nowMs() - start, kAtrWindowMs + 100);
    }
    EXPECT_EQ(FakePcsc_OpenCards(), 0);
}

// 1500 and 1900 ms fall inside the 2000 ms window; 2500 does not. An any-reader read that finds
// nothing is silent even with show set and restores kAnyReader. A given reader with no card
// reports the SCardConnect error only when show is set.
INSTANTIATE_TEST_SUITE_P(
    Table, AtrWindow,
    ::testing::Values(WindowCase{"any_reader_card_at_once", kAnyReader, 0, true, true, 0, {}},
                      WindowCase{"any_reader_card_after_1500ms", kAnyReader, 1500, true, true, 0, {}},
                      WindowCase{
                          "any_reader_card_after_2500ms", kAnyReader, 2500, true, false, kAnyReader, {}},
                      WindowCase{"given_reader_card_after_1900ms", 0, 1900, true, true, 0, {}},
                      WindowCase{"given_reader_no_card_shown",
                                 0,
                                 -1,
                                 true,
                                 false,
                                 0,
                                 {"SCardConnect returns with error code: 0x8010000c"}},
                      WindowCase{"given_reader_no_card_quiet", 0, -1, false, false, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// A is marked taken. B, the first free reader, is retried throughout the window, then C gets a
// single try and holds the card, so index becomes 2.
TEST_F(SmartCard, TheFirstFreeReaderGetsTheWindowEachLaterOneASingleTry)
{
    for (const char* r : {"A", "B", "C"})
        FakePcsc_AddReader(r);
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    FakePcscScope::insert("C", kAtr);
    g_SmartCard.assigned[0] = 1; // A belongs to another station
    std::string text;
    uint8_t index = kAnyReader;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(FakePcsc_ConnectTries("A"), 0);
    EXPECT_GT(FakePcsc_ConnectTries("B"), 10); // tried throughout the window
    EXPECT_EQ(FakePcsc_ConnectTries("C"), 1);

    // Nothing anywhere: B for the window, C once, then the read fails quietly.
    FakePcsc_RemoveCard("C");
    index = kAnyReader;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 0);
    EXPECT_EQ(index, kAnyReader);
    // C's one earlier try plus one more in this read.
    EXPECT_EQ(FakePcsc_ConnectTries("C"), 2);
    EXPECT_TRUE(prompt.shown.empty());
}

// This reader reports no ATR attribute. The read falls back to SCardStatus, called once, which
// gives the card's own ATR.
TEST_F(SmartCard, AReaderWithoutTheAtrAttributeGivesTheAtrOfTheCardStatus)
{
    FakePcsc_AddReader("Virtual PCD 00 00");
    FakePcsc_SetAtrAttribute("Virtual PCD 00 00", 0);
    FakePcscScope::insert("Virtual PCD 00 00", {0x3B, 0x8A, 0x80, 0x01});
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    std::string text;
    uint8_t index = kAnyReader;
    EXPECT_EQ(ReadCardAtr(&text, &index, true), 1);
    EXPECT_EQ(text, "3B 8A 80 01 ");
    EXPECT_EQ(FakePcsc_Calls("SCardStatus"), 1);
}

struct CallError {
    const char* function;
    long code;
    std::string message;
};

// Each failing call is tried shown and quiet. The read fails with "cannot Read ATR", and no card
// handle stays open either way.
TEST_F(SmartCard, AFailingCallDuringAReadIsShownOnlyWhenAskedAndTheCardIsLeft)
{
    FakePcsc_AddReader("A");
    FakePcscScope::insert("A", kAtr);
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    const CallError errors[] = {
        {"SCardGetAttrib", 0x80100017L /* SCARD_E_READER_UNAVAILABLE */,
         "SCardGetAttrib returns with error code: 0x80100017"},
        {"SCardConnect", 0x8010000BL /* SCARD_E_SHARING_VIOLATION */,
         "SCardConnect returns with error code: 0x8010000b"},
    };
    for (const auto& e : errors) {
        for (bool show : {true, false}) {
            SCOPED_TRACE(std::string(e.function) + (show ? " shown" : " quiet"));
            prompt.shown.clear();
            FakePcsc_FailCall(e.function, e.code, -1);
            std::string text;
            uint8_t index = 0;
            EXPECT_EQ(ReadCardAtr(&text, &index, show), 0);
            EXPECT_EQ(text, "cannot Read ATR");
            EXPECT_EQ(prompt.texts(),
                      show ? std::vector<std::string>{e.message} : std::vector<std::string>{});
            if (show) {
                EXPECT_EQ(prompt.shown[0].icon, MsgIcon::Error);
            }
            EXPECT_EQ(FakePcsc_OpenCards(), 0);
            // Clears the forced failure, so the next pass starts from a working library.
            FakePcsc_FailCall(e.function, 0, 0);
        }
    }
}

// ReadStationAtr ties a station to the reader that answered and marks that reader as assigned.
// Later stations search only the readers still free.
TEST_F(SmartCard, StationsKeepTheReaderThatAnsweredAndTheAssignmentIsLogged)
{
    TempWorkDir dir;
    for (const char* r : {"R0", "R1", "R2"})
        FakePcsc_AddReader(r);
    ASSERT_EQ(LoadSmartCardLibrary(), 1);
    std::string text;

    FakePcscScope::insert("R1", kAtr);
    EXPECT_EQ(ReadStationAtr(2, &text), StationAtr::Read);
    EXPECT_EQ(g_SmartCard.stations[2].readerIndex, 1);
    EXPECT_EQ(g_SmartCard.stations[2].readable, 1);
    EXPECT_EQ(g_SmartCard.assigned[1], 1u);
    // Lines go to Stationen.log in the temporary working folder, ending in "\r\n".
    WriteStationLog(2, g_SmartCard.stations[2].readerIndex);

    // The next station's card sits in R0; R1 is taken and not asked again.
    const int r1Tries = FakePcsc_ConnectTries("R1");
    FakePcscScope::insert("R0", kAtr);
    EXPECT_EQ(ReadStationAtr(5, &text), StationAtr::Read);
    EXPECT_EQ(g_SmartCard.stations[5].readerIndex, 0);
    EXPECT_EQ(FakePcsc_ConnectTries("R1"), r1Tries);
    WriteStationLog(5, 0);
    EXPECT_EQ(FileText("Stationen.log"),
              "Station 2 assigned to Reader R1\r\nStation 5 assigned to Reader R0\r\n");

    // Station 2's reader without a card: not readable, the pairing stays.
    FakePcsc_RemoveCard("R1");
    // The station has a reader, so its failed connect is shown. The pairing stays; only readable
    // drops to 0.
    EXPECT_EQ(ReadStationAtr(2, &text), StationAtr::NotReadable);
    EXPECT_EQ(text, "cannot Read ATR");
    EXPECT_EQ(g_SmartCard.stations[2].readerIndex, 1);
    EXPECT_EQ(g_SmartCard.stations[2].readable, 0);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"SCardConnect returns with error code: 0x8010000c"});

    // A new station whose card no free reader holds (its chip is dead): the card is not
    // readable and the station still has no reader.
    prompt.shown.clear();
    // R0 and R1 are taken and R2 is empty, so the read fails quietly and the station stays
    // unpaired.
    EXPECT_EQ(ReadStationAtr(7, &text), StationAtr::NotReadable);
    EXPECT_EQ(g_SmartCard.stations[7].readerIndex, kAnyReader);
    EXPECT_EQ(g_SmartCard.stations[7].readable, 0);
    EXPECT_TRUE(prompt.shown.empty());
    // Once every reader is taken, none is left to find for it.
    FakePcscScope::insert("R2", kAtr);
    EXPECT_EQ(ReadStationAtr(8, &text), StationAtr::Read);
    // Station 8 took R2, so every reader is assigned and station 7 gets NoReader.
    EXPECT_EQ(ReadStationAtr(7, &text), StationAtr::NoReader);
    EXPECT_EQ(g_SmartCard.stations[7].readerIndex, kAnyReader);

    // Unloading frees the readers, the stations keep theirs until a run resets them.
    UnloadSmartCardLibrary();
    // Unloading clears the reader assignments, but stations keep their reader index until
    // ResetStationReaders.
    EXPECT_EQ(g_SmartCard.assigned[1], 0u);
    EXPECT_EQ(g_SmartCard.stations[2].readerIndex, 1);
    ResetStationReaders();
    EXPECT_EQ(g_SmartCard.stations[2].readerIndex, kAnyReader);
}

} // namespace
