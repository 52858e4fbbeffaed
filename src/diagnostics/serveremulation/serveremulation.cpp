#include "serveremulation.h"

#include "clock.h"
#include "seriallink.h"
#include "serveridentifiers.h"

#include <algorithm>

int g_ServerRunning = 0;
int g_ServerStop = 0;

namespace {

// How long a pass with nothing to do sleeps on the line: until a request begins or the
// window has an event (Stop); nothing is due by the clock, a second bounds it all the
// same. A wait that does not see the window's events sleeps a slice.
constexpr int kIdleWaitMs = 1000;
constexpr int kIdleSliceMs = 5;

} // namespace

ServerEmulation::End ServerEmulation::run(const std::function<void()>& onRunning)
{
    if (g_ServerRunning) return End::Ignored;
    m_sink = printerSetUp().openSheetPrinter({false, kServerSheetFonts, "Tavo Sheet"});
    if (!m_sink) return End::NoPrinter;

    g_ServerRunning = 1;
    m_index = 0;
    m_reader.reset();
    m_pending.clear();
    m_taken = 0;
    if (onRunning) onRunning();

    End end = End::Stopped;
    while (!g_ServerStop)
        if (pass(end) == Pass::End) break;

    m_sink.reset();
    g_ServerRunning = 0;
    g_ServerStop = 0;
    return end;
}

ServerEmulation::Pass ServerEmulation::pass(End& end)
{
    PumpOneEvent();
    const ComHandle& port = g_ComHandle;
    SerialPort::QueueState state;
    if (!port || !port->queueState(state)) {
        ReportPortFailure(port, "Cannot retrieve COM-Porperties !", MsgIcon::Error);
        end = End::PortFailed;
        return Pass::End;
    }

    if (m_taken >= m_pending.size()) {
        m_pending.clear();
        m_taken = 0;
        if (state.inQueue == 0) {
            if (!m_reader.inFrame()) {
                WaitForPortOrEvent(port, PortWait::Readable, kIdleWaitMs, kIdleSliceMs);
                return Pass::Go;
            }
            // A request has begun: its next byte must come within the reply time-out.
            const int64_t idle = appClock().nowMs() - m_lastByteMs;
            if (idle > ReplyTimeoutMs()) {
                ShowMessage("Cannot Read data COM ", MsgIcon::Error);
                end = End::ReadFailed;
                return Pass::End;
            }
            WaitForPortOrEvent(port, PortWait::Readable, ReplyTimeoutMs() - idle + 1, kIdleSliceMs);
            return Pass::Go;
        }
        m_pending.resize(std::min<size_t>(state.inQueue, kReadChunk));
        const long n = port->read(m_pending.data(), m_pending.size());
        if (n < 0) {
            m_pending.clear();
            ReportPortFailure(port, "Cannot Read data COM ", MsgIcon::Error);
            end = End::ReadFailed;
            return Pass::End;
        }
        m_pending.resize(static_cast<size_t>(n));
        if (n > 0) m_lastByteMs = appClock().nowMs();
    }

    // One request a pass: the next one is looked at after the window had its turn.
    while (m_taken < m_pending.size()) {
        switch (m_reader.take(m_pending[m_taken++])) {
        case ServerFrameReader::Event::None:
            continue;
        case ServerFrameReader::Event::BadFrame:
            return answer({kServerNak}, end) ? Pass::Go : Pass::End;
        case ServerFrameReader::Event::Frame: {
            const std::string identifier = ServerIdentifier(m_index);
            // A sheet that did not print gets NAK; its identifier waits for the next request.
            if (!m_sink->print(ServerSheetPage{identifier, m_reader.payload()}))
                return answer({kServerNak}, end) ? Pass::Go : Pass::End;
            m_index = NextServerIdIndex(m_index);
            return answer(ServerAnswerFrame(identifier), end) ? Pass::Go : Pass::End;
        }
        }
    }
    return Pass::Go;
}

bool ServerEmulation::answer(const std::vector<uint8_t>& bytes, End& end)
{
    if (WritePlain(g_ComHandle, bytes.data(), static_cast<uint32_t>(bytes.size()))) return true;
    ReportPortFailure(g_ComHandle, "Cannot write to COM", MsgIcon::Exclamation);
    end = End::WriteFailed;
    return false;
}
