#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>

// Base of the tool dialogs that talk to a board. While a request is outstanding the
// dialog's device buttons are disabled and it refuses to close ("Wait until function is
// finished"), since the waits keep the window's events running.
class ToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit ToolDialog(QWidget* parent = nullptr);

    bool requestRunning() const { return m_running > 0; }

    // Marks the start and end of a device request; nested marks count.
    void beginRequest();
    void endRequest();

    // The buttons that talk to the device (disabled while a request runs).
    void addDeviceControl(QWidget* w) { m_deviceControls.append(w); }

    // Polling dialogs: a close asked for during a request is remembered and carried out
    // as soon as the request ends, instead of being refused.
    void setCloseWhenIdle(bool on) { m_closeWhenIdle = on; }
    // A close remembered while a request runs (a long run may end early for it).
    bool closePending() const { return m_pendingClose >= 0; }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    // False while a request runs: after the message, or with the close remembered.
    bool mayClose(int result);

private:
    int m_running = 0;
    bool m_closeWhenIdle = false;
    int m_pendingClose = -1;
    QList<QPointer<QWidget>> m_deviceControls;
    QList<bool> m_wasEnabled;
};

// Brackets one request of a ToolDialog.
class RequestScope {
public:
    explicit RequestScope(ToolDialog* d) : m_dialog(d) { m_dialog->beginRequest(); }
    ~RequestScope() { m_dialog->endRequest(); }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

private:
    ToolDialog* m_dialog;
};
