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

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    // False (after the message) while a request runs.
    bool mayClose();

private:
    int m_running = 0;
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
