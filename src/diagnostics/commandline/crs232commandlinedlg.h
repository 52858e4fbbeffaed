#pragma once
#include "commandline.h"
#include "settings.h"
#include "tooldialog.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ReplyLineDelegate;

// The edit line (1 to 6) that holds the keyboard focus, 0 for none: Enter sends it.
extern int g_CmdLineFocus;

// "RS232 Command line": six edit lines with their SEND buttons, SEND FF and SEND 35, the
// eleven stored commands as buttons, the termination, and the list of what the board
// sends, read every 10 ms. Runs on g_ComHandle, which the main frame opened.
class CRS232CommandLineDlg : public ToolDialog, private ReplyListView {
    Q_OBJECT
public:
    static constexpr int kTimerId = 14;
    static constexpr int kTimerMs = 10;
    // The list is redrawn at most this often; the line is read at every tick. Each redraw
    // lays the list out, moves its scroll bar and, with a screen reader, announces the
    // change: a board that streams has it five times a second, as often as anyone reads
    // along. The answer to a request shows as soon as it comes.
    static constexpr int kListRefreshMs = 200;
    using Commands = std::array<std::string, kRS232CommandCount>;

    // The reply log goes into logFolder (empty: the working directory).
    explicit CRS232CommandLineDlg(const std::string& logFolder = std::string(), QWidget* parent = nullptr);
    ~CRS232CommandLineDlg() override;

    // Commands 1 to 6 are the edit lines, 7 to 17 the stored commands.
    void setCommands(const Commands& commands);
    const Commands& commands() const { return m_commands; }
    int termination() const { return m_termination; }
    void setTermination(int termination);

    // Fills the controls, shows the stored commands that are set, empties the list and
    // starts the reply timer.
    void OnInitDialog();
    CommandLine& engine() { return m_engine; }

public slots:
    // Clear (button 2) and Escape: the list is emptied, the dialog stays.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void sendCommand(size_t index);
    void sendFixed(const char* text);
    void OnTimer();
    void showReplies();
    void showSent();
    void removeFirst() override;
    void replaceLast(const std::string& text) override;
    void append(const std::string& text) override;

    CommandLine m_engine;
    ReplyListMirror m_mirror;
    Commands m_commands;
    int m_termination = TERMINATION_NUL;
    QTimer m_timer;
    QElapsedTimer m_sinceShown;
    bool m_repliesWaiting = false;
    // The edits of one redraw, made on the list at once: each removal and insertion has
    // the list laid out again and, with a screen reader, announced.
    int m_dropped = 0;
    QStringList m_arrived;
    std::array<QLineEdit*, 6> m_edits{};
    std::array<QPushButton*, 11> m_storedButtons{};
    QButtonGroup* m_terminationGroup = nullptr;
    QListWidget* m_list = nullptr;
    ReplyLineDelegate* m_lineDelegate = nullptr;
    QLabel* m_logProblem = nullptr;
};
