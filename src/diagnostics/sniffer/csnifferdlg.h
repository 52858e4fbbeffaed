#pragma once
#include "sniffersave.h"

#include <QDialog>
#include <QTextCharFormat>
#include <QTimer>
#include <vector>

class QLabel;
class QPlainTextEdit;

// "RS232 Sniffer": what arrives on port A (red) and port B (blue), 20 bytes to a line,
// in hexadecimal and as characters. Its start starts the two reader threads; they queue
// what they read and the window drains the queue on its timer. The panes show the newest
// kSnifferPaneLines lines, as their PaneText models hold them (Save writes those); the
// day's log has everything. Closing stops and waits for both threads before the window
// goes (the set-up then closes the ports).
class CSnifferDlg : public QDialog {
    Q_OBJECT
public:
    // The panes take what has come four times a second. Nobody reads faster, and each
    // refresh repaints both panes: fifty a second cost a quarter of a core on two busy
    // lines, far more than the bytes.
    static constexpr int kDrainMs = 250;

    // portA, portB: the numbers of the two lines, for messages.
    CSnifferDlg(int portA, int portB, QWidget* parent = nullptr);
    ~CSnifferDlg() override;

    // 1: the log shows each chunk in hexadecimal (the set-up's check box).
    void setLogMode(int mode) { m_logMode = mode; }
    // Empties both panes and starts the threads on g_ComHandle (A) and g_ComHandle2 (B).
    void OnInitDialog();
    // Shows what the threads have queued (the timer calls it).
    void drain();
    void OnClear();
    void OnSave();

    const PaneText& hexText() const { return m_hexText; }
    const PaneText& charText() const { return m_charText; }

    void done(int result) override;

private:
    void clearPanes();
    // Adds a drained batch (pieces of one port joined) at the end of a pane and drops
    // its oldest lines down to the lines its model holds.
    void showBatch(QPlainTextEdit* pane, const std::vector<SnifferPiece>& batch,
                   std::string SnifferPiece::*text, size_t lines);

    int m_portA;
    int m_portB;
    int m_logMode = 0;
    bool m_draining = false;
    bool m_lostShownA = false;
    bool m_lostShownB = false;
    PaneText m_hexText;
    PaneText m_charText;
    QTimer m_timer;
    QTextCharFormat m_formatA;
    QTextCharFormat m_formatB;
    QPlainTextEdit* m_hexPane = nullptr;
    QPlainTextEdit* m_charPane = nullptr;
    QLabel* m_logProblem = nullptr;
};
