/*
 * Simulates both sides of a mailing line as a batch run drives them. Each class registers one
 * lambda for several request codes on its SimBoard. The lambda locks a State shared through a
 * shared_ptr, lets a scripted answer whose code prefixes the request go first, and otherwise
 * builds the side's own answer from counters the test sets. The card side can keep one answer back
 * and send it later through its board reference. The paper side tracks open sheets and the places
 * still free on each, so it reports a sheet only when its last place is filled, and it can hold
 * those reports until releaseSheets.
 */
#include "mailinglinebatch.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

namespace {

// Takes the next scripted answer for a request, if there is one.
bool takeScripted(std::map<std::string, std::deque<std::string>>& scripts, const std::string& text,
                  std::string* bytes)
{
    // Scripts are tried in the map's sorted key order, and the first non-empty queue whose code
    // prefixes the text wins. With scripts for both "1" and "10" waiting, a "10" request takes the
    // "1" answer first.
    for (auto& [code, queue] : scripts)
        if (!queue.empty() && text.compare(0, code.size(), code) == 0) {
            *bytes = queue.front();
            // Each scripted answer is used once. An emptied queue stays in the map but no longer
            // matches.
            queue.pop_front();
            return true;
        }
    return false;
}

} // namespace

struct LineCardSideSim::State {
    mutable std::mutex mutex;
    // Cards left in the feeder; each successful feed takes one.
    int stock = 1000;
    int fed = 0;
    // Counts down per "38" query; while above zero, the query answers that no card waits.
    int absentFor = 0;
    // Counts down per "02" query; while above zero, the online feeder shows busy.
    int busyFor = 0;
    std::string track2 = ";4711=2512?";
    std::map<std::string, std::deque<std::string>> scripts;
    std::string holdCode; // the request whose answer is held next
    // The held answer. It is an empty string when the held request had no answer, so
    // releaseHeldReply then sends nothing.
    std::optional<std::string> held;

    std::string feed()
    {
        // With a stock of zero or less, the feed answers "29" and neither counter changes.
        if (stock <= 0) return "29\r\n";
        --stock;
        ++fed;
        return "00\r\n";
    }

    // The station's answer to a request (the scripted one first).
    SimBoard::Reply answer(const std::string& t)
    {
        std::string bytes;
        if (takeScripted(scripts, t, &bytes)) return SimBoard::bytes(bytes);
        // Only a request starting "6F.3" feeds. Other "6F" requests fall through to the end and
        // get no answer.
        if (t == "10" || t == "11" || t.compare(0, 4, "6F.3") == 0) return SimBoard::bytes(feed());
        if (t == "38") {
            // setCardsAbsentFor(2) makes the first two "38" queries answer "00 0" and the third
            // "00 1".
            const bool absent = absentFor > 0;
            if (absent) --absentFor;
            return SimBoard::bytes(absent ? "00 0\r\n" : "00 1\r\n");
        }
        if (t == "02") {
            const bool busy = busyFor > 0;
            if (busy) --busyFor;
            // The echo and 36 sensor characters; the online feeder's are characters 27 and 28.
            std::string states = "02" + std::string(36, '1');
            // The string is "02" followed by 36 '1' characters, and indexes 26 and 27 turn '0'
            // only when the feeder is not busy. setFeederBusyFor(1) therefore gives one all-'1'
            // answer, then a ready one.
            if (!busy) states[26] = states[27] = '0';
            return SimBoard::nulReply(states);
        }
        if (t == "152") return SimBoard::bytes("00 " + track2 + "\r\n");
        if (t == "13" || t == "16" || t == "1C") return SimBoard::bytes("00\r\n");
        return std::nullopt;
    }
};

