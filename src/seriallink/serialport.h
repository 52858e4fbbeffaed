#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One open serial line. The termios implementation talks to a device; tests use a
// scripted fake. Every call fails at once once the line has vanished (hang-up).
class SerialPort {
public:
    virtual ~SerialPort() = default;

    struct QueueState {
        uint32_t inQueue = 0;  // bytes received and not yet read
        uint32_t outQueue = 0; // bytes written and not yet sent
        bool outputHeld = false;
    };

    // Line settings with the codes of LineSettings (parity 0 none, 1 odd, 2 even,
    // 3 mark, 4 space; stop bits 0 one, 1 one and a half, 2 two). False when the line
    // cannot take them.
    virtual bool configure(uint32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits) = 0;
    // False when the line's state cannot be read (vanished port).
    virtual bool queueState(QueueState& state) = 0;
    // Reads up to max bytes that have arrived; 0 when none, -1 on failure.
    virtual long read(uint8_t* data, size_t max) = 0;
    // Writes what the line takes now; the count written, -1 on failure.
    virtual long write(const uint8_t* data, size_t length) = 0;
    // Discards both queues.
    virtual bool purge() = 0;
    // Discards what has arrived and not been read.
    virtual bool discardInput() = 0;
    // CTS input; false when the modem status cannot be read.
    virtual bool cts(bool& present) = 0;
    virtual bool setBreak(bool on) = 0;
    // Blocks until input arrives, the line hangs up, or ms milliseconds pass.
    virtual void waitReadable(int ms) = 0;
    // Blocks until the line can take output, or ms milliseconds pass.
    virtual void waitWritable(int ms) = 0;
    // Whether bytes written are still on their way out. The output queue does not count
    // what the transmitter holds beyond it, so a line may know more. False when the
    // line's state cannot be read.
    virtual bool outputPending(bool& pending)
    {
        QueueState state;
        if (!queueState(state)) return false;
        pending = state.outQueue > 0;
        return true;
    }
    // How long what has been written and has not left yet still needs on the line at its
    // rate and format, in milliseconds; 0 when the line does not know its rate.
    virtual int64_t outputLineTimeMs() { return 0; }
    // Underlying descriptor, or -1.
    virtual int descriptor() const { return -1; }
    // Whether the line has vanished (hang-up, pulled adapter).
    virtual bool vanished() const { return false; }

    // A vanished line is told to the technician once; the requests that fail after it
    // stay quiet. True the first time only.
    bool claimVanishReport()
    {
        if (m_vanishReported) return false;
        m_vanishReported = true;
        return true;
    }

private:
    bool m_vanishReported = false;
};

using ComHandle = std::shared_ptr<SerialPort>;

// The device path of COM port n: the link "COMn" in the ports folder ($QUORVEL_PORTS,
// default ~/.config/quorvel/ports) when it exists, else /dev/ttyS(n-1).
std::string PortsFolder();
std::string PortDevicePath(unsigned port);

enum class OpenResult { Ok, Missing, Busy, NotSerial, GetStateFailed };

// Opens a device path as a serial line: exclusive, DTR and RTS raised. Does not set the
// line's speed and format (configure does) and keeps what arrived before. Tools open
// their ports through OpenComPort/OpenComPortLong (seriallink.h), which do both.
std::shared_ptr<SerialPort> OpenPosixSerialPort(const std::string& path, OpenResult* result);
