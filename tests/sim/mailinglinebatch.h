#pragma once
#include "simboard.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The two sides of a card-mailing line as a batch run meets them.

// The card station (encoder): feeds cards from its feeder stock ("10", "11", and "6F.3..."
// which processes the card in the station and feeds the next), reports whether a card waits
// ("38": "00 1" or "00 0"), its sensor states ("02", up to a zero byte; the online feeder is
// ready when characters 27 and 28 are both "0"), track 2 ("152"), and takes the card out
// ("13" eject, "16" pass through) and the finish ("1C"), each with a status line. A feed
// with an empty feeder answers "29". Replies can be scripted per request, and one can be
// held back until the test releases it.
class LineCardSideSim {
public:
    explicit LineCardSideSim(SimBoard& board);

    void setFeederStock(int cards);
    // The first n card queries say that no card waits; the first n sensor queries that the
    // online feeder is busy.
    void setCardsAbsentFor(int queries);
    void setFeederBusyFor(int queries);
    void setTrack2(const std::string& track);
    // The next answer to a request beginning with code: these bytes instead of the
    // station's own (several lines may follow one another; later ones queue behind).
    void script(const std::string& code, const std::string& bytes);
    // The answer to the next request beginning with code (its own or the scripted one)
    // waits until releaseHeldReply, so the other side's events come while the run waits
    // on this one.
    void holdNextReply(const std::string& code);
    bool replyHeld() const;
    void releaseHeldReply();

    int feederStock() const;
    int cardsFed() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    SimBoard& m_board;
};

// The paper side (affixer and the units after it): takes the set-up requests silently,
// answers each card placement "1C<p>" with "C0" (or with "C2" for every second card when
// asked), and reports "S" for a sheet once its cards are on it: sheets without cards
// ("1B0", "1B2", "1B6", further pages "1B:") at once, sheets with cards ("1B1", "1B5")
// after the last of their places. Sheet reports can be held back and released by hand;
// unit status lines can be sent at any time.
class LinePaperSideSim {
public:
    explicit LinePaperSideSim(SimBoard& board);

    void setCardsInPairs(bool pairs);
    // Held sheets are reported only through releaseSheets.
    void setHoldSheets(bool hold);
    void releaseSheets(int count);
    // A line sent unasked (CR LF added).
    void sendLine(const std::string& line);
    // The next answer to a request beginning with code: these bytes instead of its own.
    void script(const std::string& code, const std::string& bytes);

    int sheetsRequested() const;
    int sheetsReported() const;
    // Most sheet requests sent and not yet reported at one time.
    int mostSheetsOpen() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    SimBoard& m_board;
};