LineCardSideSim::LineCardSideSim(SimBoard& board) : m_state(std::make_shared<State>()), m_board(board)
{
    board.setControlBytes("");
    auto answer = [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::CrLf) return std::nullopt;
        std::lock_guard lock(state->mutex);
        // The answer is built, and any script consumed, even when it will be held, so stock and
        // query counters change at request time rather than at release.
        SimBoard::Reply reply = state->answer(r.text);
        // The hold applies once, to the first request matching the code. A later hold that matches
        // before release overwrites the unreleased answer.
        if (!state->holdCode.empty() && r.text.compare(0, state->holdCode.size(), state->holdCode) == 0) {
            state->holdCode.clear();
            state->held = reply ? std::string(reply->begin(), reply->end()) : std::string();
            return std::nullopt;
        }
        return reply;
    };
    for (const char* code : {"10", "11", "6F", "38", "02", "152", "13", "16", "1C"})
        board.on(code, answer);
}

void LineCardSideSim::setFeederStock(int cards)
{
    std::lock_guard lock(m_state->mutex);
    m_state->stock = cards;
}

void LineCardSideSim::setCardsAbsentFor(int queries)
{
    std::lock_guard lock(m_state->mutex);
    m_state->absentFor = queries;
}

void LineCardSideSim::setFeederBusyFor(int queries)
{
    std::lock_guard lock(m_state->mutex);
    m_state->busyFor = queries;
}

void LineCardSideSim::setTrack2(const std::string& track)
{
    std::lock_guard lock(m_state->mutex);
    m_state->track2 = track;
}

void LineCardSideSim::script(const std::string& code, const std::string& bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->scripts[code].push_back(bytes);
}

void LineCardSideSim::holdNextReply(const std::string& code)
{
    std::lock_guard lock(m_state->mutex);
    m_state->holdCode = code;
}

bool LineCardSideSim::replyHeld() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->held.has_value();
}

void LineCardSideSim::releaseHeldReply()
{
    std::string bytes;
    {
        std::lock_guard lock(m_state->mutex);
        // With nothing held, this returns without sending.
        if (!m_state->held) return;
        bytes = *m_state->held;
        m_state->held.reset();
    }
    // The bytes are taken under the lock and sent after it is released. An empty held answer is
    // only cleared.
    if (!bytes.empty()) m_board.send(bytes);
}

int LineCardSideSim::feederStock() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->stock;
}

int LineCardSideSim::cardsFed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->fed;
}

struct LinePaperSideSim::State {
    mutable std::mutex mutex;
    bool pairs = false;
    bool hold = false;
    // Sheets finished while holding is on. Only releaseSheets reports them.
    int heldCount = 0;
    // In pairs mode, counts the cards of the current pair, from 0 up to 2.
    int cardsWaitingForPair = 0;
    // Places still free on each open sheet. The front entry is the oldest sheet, and it is filled
    // first.
    std::deque<int> placesLeft; // per open sheet with cards, in order
    int cardsHeld = 0;          // cards placed while no sheet was open
    int requested = 0;
    int reported = 0;
    int mostOpen = 0;
    std::map<std::string, std::deque<std::string>> scripts;

    // A sheet is done: reported now, or held.
    std::string sheetDone()
    {
        // A held sheet is done but not reported, so mostSheetsOpen still counts it as open.
        if (hold) {
            ++heldCount;
            return {};
        }
        ++reported;
        return "S\r\n";
    }
};

