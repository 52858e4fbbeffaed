#pragma once
#include <QMainWindow>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class CQuorvelView;

// The program's one main window: menu, toolbar, status bar (message line and port) and
// the title with the selected port. Every tool starts from its menu. A guarded command
// opens the selected port into g_ComHandle, runs its tool and closes the port again.
// While a command runs, or g_Busy is set, every command is disabled and the window
// refuses to close.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The action of a menu command id (its objectName is "id<number>").
    QAction* action(int id) const;
    // Enables each command that can run now: not during another command or while g_Busy
    // is set, and only when its tool is there.
    void refreshCommands();
    // Title and port pane from g_ProgramName and g_CurrentPort.
    void updateTitle();
    bool commandRunning() const { return m_running; }
    QLabel* messagePane() const { return m_messagePane; }
    QLabel* portPane() const { return m_portPane; }
    CQuorvelView* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    QAction* addCommand(QMenu* menu, int id, const char* text, const char* prompt,
                        std::function<void()> handler, std::function<bool()> available = {});
    // Runs a command unless another one runs; marks it running meanwhile.
    void runCommand(const std::function<void()>& body);
    // The port guard around a tool; busy sets g_Busy while the port is open.
    void runGuarded(bool busy, const std::function<void()>& body);
    void buildMenus();
    void buildToolBar();

    // Commands.
    void onMotorCheck();
    void onAdcCheck();
    void onPortSetup();
    void onFirmwareParameter();
    void onPrintView();
    void onPrintPreview();

    struct Command {
        QAction* action = nullptr;
        std::function<bool()> available; // empty: always
    };
    std::map<int, Command> m_commands;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_portPane = nullptr;
    CQuorvelView* m_view = nullptr;
    bool m_running = false;
    bool m_showingTip = false;
};
