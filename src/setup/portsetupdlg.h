#pragma once
#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Port Setup": the main serial port (COM1 to COM16 as found present, or a typed 17 to
// 99), its line settings, the reply time-out, the print delay and the module addressing
// of a shared line. OK applies everything; "Search" applies the line, time-out and
// addressing at once and runs the device detection.
class CPortSetupDlg : public QDialog {
    Q_OBJECT
public:
    // timeoutMs and printDelayMs are the values the fields show at first.
    CPortSetupDlg(unsigned timeoutMs, unsigned printDelayMs, QWidget* parent = nullptr);

    void accept() override;

private:
    struct LineFields {
        unsigned timeoutMs = 0;
        unsigned address = 0;
        uint32_t baud = 0;
        uint8_t dataBits = 0;
        uint8_t parity = 0;
        uint8_t stopBits = 0;
    };
    // Reads and checks the fields that Search and OK apply; false after the message.
    bool readLineFields(LineFields& out);
    void applyLineFields(const LineFields& f);
    void onSearch();
    void onAddressingClicked();

    QButtonGroup* m_ports = nullptr;
    QLineEdit* m_timeout = nullptr;
    QCheckBox* m_addressing = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_printDelay = nullptr;
    QLineEdit* m_highPort = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBits = nullptr;
    QComboBox* m_parity = nullptr;
    QComboBox* m_stopBits = nullptr;
    QCheckBox* m_prefixAC = nullptr;
    // What the time-out and print-delay fields showed at first: unchanged fields keep the
    // stored values exactly, so opening and closing the dialog changes nothing.
    unsigned m_shownTimeoutMs;
    unsigned m_shownPrintDelayMs;
    double m_storedTimeout;
    double m_storedPrintDelay;
};
