/*
 * Counts nested device requests. The outermost begin saves each device control's enabled state and
 * disables the control; the matching end restores it. A close asked for meanwhile is either
 * refused with a warning or, for polling dialogs, stored and carried out through a queued done().
 */
#include "tooldialog.h"

#include "uiseams.h"

#include <QCloseEvent>

ToolDialog::ToolDialog(QWidget* parent) : QDialog(parent) {}

void ToolDialog::beginRequest()
{
    // Only the step from 0 to 1 records states. A nested begin would otherwise save the
    // already-disabled buttons as disabled.
    if (m_running++ > 0) return;
    m_wasEnabled.clear();
    for (const auto& w : m_deviceControls) {
        m_wasEnabled.append(w && w->isEnabled());
        if (w) w->setEnabled(false);
    }
}

void ToolDialog::endRequest()
{
    // An end with no matching begin is ignored, so the count never goes below zero.
    if (m_running == 0 || --m_running > 0) return;
    for (int i = 0; i < m_deviceControls.size() && i < m_wasEnabled.size(); ++i)
        if (m_deviceControls[i]) m_deviceControls[i]->setEnabled(m_wasEnabled[i]);
    if (m_pendingClose >= 0) {
        const int result = m_pendingClose;
        m_pendingClose = -1;
        // Closed from the event loop, once the handler that ran the request has returned.
        QMetaObject::invokeMethod(
            this, [this, result] { done(result); }, Qt::QueuedConnection);
    }
}

bool ToolDialog::mayClose(int result)
{
    if (!requestRunning()) return true;
    if (m_closeWhenIdle) {
        m_pendingClose = result;
        return false;
    }
    ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
    return false;
}

void ToolDialog::done(int result)
{
    if (!mayClose(result)) return;
    QDialog::done(result);
}

void ToolDialog::closeEvent(QCloseEvent* e)
{
    if (!mayClose(QDialog::Rejected)) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
