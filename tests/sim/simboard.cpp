/*
 * Simulates a serial board on a pseudo-terminal. start opens the master side, keeps a raw slave
 * descriptor open, can link the slave as COM<port> in a ports folder, and runs a thread that polls
 * the master and feeds what arrives to handleInput. The bytes go to a byte handler if one is set.
 * Otherwise they are cut into SimRequests, ended by NUL, CR LF, a single control byte or a length
 * rule. Each request is recorded, then dispatched to the newest handler whose code starts its
 * text. Faults set by tests change or suppress replies, and readers on other threads first push a
 * marker through the line.
 */
#include "simboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Registers the default handlers; later on() calls for overlapping codes win, because dispatch
// searches from the newest.
SimBoard::SimBoard()
{
    m_releaseText = "04.10 - 12.03.2019 Inputmodul Simulated";
    m_serialNumber = "123456";
    m_counter = 4711;
    // Set commands: a register code and its value, stored, no answer.
    on("E", [this](const SimRequest& r) -> Reply {
        // E.g. "E5123" stores "123" under "E5"; a text shorter than two characters is ignored.
        if (r.text.size() >= 2) m_registers[r.text.substr(0, 2)] = r.text.substr(2);
        return std::nullopt;
    });
    on("D", [this](const SimRequest& r) -> Reply {
        if (r.text.size() >= 2) m_registers[r.text.substr(0, 2)] = r.text.substr(2);
        return std::nullopt;
    });
    on("FF", [this](const SimRequest&) -> Reply { return nulReply("FF" + m_releaseText); });
    on("F9", [this](const SimRequest&) -> Reply { return nulReply("F9" + m_serialNumber); });
    // The counter goes out as four raw bytes, lowest first, then NUL; e.g. 0x01020304 gives 04 03
    // 02 01 00.
    on("FA", [this](const SimRequest&) -> Reply {
        std::vector<uint8_t> r{'F', 'A'};
        for (int i = 0; i < 4; ++i)
            r.push_back(static_cast<uint8_t>(m_counter >> (8 * i)));
        r.push_back(0);
        return r;
    });
    on("35", [](const SimRequest&) -> Reply { return std::nullopt; });
}

SimBoard::~SimBoard()
{
    stop();
}

std::vector<uint8_t> SimBoard::bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

std::vector<uint8_t> SimBoard::nulReply(const std::string& s)
{
    auto b = bytes(s);
    b.push_back(0);
    return b;
}

// Returns false at the first failed step; descriptors already opened stay set until closeLine
// closes them.
bool SimBoard::start(const std::string& portsFolder, unsigned port)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) return false;
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) return false;
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0) return false;
    m_slavePath = name;
    // Hold the slave open so the master never sees a hang-up between the program's opens;
    // raw, so nothing is echoed before the program sets the line up. The catch-up marker
    // goes out through it, never blocking.
    m_slaveKeep = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slaveKeep >= 0) {
        termios tio{};
        if (tcgetattr(m_slaveKeep, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_slaveKeep, TCSANOW, &tio);
        }
    }
    // Non-blocking so run's reads and writeAll's writes never stall; writeAll retries on EAGAIN.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (!portsFolder.empty()) {
        fs::create_directories(portsFolder);
        // E.g. folder "/tmp/p" and port 3 give the link "/tmp/p/COM3" to the slave's path; an old
        // link of that name is replaced.
        m_linkPath = portsFolder + "/COM" + std::to_string(port);
        std::error_code ec;
        fs::remove(m_linkPath, ec);
        fs::create_symlink(m_slavePath, m_linkPath, ec);
        if (ec) return false;
    }
    {
        // Plugged in anew: what came before is no part of the next request.
        std::lock_guard lock(m_mutex);
        m_pending.clear();
        m_pendingPrefix.clear();
        m_pendingPrefixSeparate = false;
    }
    // Reset so an Endless fault waits for fresh input before sending noise.
    m_running = true;
    m_bytesArrived = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// Joins the thread before closing the descriptors, so run never polls a closed one.
void SimBoard::stop()
{
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    if (!m_linkPath.empty()) {
        std::error_code ec;
        fs::remove(m_linkPath, ec);
        m_linkPath.clear();
    }
    closeLine();
}

