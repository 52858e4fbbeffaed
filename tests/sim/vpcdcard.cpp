/*
 * Plays a smart card to a vpcd reader over loopback TCP on a background thread. insert ends any
 * earlier connection; run then retries connectOnce every 20 ms until the reader accepts, reads
 * length-prefixed messages with readAll and answers them with send. remove clears m_running and
 * joins, and every blocking step polls in 50 ms slices, so the join returns promptly.
 */
#include "vpcdcard.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads exactly n bytes, polling 50 ms at a time so a cleared running flag ends the wait; false on
// end of stream, a read error or a stop before n bytes.
bool readAll(int fd, uint8_t* data, size_t n, const std::atomic<bool>& running)
{
    size_t got = 0;
    while (got < n && running) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        const ssize_t r = ::read(fd, data + got, n - got);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return got == n;
}

// Prefixes the message with its length as two big-endian bytes (300 bytes gives 0x01 0x2C); a
// short write counts as failure.
bool send(int fd, const std::vector<uint8_t>& message)
{
    std::vector<uint8_t> frame{static_cast<uint8_t>(message.size() >> 8),
                               static_cast<uint8_t>(message.size())};
    frame.insert(frame.end(), message.begin(), message.end());
    return ::write(fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
}

// One try to reach the reader, given up after 50 ms: while the reader still holds the
// last card's connection its backlog is full, and a plain connect would hang on it.
int connectOnce(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        rc = poll(&p, 1, 50) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0
                 ? 0
                 : -1;
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    // Restores the original flags so readAll and send work on a blocking socket.
    fcntl(fd, F_SETFL, flags);
    return fd;
}

} // namespace

void VpcdCard::insert(uint16_t port)
{
    remove();
    m_running = true;
    m_thread = std::thread([this, port] { run(port); });
}

void VpcdCard::remove()
{
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    m_connected = false;
}

void VpcdCard::run(uint16_t port)
{
    int fd = -1;
    while (m_running && fd < 0) {
        fd = connectOnce(port);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached only when remove came before any connection.
    if (fd < 0) return;
    m_connected = true;
    while (m_running) {
        uint8_t header[2];
        if (!readAll(fd, header, 2, m_running)) break;
        std::vector<uint8_t> message(static_cast<size_t>(header[0] << 8 | header[1]));
        if (!readAll(fd, message.data(), message.size(), m_running)) break;
        // A single byte 0x04 gets the ATR; any other single byte gets no answer.
        if (message.size() == 1) {
            if (message[0] == 0x04 && !send(fd, m_atr)) break;
            continue; // power off, on, reset: nothing to answer
        }
        // Every longer message is answered with the two bytes 6D 00.
        if (!send(fd, {0x6D, 0x00})) break;
    }
    ::close(fd);
    m_connected = false;
}
