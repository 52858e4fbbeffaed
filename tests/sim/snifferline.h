#pragma once
#include "serialport.h"
#include "simboard.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Two devices talking, watched through the sniffer's two ports. A host sends requests
// to a device (a SimBoard on a pseudo-terminal of its own) and reads its answers; every
// byte the host sends also arrives on tap A, linked as COM<portA>, and every byte the
// device sends on tap B, linked as COM<portB>, as the sniffer would see the two
// directions of the line. Each tap is a pseudo-terminal pair of its own.
class SnifferLine {
public:
    SnifferLine() = default;
    ~SnifferLine();
    SnifferLine(const SnifferLine&) = delete;
    SnifferLine& operator=(const SnifferLine&) = delete;

    // False when a pseudo-terminal or a link cannot be made.
    bool start(const std::string& portsFolder, unsigned portA, unsigned portB);
    void stop();

    SimBoard& device() { return m_device; }
    SimBoard& tapA() { return m_tapA; }
    SimBoard& tapB() { return m_tapB; }

    // One exchange: the host writes request; the device's answer is read until its zero
    // byte or line feed, or quietMs without a byte. Both directions reach their taps as
    // they pass, the answer in the chunks it arrives in. The answer's bytes.
    std::vector<uint8_t> exchange(const std::vector<uint8_t>& request, int quietMs = 300);
    // Exchanges the requests in turn every periodMs on a thread of its own until stop().
    void talk(std::vector<std::vector<uint8_t>> requests, int periodMs);

    // What went each way so far.
    std::vector<uint8_t> hostSent() const;
    std::vector<uint8_t> deviceSent() const;

private:
    SimBoard m_device;
    SimBoard m_tapA;
    SimBoard m_tapB;
    std::shared_ptr<SerialPort> m_host;
    std::thread m_talker;
    std::atomic<bool> m_talking{false};
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_hostSent;
    std::vector<uint8_t> m_deviceSent;
};
