#pragma once
#include "framing.h"
#include "recordingprompt.h"
#include "seriallink.h"
#include "simboard.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// A simulated board linked as COM<port> in a temporary ports folder, selected as the
// current port, and (when asked) opened into g_ComHandle the way the main frame's port
// guard opens it.
class SimulatedLine {
public:
    explicit SimulatedLine(unsigned port = 5);
    ~SimulatedLine();
    SimBoard board;
    bool openMainPort(); // OpenComPort into g_ComHandle with g_LineSettings
    unsigned port() const { return m_port; }
    const std::string& folder() const { return m_folder.path(); }

private:
    TempPortsFolder m_folder;
    unsigned m_port;
};

// What a tool's dialog test on one simulated line sets up before each test: COM.CFG in
// the current folder naming COM5 with a one-second time-out, the line, recorded prompts,
// and only the tools `install` puts in the menu. A simulated device made on the line's
// board goes before this does.
class ToolTestLine {
public:
    explicit ToolTestLine(void (*install)());
    ~ToolTestLine();
    SimulatedLine line;
    RecordingPrompt prompt;
};

// Runs action on the next modal dialog that comes up (polls for it), so a test can
// drive a dialog that the code under test runs with exec().
void WhenModal(std::function<void(QWidget*)> action, int timeoutMs = 10000);
// Processes events until pred holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
