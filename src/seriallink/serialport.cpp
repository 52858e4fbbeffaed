#include "serialport.h"

#include "clock.h"
#include "termios2.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

std::string PortsFolder()
{
    if (const char* env = std::getenv("QUORVEL_PORTS"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/quorvel/ports";
}

std::string PortDevicePath(unsigned port)
{
    std::string link = PortsFolder() + "/COM" + std::to_string(port);
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0) return link;
    if (port == 0) return std::string();
    return "/dev/ttyS" + std::to_string(port - 1);
}

namespace {

// Modem-line ioctls fail with ENOTTY or EINVAL on pseudo-terminals: no modem lines there.
bool noModemLines(int err)
{
    return err == ENOTTY || err == EINVAL;
}

class PosixSerialPort : public SerialPort {
public:
    explicit PosixSerialPort(int fd) : m_fd(fd) {}
    ~PosixSerialPort() override
    {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }

    bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) override
    {
        if (m_dead) return false;
        if (ApplyLineSettingsTermios2(m_fd, baud, dataBits, parity, stopBits) != 0) return false;
        m_baud = baud;
        // A character's time on the line: start bit, data bits, parity bit and one, one and
        // a half or two stop bits, in tenths of a bit.
        static constexpr int64_t kStopTenths[] = {10, 15, 20};
        const int64_t tenths =
            10 * (1 + dataBits + (parity != 0 ? 1 : 0)) + kStopTenths[std::min<uint8_t>(stopBits, 2)];
        m_byteUs = baud > 0 ? (tenths * 100'000 + baud - 1) / baud : 0;
        return true;
    }

    bool queueState(QueueState& state) override
    {
        if (m_dead) return false;
        int in = 0, out = 0;
        if (ioctl(m_fd, FIONREAD, &in) != 0) return fail();
        if (ioctl(m_fd, TIOCOUTQ, &out) != 0) return fail();
        state.inQueue = static_cast<uint32_t>(in);
        state.outQueue = static_cast<uint32_t>(out);
        state.outputHeld = false; // no hardware output flow control on our lines
        return true;
    }

    long read(uint8_t* data, size_t max) override
    {
        if (m_dead) return -1;
        if (max == 0) return 0;
        ssize_t n = ::read(m_fd, data, max);
        if (n > 0) return n;
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
        if (n == 0) return 0;
        m_dead = true;
        return -1;
    }

    long write(const uint8_t* data, size_t length) override
    {
        if (m_dead) return -1;
        if (length == 0) return 0;
        ssize_t n = ::write(m_fd, data, length);
        if (n > 0) m_sentByUs = std::max(m_sentByUs, appClock().nowMs() * 1000) + n * m_byteUs;
        if (n >= 0) return n;
        if (errno == EAGAIN || errno == EINTR) return 0;
        m_dead = true;
        return -1;
    }

    // Our writes return once the bytes are queued, not once they are on the wire; what is
    // still queued belongs to a request its caller has finished sending. It gets its time
    // on the line first, so that a purge before the next request never cuts one short
    // (on a pseudo-terminal, flushing the output would drop what the other end has not
    // read yet). Only output that does not leave in that time is thrown away.
    bool purge() override
    {
        if (m_dead) return false;
        const int queued = drainQueuedOutput();
        if (tcflush(m_fd, queued > 0 ? TCIOFLUSH : TCIFLUSH) == 0) return true;
        return fail();
    }

    // The queue empties as the bytes go to the transmitter, not as they leave it: a UART's
    // FIFO or a USB adapter's buffer may still hold a whole frame, and a pseudo-terminal
    // always reads empty. So written bytes count as on their way until they have had
    // their time on the line at its rate as well.
    bool outputPending(bool& pending) override
    {
        if (m_dead) return false;
        int out = 0;
        if (ioctl(m_fd, TIOCOUTQ, &out) != 0) return fail();
        pending = out > 0 || appClock().nowMs() * 1000 < m_sentByUs;
        return true;
    }

    int64_t outputLineTimeMs() override
    {
        if (m_dead) return 0;
        int out = 0;
        if (ioctl(m_fd, TIOCOUTQ, &out) != 0) out = 0;
        const int64_t leftUs = std::max(m_sentByUs - appClock().nowMs() * 1000, int64_t{out} * m_byteUs);
        return (std::max<int64_t>(leftUs, 0) + 999) / 1000;
    }

    bool discardInput() override
    {
        if (m_dead) return false;
        if (tcflush(m_fd, TCIFLUSH) == 0) return true;
        return fail();
    }

    bool cts(bool& present) override
    {
        if (m_dead) return false;
        int lines = 0;
        if (ioctl(m_fd, TIOCMGET, &lines) != 0) {
            if (noModemLines(errno)) {
                present = true;
                return true;
            }
            return false;
        }
        present = (lines & TIOCM_CTS) != 0;
        return true;
    }

    bool setBreak(bool on) override
    {
        if (m_dead) return false;
        if (ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) != 0) return noModemLines(errno) ? true : fail();
        return true;
    }

    void waitReadable(int ms) override { waitFor(POLLIN, ms); }
    void waitWritable(int ms) override { waitFor(POLLOUT, ms); }
    int descriptor() const override { return m_fd; }
    bool vanished() const override { return m_dead; }

    void raiseModemLines()
    {
        int lines = TIOCM_DTR | TIOCM_RTS;
        ioctl(m_fd, TIOCMBIS, &lines); // pseudo-terminals have none; nothing to do then
    }

private:
    bool fail()
    {
        if (errno == EIO || errno == ENXIO || errno == ENODEV || errno == EBADF) m_dead = true;
        return false;
    }

    // Waits until the output queue is empty or its bytes had their time on the line (with
    // room to spare, at most a second); returns what is still queued.
    int drainQueuedOutput()
    {
        int queued = 0;
        if (ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return 0;
        const uint32_t baud = m_baud ? m_baud : 9600;
        const int64_t lineMs = static_cast<int64_t>(queued) * 12 * 1000 / baud + 20;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<int64_t>(lineMs, 1000));
        while (queued > 0 && std::chrono::steady_clock::now() < deadline) {
            poll(nullptr, 0, 1);
            if (ioctl(m_fd, TIOCOUTQ, &queued) != 0) return 0;
        }
        return queued;
    }

    void waitFor(short events, int ms)
    {
        if (m_dead) return;
        pollfd p{m_fd, events, 0};
        int r = poll(&p, 1, ms < 0 ? 0 : ms);
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) m_dead = true;
    }

    int m_fd;
    bool m_dead = false;
    uint32_t m_baud = 0;
    int64_t m_byteUs = 0;   // one character's time on the line, in microseconds
    int64_t m_sentByUs = 0; // when the last byte written will have left the line (appClock)
};

} // namespace

std::shared_ptr<SerialPort> OpenPosixSerialPort(const std::string& path, OpenResult* result)
{
    auto setResult = [&](OpenResult r) {
        if (result) *result = r;
    };
    if (path.empty()) {
        setResult(OpenResult::Missing);
        return nullptr;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setResult(errno == EBUSY ? OpenResult::Busy : OpenResult::Missing);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
        ::close(fd);
        setResult(OpenResult::NotSerial);
        return nullptr;
    }
    // Root ignores TIOCEXCL, so an advisory lock keeps two programs off one line as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        setResult(OpenResult::Busy);
        return nullptr;
    }
    ioctl(fd, TIOCEXCL);
    struct termios tio {};
    if (tcgetattr(fd, &tio) != 0) {
        flock(fd, LOCK_UN);
        ::close(fd);
        setResult(OpenResult::GetStateFailed);
        return nullptr;
    }
    auto port = std::make_shared<PosixSerialPort>(fd);
    port->raiseModemLines();
    setResult(OpenResult::Ok);
    return port;
}
