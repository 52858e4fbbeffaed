#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A virtual smart card for the virtual reader driver of vsmartcard (vpcd): a TCP client
// of the reader's port on 127.0.0.1. The reader asks with a 2-byte big-endian length and
// a message: one byte 0x04 for the ATR, 0x00/0x01/0x02 for power off, on and reset, more
// bytes for a command APDU (answered "6D 00", instruction not supported). While
// connected the card sits in the reader; disconnecting takes it out.
class VpcdCard {
public:
    explicit VpcdCard(std::vector<uint8_t> atr) : m_atr(std::move(atr)) {}
    ~VpcdCard() { remove(); }
    VpcdCard(const VpcdCard&) = delete;
    VpcdCard& operator=(const VpcdCard&) = delete;

    // Puts the card into the reader on `port` (connects in the background, trying again
    // until the reader listens).
    void insert(uint16_t port);
    // Takes it out again.
    void remove();
    bool connected() const { return m_connected; }

private:
    void run(uint16_t port);
    std::vector<uint8_t> m_atr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_socket{-1};
};
