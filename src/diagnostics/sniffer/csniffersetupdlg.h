#pragma once
#include "sniffersetup.h"
#include "tooldialog.h"

class QCheckBox;
class QComboBox;

// "RS232 Sniffer setup": the two ports (from the probed list only), one line setting for
// both, the logging mode. Start saves the settings, opens both ports and runs the
// sniffer window; the set-up stays open for another run until "abort".
class CSnifferSetupDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit CSnifferSetupDlg(QWidget* parent = nullptr);

    // Probes COM1 to COM32 for the port lists and shows g_SnifferSettings.
    void OnInitDialog();
    // Start.
    void OnOK();
    SnifferSetupValues values() const;

    // How a run shows the sniffer window (tests replace it); by default modally.
    std::function<void(bool hexMode)> runWindow;

private:
    QComboBox* m_portA = nullptr;
    QComboBox* m_portB = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QCheckBox* m_hexMode = nullptr;
};
