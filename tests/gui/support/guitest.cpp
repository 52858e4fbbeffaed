/*
 * Builds and tears down the simulated serial line that GUI tests share, and provides two helpers
 * that wait on the event loop. SimulatedLine resets the shared port globals, starts the board in
 * its temporary ports folder and marks its port as present and current. Its destructor closes
 * g_ComHandle and resets again, so each test starts and ends with the same globals. ToolTestLine
 * writes COM.CFG before its line member is built, then replaces the tool hooks.
 */
#include "guitest.h"

#include "toolhooks.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

SimulatedLine::SimulatedLine(unsigned port) : m_port(port)
{
    // The reset comes first so that the port, presence flag and one-second reply time-out set
    // below survive it.
    ResetSharedState();
    board.start(m_folder.path(), port);
    // g_CurrentPort is a uint8_t, so the port number is narrowed.
    g_CurrentPort = static_cast<uint8_t>(port);
    g_PortPresent[port] = 1;
    g_ReplyTimeout = 1.0;
}

SimulatedLine::~SimulatedLine()
{
    CloseComPort(g_ComHandle);
    board.stop();
    ResetSharedState();
}

bool SimulatedLine::openMainPort()
{
    return OpenComPort(m_port, &g_ComHandle, g_LineSettings.baud, g_LineSettings.dataBits,
                       g_LineSettings.parity, g_LineSettings.stopBits);
}

namespace {

// This runs as line's initializer, so COM.CFG exists in the working folder before SimulatedLine is
// built; it returns 5 to match the file's COM=5 even when the write fails.
unsigned writeMainPortConfig()
{
    std::FILE* f = std::fopen("COM.CFG", "wb");
    if (f) {
        std::fputs("[COM-CFG]\r\nCOM=5\r\nPortTimeout=1.000000\r\n", f);
        std::fclose(f);
    } else {
        qWarning("cannot write COM.CFG");
    }
    return 5;
}

} // namespace

ToolTestLine::ToolTestLine(void (*install)()) : line(writeMainPortConfig())
{
    // The hooks are cleared before install so that only the tools it adds are present; the
    // destructor clears them again.
    toolHooks() = ToolHooks{};
    install();
}

ToolTestLine::~ToolTestLine()
{
    toolHooks() = ToolHooks{};
}

void WhenModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs]() {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // The timer is stopped before action runs, so an event loop that action enters cannot
            // fire it a second time.
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        // Each 5 ms wait processes events, so the code under test keeps running between checks of
        // pred.
        QTest::qWait(5);
    }
    return true;
}