// Unlike stop, keeps the link file in place.
void SimBoard::hangUp()
{
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    // Both our descriptors go: the program's side then reports a hang-up.
    closeLine();
}

// Under m_lineMutex so catchUp never writes to a descriptor that is being closed; setting both to
// -1 makes a second call do nothing.
void SimBoard::closeLine()
{
    std::lock_guard lock(m_lineMutex);
    if (m_slaveKeep >= 0) ::close(m_slaveKeep);
    if (m_master >= 0) ::close(m_master);
    m_master = m_slaveKeep = -1;
}

void SimBoard::setFault(Fault f)
{
    m_fault = f;
    // A handler on the board's own thread changes the fault for the next request anyway.
    if (!m_running || std::this_thread::get_id() == m_thread.get_id()) return;
    // The pass under way may still act on the old fault; the next one begins after it.
    const uint64_t pass = m_passes;
    // Waits until run begins a new pass, so that once this returns no later request is handled
    // under the old fault; the deadline bounds the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_running && m_passes == pass && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SimBoard::setReleaseText(const std::string& t)
{
    std::lock_guard lock(m_mutex);
    m_releaseText = t;
}
void SimBoard::setSerialNumber(const std::string& s)
{
    std::lock_guard lock(m_mutex);
    m_serialNumber = s;
}
void SimBoard::setCounter(uint32_t c)
{
    std::lock_guard lock(m_mutex);
    m_counter = c;
}
// Bytes that, arriving when no request is in progress, each form a one-byte request; NUL never
// does.
void SimBoard::setControlBytes(const std::string& b)
{
    std::lock_guard lock(m_mutex);
    m_controlBytes = b;
}

// Kept in registration order; dispatch picks the newest handler with a matching code prefix.
void SimBoard::on(const std::string& code, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers.emplace_back(code, std::move(handler));
}

// Once set, all input goes to it and none is parsed into requests.
void SimBoard::setByteHandler(ByteHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_byteHandler = std::move(handler);
}

// The rule gets the bytes collected so far and returns the full length, counting a trailing zero,
// or 0 while it cannot yet tell.
void SimBoard::frameByLength(const std::string& code, LengthRule length)
{
    std::lock_guard lock(m_mutex);
    m_lengthRules.emplace_back(code, std::move(length));
}

void SimBoard::send(const std::vector<uint8_t>& b)
{
    writeAll(b);
}
void SimBoard::send(const std::string& s)
{
    writeAll(bytes(s));
}

// Catches up first, so the copy holds everything the program wrote before this call.
std::vector<uint8_t> SimBoard::received() const
{
    catchUpFromOutside();
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<SimRequest> SimBoard::requests() const
{
    catchUpFromOutside();
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> SimBoard::requestTexts() const
{
    catchUpFromOutside();
    std::lock_guard lock(m_mutex);
    std::vector<std::string> t;
    for (const auto& r : m_requests)
        t.push_back(r.prefix + r.text);
    return t;
}

void SimBoard::clearRecords()
{
    catchUpFromOutside();
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_requests.clear();
}

// Does not catch up; it only counts requests already taken.
bool SimBoard::waitForRequests(size_t n, int timeoutMs) const
{
    for (int waited = 0; waited <= timeoutMs; waited += 5) {
        {
            std::lock_guard lock(m_mutex);
            if (m_requests.size() >= n) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Counts bytes queued on the slave side, which the board wrote and the program has not yet read.
bool SimBoard::waitForUnread(size_t n, int timeoutMs) const
{
    for (int waited = 0; waited <= timeoutMs; waited += 5) {
        int queued = 0;
        if (m_slaveKeep >= 0 && ioctl(m_slaveKeep, FIONREAD, &queued) == 0 &&
            static_cast<size_t>(queued) >= n)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

namespace {

// Printable, so no line setting of the program's side alters it; no protocol sends it.
const std::string kCatchUpMarker = "{simboard-catch-up}";

} // namespace

bool SimBoard::catchUp(int timeoutMs) const
{
    uint64_t target = 0;
    {
        std::lock_guard lock(m_lineMutex);
        if (!m_running || m_slaveKeep < 0) return false;
        // Each call numbers its marker, and withoutMarkers counts markers as they pass through. A
        // caller waits until the count reaches its own number, which also covers markers sent
        // earlier by other callers.
        target = ++m_markersSent;
        // Behind everything the program wrote: the line keeps the order, so the board has
        // taken all of that once the marker has come through.
        size_t done = 0;
        for (int tries = 0; done < kCatchUpMarker.size(); ++tries) {
            const ssize_t w =
                ::write(m_slaveKeep, kCatchUpMarker.data() + done, kCatchUpMarker.size() - done);
            if (w > 0)
                done += static_cast<size_t>(w);
            else if ((w < 0 && errno != EAGAIN && errno != EINTR) || tries >= timeoutMs)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Checking m_running ends the wait early when the line is dropped meanwhile.
    for (int waited = 0; waited <= timeoutMs && m_running; ++waited) {
        if (m_markersSeen >= target) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_markersSeen >= target;
}

// Called by the query methods before they lock; on the board thread catchUp would wait for a
// marker only that same thread reads.
void SimBoard::catchUpFromOutside() const
{
    // A handler on the board's own thread sees what has been taken so far.
    if (std::this_thread::get_id() == m_thread.get_id()) return;
    catchUp();
}

// Puts bytes held back from the previous read in front, then strips catch-up markers and counts
// each one in m_markersSeen.
std::vector<uint8_t> SimBoard::withoutMarkers(const uint8_t* data, size_t n)
{
    std::vector<uint8_t> in;
    in.swap(m_markerStart);
    in.insert(in.end(), data, data + n);
    // With no marker outstanding the input passes unchanged, held-back bytes included.
    if (m_markersSeen >= m_markersSent) return in;
    std::vector<uint8_t> out;
    auto from = in.begin();
    for (;;) {
        const auto hit = std::search(from, in.end(), kCatchUpMarker.begin(), kCatchUpMarker.end());
        if (hit == in.end()) break;
        out.insert(out.end(), from, hit);
        from = hit + static_cast<long>(kCatchUpMarker.size());
        ++m_markersSeen;
    }
    // A marker split between two reads: its first bytes wait for the rest.
    size_t keep = 0;
    if (m_markersSeen < m_markersSent) {
        const size_t left = static_cast<size_t>(in.end() - from);
        // The longest tail that matches a marker's beginning is kept; e.g. a read ending in "{sim"
        // keeps those 4 bytes for the next read.
        for (size_t k = std::min(left, kCatchUpMarker.size() - 1); k > 0 && keep == 0; --k)
            if (std::equal(in.end() - static_cast<long>(k), in.end(), kCatchUpMarker.begin())) keep = k;
    }
    out.insert(out.end(), from, in.end() - static_cast<long>(keep));
    m_markerStart.assign(in.end() - static_cast<long>(keep), in.end());
    return out;
}

std::map<std::string, std::string> SimBoard::registers() const
{
    catchUpFromOutside();
    std::lock_guard lock(m_mutex);
    return m_registers;
}

std::string SimBoard::registerValue(const std::string& code) const
{
    catchUpFromOutside();
    std::lock_guard lock(m_mutex);
    auto it = m_registers.find(code);
    return it == m_registers.end() ? std::string() : it->second;
}

// Each pass bumps m_passes, which setFault watches. poll waits 10 ms so m_running is checked
// often, and 2 ms under Endless so noise flows faster.
void SimBoard::run()
{
    uint8_t buf[512];
    while (m_running) {
        ++m_passes;
        // Endless writes 64 'X' bytes per pass, only once the program has sent something.
        if (m_fault == Fault::Endless && (m_bytesArrived || !m_requests.empty())) {
            std::vector<uint8_t> noise(64, 'X');
            ssize_t w = ::write(m_master, noise.data(), noise.size());
            (void)w;
        }
        pollfd p{m_master, POLLIN, 0};
        int r = poll(&p, 1, m_fault == Fault::Endless ? 2 : 10);
        if (r <= 0 || !(p.revents & POLLIN)) continue;
        ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) handleInput(buf, static_cast<size_t>(n));
    }
}

void SimBoard::handleInput(const uint8_t* input, size_t count)
{
    // Markers are removed before recording, so they never show in received() or in any request.
    const std::vector<uint8_t> arrived = withoutMarkers(input, count);
    // A read holding only marker bytes ends here.
    if (arrived.empty()) return;
    const uint8_t* data = arrived.data();
    const size_t n = arrived.size();
    std::vector<SimRequest> ready;
    ByteHandler byteHandler;
    {
        std::lock_guard lock(m_mutex);
        m_received.insert(m_received.end(), data, data + n);
        byteHandler = m_byteHandler;
    }
    if (byteHandler) {
        m_bytesArrived = true;
        // In byte mode the bytes skip request parsing and are never recorded as requests.
        dispatchBytes(byteHandler, std::vector<uint8_t>(data, data + n));
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t b = data[i];
            // A control byte counts only between requests; inside one it is ordinary data. It
            // takes over any pending address prefix.
            if (m_pending.empty() && m_controlBytes.find(static_cast<char>(b)) != std::string::npos &&
                b != 0) {
                SimRequest req;
                req.prefix = m_pendingPrefix;
                req.text = std::string(1, static_cast<char>(b));
                req.kind = SimRequest::Kind::Byte;
                m_pendingPrefix.clear();
                ready.push_back(req);
                continue;
            }
            m_pending.push_back(b);
            // An address such as "AC7" or "AD0" becomes the prefix of the next request rather than
            // a request; prefixSeparate is true when it was the last byte of this read.
            if (m_pending.size() == 3 && m_pending[0] == 'A' &&
                (m_pending[1] == 'C' || m_pending[1] == 'D') && m_pending[2] >= '0' && m_pending[2] <= '9') {
                m_pendingPrefix.assign(m_pending.begin(), m_pending.end());
                m_pendingPrefixSeparate = (i + 1 == n);
                m_pending.clear();
                continue;
            }
            SimRequest req;
            bool complete = false;
            bool byLength = false;
            // Only the first rule whose code starts the pending bytes applies, and once one
            // matches, NUL and CR LF no longer end the request.
            for (const auto& [code, rule] : m_lengthRules) {
                if (m_pending.size() < code.size() ||
                    !std::equal(code.begin(), code.end(), m_pending.begin()))
                    continue;
                byLength = true;
                const size_t length = rule(m_pending);
                if (length != 0 && m_pending.size() >= length) {
                    const bool zeroEnd = m_pending.back() == 0;
                    // A trailing zero is dropped from the text, as for NUL-ended requests.
                    req.text.assign(m_pending.begin(), m_pending.end() - (zeroEnd ? 1 : 0));
                    req.kind = SimRequest::Kind::Nul;
                    complete = true;
                }
                break;
            }
            if (byLength) {
                // Its zero bytes and line ends are data.
            } else if (b == 0) {
                req.text.assign(m_pending.begin(), m_pending.end() - 1);
                req.kind = SimRequest::Kind::Nul;
                complete = true;
            } else if (b == '\n' && m_pending.size() >= 2 && m_pending[m_pending.size() - 2] == '\r') {
                req.text.assign(m_pending.begin(), m_pending.end() - 2);
                req.kind = SimRequest::Kind::CrLf;
                complete = true;
            }
            if (complete) {
                req.prefix = m_pendingPrefix;
                req.prefixSeparate = m_pendingPrefixSeparate;
                m_pendingPrefix.clear();
                m_pending.clear();
                ready.push_back(req);
            } else if (m_pending.size() > 4096) {
                m_pending.clear();
            }
        }
        // Recorded before dispatch, so waitForRequests sees a request before its handler runs.
        for (const auto& r : ready)
            m_requests.push_back(r);
    }
    // Dispatched outside m_mutex, so handlers can call setters that lock it.
    for (auto& r : ready)
        dispatch(std::move(r));
}

void SimBoard::dispatch(SimRequest request)
{
    const int own = m_ownAddress;
    // When an own address is set, requests whose address() differs are recorded but not handled.
    if (own >= 0 && request.address() != own) return;
    const Fault fault = m_fault;
    if (fault == Fault::HangUpOnRequest) {
        dropLine();
        return;
    }
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it)
            if (request.text.compare(0, it->first.size(), it->first) == 0) {
                handler = it->second;
                break;
            }
    }
    // The handler runs even when the fault then discards its reply, so its side effects still
    // happen.
    Reply reply = handler ? handler(request) : std::nullopt;
    switch (fault) {
    case Fault::Silent:
    case Fault::Endless:
        return;
    case Fault::Refuse:
        writeAll(bytes("AE\n"));
        return;
    case Fault::Garbage:
        writeAll(bytes("\x7f#q@~%Zk!j"));
        return;
    case Fault::RepeatOnce:
        if (request.text == "FF") {
            bool again = false;
            {
                std::lock_guard lock(m_mutex);
                // Every other "FF", starting with the first, gets "AF" and NUL in place of its
                // reply.
                again = (m_repeatCount["FF"]++ % 2 == 0);
            }
            if (again) {
                writeAll(std::vector<uint8_t>{'A', 'F', 0});
                return;
            }
        }
        break;
    default:
        break;
    }
    if (reply) writeReply(*reply);
}

// Same fault handling as dispatch apart from RepeatOnce; an empty reply writes nothing.
void SimBoard::dispatchBytes(const ByteHandler& handler, std::vector<uint8_t> arrived)
{
    // The fault in force when the bytes arrived; the handler may change it for the next.
    const Fault fault = m_fault;
    if (fault == Fault::HangUpOnRequest) {
        dropLine();
        return;
    }
    const Reply reply = handler(arrived);
    switch (fault) {
    case Fault::Silent:
    case Fault::Endless:
        return;
    case Fault::Refuse:
        writeAll(bytes("AE\n"));
        return;
    case Fault::Garbage:
        writeAll(bytes("\x7f#q@~%Zk!j"));
        return;
    default:
        break;
    }
    if (reply && !reply->empty()) writeReply(*reply);
}

void SimBoard::dropLine()
{
    // From the board's own thread: both sides go, the program sees its port vanish.
    m_running = false;
    // The thread is not joined here, since this runs on it; run's loop ends at its next check of
    // m_running.
    closeLine();
}

void SimBoard::writeReply(const std::vector<uint8_t>& reply)
{
    const Fault fault = m_fault;
    if (fault == Fault::Truncated) {
        // The first half, rounded down: a 7-byte reply sends 3 bytes.
        writeAll(std::vector<uint8_t>(reply.begin(), reply.begin() + static_cast<long>(reply.size() / 2)));
        return;
    }
    if (fault == Fault::Chunked) {
        // Pieces of m_chunkSize bytes, with m_chunkPauseMs between them.
        for (size_t i = 0; i < reply.size(); i += m_chunkSize) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_chunkPauseMs));
            size_t end = std::min(reply.size(), i + m_chunkSize);
            writeAll(std::vector<uint8_t>(reply.begin() + static_cast<long>(i),
                                          reply.begin() + static_cast<long>(end)));
        }
        return;
    }
    writeAll(reply);
}

void SimBoard::writeAll(const std::vector<uint8_t>& b)
{
    size_t done = 0;
    // Stops after 2000 attempts at least 1 ms apart, on a hard write error, or once the line is
    // closed; bytes not written are dropped.
    for (int tries = 0; done < b.size() && m_master >= 0 && tries < 2000; ++tries) {
        ssize_t w = ::write(m_master, b.data() + done, b.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
        } else {
            if (w < 0 && errno != EAGAIN && errno != EINTR) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Creates a fresh temporary folder and points the ports environment variable at it, remembering
// any earlier value for the destructor.
TempPortsFolder::TempPortsFolder()
{
    if (const char* prev = std::getenv("QUORVEL_PORTS")) {
        m_previous = prev;
        m_hadPrevious = true;
    }
    std::string pattern = (fs::temp_directory_path() / "quorvel-ports-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (mkdtemp(buf.data())) m_path = buf.data();
    setenv("QUORVEL_PORTS", m_path.c_str(), 1);
}

// Removes the folder with everything in it, then restores the earlier variable or unsets it.
TempPortsFolder::~TempPortsFolder()
{
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
    if (m_hadPrevious)
        setenv("QUORVEL_PORTS", m_previous.c_str(), 1);
    else
        unsetenv("QUORVEL_PORTS");
}