LinePaperSideSim::LinePaperSideSim(SimBoard& board) : m_state(std::make_shared<State>()), m_board(board)
{
    board.setControlBytes("");
    auto answer = [state = m_state](const SimRequest& r) -> SimBoard::Reply {
        if (r.kind != SimRequest::Kind::CrLf) return std::nullopt;
        std::lock_guard lock(state->mutex);
        std::string bytes;
        if (takeScripted(state->scripts, r.text, &bytes)) return SimBoard::bytes(bytes);
        const std::string& t = r.text;
        // A placement is "1C" plus one place character; '0' is the reject box and fills no place.
        if (t.size() == 3 && t.compare(0, 2, "1C") == 0) {
            std::string reply;
            // In pairs mode every second card answers "C2" and the first card of a pair answers
            // nothing. Rejected cards count towards the pair as well.
            if (state->pairs && ++state->cardsWaitingForPair == 2) {
                state->cardsWaitingForPair = 0;
                reply = "C2\r\n";
            } else if (!state->pairs) {
                reply = "C0\r\n";
            }
            // A card for a place on a sheet (not the reject box) fills the oldest open sheet;
            // before any sheet is asked for, the affixer holds it for the next one.
            if (t[2] != '0' && state->placesLeft.empty()) {
                ++state->cardsHeld;
            } else if (t[2] != '0' && --state->placesLeft.front() <= 0) {
                state->placesLeft.pop_front();
                reply += state->sheetDone();
            }
            // With nothing to say, for example the first card of a pair with no sheet finished,
            // the request goes unanswered.
            if (reply.empty()) return std::nullopt;
            return SimBoard::bytes(reply);
        }
        if (t.size() >= 3 && t.compare(0, 2, "1B") == 0) {
            ++state->requested;
            // Held sheets are counted as open here: after 3 requests with 1 reported, mostOpen is
            // at least 2.
            state->mostOpen = std::max(state->mostOpen, state->requested - state->reported);
            // Clearing bit 0x40 folds letters onto digits: 'q' (0x71) becomes '1' and 'u' becomes
            // '5', while '1' and '5' stay as they are.
            const char mode = static_cast<char>(t[2] & ~0x40);
            // A "1B1" or "1B5" shorter than seven characters falls through and is treated as a
            // sheet without cards.
            if ((mode == '1' || mode == '5') && t.size() >= 7) {
                int places = 0;
                // Characters 3 to 6 each give three place bits (1, 2, 4) as an offset from '0':
                // "1B17100" has 3 + 1 = 4 places.
                for (int i = 3; i < 7; ++i)
                    for (int bit : {1, 2, 4})
                        if ((t[static_cast<size_t>(i)] - '0') & bit) ++places;
                // Cards held from before the request fill places first. Four places with one held
                // card leave three open; if held cards cover every place, the sheet is done at
                // once.
                const int held = std::min(places, state->cardsHeld);
                state->cardsHeld -= held;
                if (places > held) {
                    state->placesLeft.push_back(places - held);
                    return std::nullopt;
                }
                const std::string done = state->sheetDone();
                if (done.empty()) return std::nullopt;
                return SimBoard::bytes(done);
            }
            // Other modes, such as "1B0" or "1B:", have no places and finish the sheet at once.
            const std::string done = state->sheetDone();
            if (done.empty()) return std::nullopt;
            return SimBoard::bytes(done);
        }
        return std::nullopt; // offsets, scanner, plug check and answers: taken silently
    };
    for (const char* code : {"1B", "1C"})
        board.on(code, answer);
}

void LinePaperSideSim::setCardsInPairs(bool pairs)
{
    std::lock_guard lock(m_state->mutex);
    m_state->pairs = pairs;
}

void LinePaperSideSim::setHoldSheets(bool hold)
{
    // Turning hold off does not report sheets already held; only releaseSheets does that.
    std::lock_guard lock(m_state->mutex);
    m_state->hold = hold;
}

void LinePaperSideSim::releaseSheets(int count)
{
    std::string lines;
    {
        std::lock_guard lock(m_state->mutex);
        // At most `count` sheets are released, and no more than are held, all in one send: count 5
        // with 2 held sends "S\r\nS\r\n".
        for (; count > 0 && m_state->heldCount > 0; --count) {
            --m_state->heldCount;
            ++m_state->reported;
            lines += "S\r\n";
        }
    }
    if (!lines.empty()) m_board.send(lines);
}

void LinePaperSideSim::sendLine(const std::string& line)
{
    // The line goes out unasked and does not touch the sheet or card counters.
    m_board.send(line + "\r\n");
}

void LinePaperSideSim::script(const std::string& code, const std::string& bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->scripts[code].push_back(bytes);
}

int LinePaperSideSim::sheetsRequested() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requested;
}

int LinePaperSideSim::sheetsReported() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->reported;
}

int LinePaperSideSim::mostSheetsOpen() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->mostOpen;
}
