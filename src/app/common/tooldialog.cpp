/*
 * Counts outstanding device requests and disables the registered device controls while any runs.
 * When the count returns to zero, each control gets back the state it had before. Both done() and
 * the close box are refused with a message meanwhile.
 */
#include "tooldialog.h"

#include "uiseams.h"

#include <QCloseEvent>

ToolDialog::ToolDialog(QWidget* parent) : QDialog(parent) {}

void ToolDialog::beginRequest()
{
    // Only the outermost begin records and disables; nested begins just count.
    if (m_running++ > 0) return;
    m_wasEnabled.clear();
    for (const auto& w : m_deviceControls) {
        m_wasEnabled.append(w && w->isEnabled());
        if (w) w->setEnabled(false);
    }
}

void ToolDialog::endRequest()
{
    // An end with no open request is ignored, so the count never goes below zero.
    if (m_running == 0 || --m_running > 0) return;
    for (int i = 0; i < m_deviceControls.size() && i < m_wasEnabled.size(); ++i)
        if (m_deviceControls[i]) m_deviceControls[i]->setEnabled(m_wasEnabled[i]);
}

bool ToolDialog::mayClose()
{
    if (!requestRunning()) return true;
    ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
    return false;
}

void ToolDialog::done(int result)
{
    if (!mayClose()) return;
    QDialog::done(result);
}

void ToolDialog::closeEvent(QCloseEvent* e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
