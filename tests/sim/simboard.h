#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One request as the board saw it.
struct SimRequest {
    std::string prefix; // "AC3"/"AD3" when addressed (separate or inline), else empty
    bool prefixSeparate = false;
    std::string text; // without prefix and terminator
    enum class Kind { Nul, CrLf, Byte } kind = Kind::Nul;
    int address() const { return prefix.size() == 3 ? prefix[2] - '0' : -1; }
};

// A controller board on the master side of a pseudo-terminal, linked as COMn in a ports
// folder. It parses requests (module prefix, zero byte or CR LF end), answers through
// handlers, records everything it received and can misbehave on demand.
class SimBoard {
public:
    using Reply = std::optional<std::vector<uint8_t>>; // nullopt: no answer
    using Handler = std::function<Reply(const SimRequest&)>;

    enum class Fault {
        None,
        Silent,          // never answers
        RepeatOnce,      // answers "AF" once to each identify request, then normally
        Refuse,          // answers "AE" and a line feed to everything
        Truncated,       // sends only the first half of each reply
        Chunked,         // sends each reply in chunks of chunkSize with chunkPauseMs between
        Endless,         // answers with an endless stream of 'X' and no end byte
        HangUpOnRequest, // closes its side of the line when a request arrives
        Garbage,         // answers noise without an end byte
    };

    SimBoard();
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    // Creates the pseudo-terminal, links it as COM<port> in portsFolder and starts
    // answering. False when the pseudo-terminal cannot be made.
    bool start(const std::string& portsFolder, unsigned port);
    void stop();
    // Closes the master side: the program sees the port vanish.
    void hangUp();
    std::string slavePath() const { return m_slavePath; }

    // Behaviour (set before or between requests). Once setFault returns, the board acts
    // on the new fault: what it was sending under the old one (a reply, a pass of an
    // endless stream) has been sent, and nothing more of it follows.
    void setFault(Fault f);
    void setReleaseText(const std::string& t);
    void setSerialNumber(const std::string& s);
    void setCounter(uint32_t c);
    // Only requests with this module address are answered (-1: every request).
    void setOwnAddress(int address) { m_ownAddress = address; }
    // Requests that are a single byte without an end (the echo test's '3').
    void setControlBytes(const std::string& bytes);
    void setChunking(size_t size, int pauseMs)
    {
        m_chunkSize = size;
        m_chunkPauseMs = pauseMs;
    }
    // Answers requests whose text starts with code; later handlers win.
    void on(const std::string& code, Handler handler);
    // A board that speaks a byte protocol of its own (a bootstrap loader) takes every
    // byte that arrives here instead of the request parser; the faults apply to its
    // answers (silent, noise, an endless stream, a hang-up at the first byte).
    using ByteHandler = std::function<Reply(const std::vector<uint8_t>& arrived)>;
    void setByteHandler(ByteHandler handler);
    // Requests of a fixed layout whose data may hold zero bytes or CR LF: once the bytes
    // collected begin with code, length(bytes) gives the request's length, or 0 while it
    // cannot tell yet. The request's text is its bytes without a final zero byte.
    using LengthRule = std::function<size_t(const std::vector<uint8_t>& collected)>;
    void frameByLength(const std::string& code, LengthRule length);
    // Sends bytes unasked (polled records, noise).
    void send(const std::vector<uint8_t>& bytes);
    void send(const std::string& bytes);

    // What arrived: everything written to the line before the call. Asked from outside
    // the board's thread, the board first catches up with the line (catchUp), so a test
    // that looks right after the program wrote finds those bytes, and one that finds
    // nothing knows nothing was sent.
    std::vector<uint8_t> received() const;
    std::vector<SimRequest> requests() const;
    std::vector<std::string> requestTexts() const; // prefix + text
    void clearRecords();
    // Waits (up to timeoutMs) until at least n requests have arrived.
    bool waitForRequests(size_t n, int timeoutMs = 3000) const;
    // Waits (up to timeoutMs) until at least n bytes the board sent wait unread in the
    // program's side of the line, so a test knows they are there before it opens it.
    bool waitForUnread(size_t n, int timeoutMs = 3000) const;
    // Waits (up to timeoutMs) until the board has taken every byte written to its line
    // before the call: a marker written behind them on the program's side has come
    // through (it is kept out of the records). False when the board no longer runs.
    bool catchUp(int timeoutMs = 3000) const;

    // Register store of set commands: register code ("E3", "D1") -> last value text.
    std::map<std::string, std::string> registers() const;
    std::string registerValue(const std::string& code) const;

    // Helpers for handlers.
    static std::vector<uint8_t> bytes(const std::string& s);
    static std::vector<uint8_t> nulReply(const std::string& s); // s and a zero byte

private:
    void run();
    void handleInput(const uint8_t* input, size_t count);
    std::vector<uint8_t> withoutMarkers(const uint8_t* data, size_t n);
    void catchUpFromOutside() const;
    void closeLine();
    void dispatch(SimRequest request);
    void dispatchBytes(const ByteHandler& handler, std::vector<uint8_t> arrived);
    void dropLine();
    void writeReply(const std::vector<uint8_t>& reply);
    void writeAll(const std::vector<uint8_t>& bytes);

    mutable std::mutex m_mutex;
    int m_master = -1;
    int m_slaveKeep = -1;
    std::string m_slavePath;
    std::string m_linkPath;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_passes{0}; // passes of the board's loop begun
    mutable std::mutex m_lineMutex;    // the program's side we keep open, against its closing
    mutable std::atomic<uint64_t> m_markersSent{0};
    std::atomic<uint64_t> m_markersSeen{0};
    std::vector<uint8_t> m_markerStart; // bytes that may begin a marker, on the board's thread
    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<int> m_ownAddress{-1};
    size_t m_chunkSize = 4;
    int m_chunkPauseMs = 30;
    std::string m_controlBytes;

    std::vector<uint8_t> m_pending;
    std::string m_pendingPrefix;
    bool m_pendingPrefixSeparate = false;
    std::vector<uint8_t> m_received;
    std::vector<SimRequest> m_requests;
    std::vector<std::pair<std::string, Handler>> m_handlers;
    ByteHandler m_byteHandler;
    std::atomic<bool> m_bytesArrived{false};
    std::vector<std::pair<std::string, LengthRule>> m_lengthRules;
    std::map<std::string, std::string> m_registers;
    std::map<std::string, int> m_repeatCount;
    std::string m_releaseText;
    std::string m_serialNumber;
    uint32_t m_counter = 0;
};

// A controller with a byte protocol of its own on the board: every byte the program sends
// reaches its take(), whose answer (when there is one) goes back. It must outlive the
// board's thread (stop the board first).
template <class Controller> void AttachByteController(SimBoard& board, Controller& controller)
{
    board.setByteHandler([&controller](const std::vector<uint8_t>& arrived) -> SimBoard::Reply {
        auto answer = controller.take(arrived);
        if (answer.empty()) return std::nullopt;
        return answer;
    });
}

// A temporary ports folder for the lifetime of the object; QUORVEL_PORTS points at it.
class TempPortsFolder {
public:
    TempPortsFolder();
    ~TempPortsFolder();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};
