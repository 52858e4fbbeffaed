/*
 * Carries one host-to-device conversation over a SimBoard and mirrors each direction onto a tap
 * board, as a sniffer would see the line. exchange writes the request through the host port,
 * copies it to tap A and the host record, then reads the answer in chunks, copying each to tap B
 * and the device record as it arrives. talk repeats exchange on a thread, which stop joins before
 * it closes the host port and the boards. Both records share one mutex because the talker and test
 * readers touch them at once.
 */
#include "snifferline.h"

#include <chrono>

SnifferLine::~SnifferLine()
{
    stop();
}

bool SnifferLine::start(const std::string& portsFolder, unsigned portA, unsigned portB)
{
    // The device is reached below through its slave path, not through a link in the ports folder.
    if (!m_device.start(std::string(), 0)) return false;
    if (!m_tapA.start(portsFolder, portA) || !m_tapB.start(portsFolder, portB)) return false;
    OpenResult result = OpenResult::Missing;
    m_host = OpenPosixSerialPort(m_device.slavePath(), &result);
    return m_host && m_host->configure(9600, 8, 0, 0);
}

void SnifferLine::stop()
{
    // Clearing the flag first lets the talker leave its 10 ms waits and finish its current
    // exchange, so the join returns before m_host is reset under it.
    m_talking = false;
    if (m_talker.joinable()) m_talker.join();
    m_host.reset();
    m_device.stop();
    m_tapA.stop();
    m_tapB.stop();
}

std::vector<uint8_t> SnifferLine::exchange(const std::vector<uint8_t>& request, int quietMs)
{
    std::vector<uint8_t> answer;
    if (!m_host) return answer;
    size_t done = 0;
    // Writes may be partial or zero; a zero write waits up to 5 ms for room, and at most 1000
    // tries are made.
    for (int tries = 0; done < request.size() && tries < 1000; ++tries) {
        const long n = m_host->write(request.data() + done, request.size() - done);
        if (n < 0) return answer;
        done += static_cast<size_t>(n);
        if (n == 0) m_host->waitWritable(5);
    }
    m_tapA.send(request);
    {
        std::lock_guard lock(m_mutex);
        m_hostSent.insert(m_hostSent.end(), request.begin(), request.end());
    }
    // A device that never stops talking still ends the exchange.
    const auto start = std::chrono::steady_clock::now();
    auto lastByte = start;
    // The read ends after quietMs without a byte, or after 10 * quietMs in all: with 300, an
    // endless stream still stops after 3 s.
    while (std::chrono::steady_clock::now() - lastByte < std::chrono::milliseconds(quietMs) &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(10 * quietMs)) {
        m_host->waitReadable(5);
        uint8_t chunk[512];
        const long n = m_host->read(chunk, sizeof chunk);
        if (n < 0) break;
        if (n == 0) continue;
        lastByte = std::chrono::steady_clock::now();
        const std::vector<uint8_t> bytes(chunk, chunk + n);
        m_tapB.send(bytes);
        {
            std::lock_guard lock(m_mutex);
            m_deviceSent.insert(m_deviceSent.end(), bytes.begin(), bytes.end());
        }
        answer.insert(answer.end(), bytes.begin(), bytes.end());
        // Only the last byte of each chunk is checked, so an end byte in the middle of a chunk
        // does not end the read.
        if (answer.back() == 0 || answer.back() == '\n') break;
    }
    return answer;
}

void SnifferLine::talk(std::vector<std::vector<uint8_t>> requests, int periodMs)
{
    // An empty list, or a call while a talker already runs, does nothing.
    if (requests.empty() || m_talker.joinable()) return;
    m_talking = true;
    m_talker = std::thread([this, requests = std::move(requests), periodMs] {
        for (size_t i = 0; m_talking; ++i) {
            exchange(requests[i % requests.size()]);
            for (int waited = 0; m_talking && waited < periodMs; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

std::vector<uint8_t> SnifferLine::hostSent() const
{
    std::lock_guard lock(m_mutex);
    return m_hostSent;
}

std::vector<uint8_t> SnifferLine::deviceSent() const
{
    std::lock_guard lock(m_mutex);
    return m_deviceSent;
}
