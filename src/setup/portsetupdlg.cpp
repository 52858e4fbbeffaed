/*
 * Implements the port set-up dialog: a column of port radio buttons, line and timing fields,
 * addressing options and a Search button. The constructor probes COM1 to COM16 into g_PortPresent
 * and fills every field from the globals. accept validates all fields first and writes the globals
 * only when each one passes. onSearch validates and applies just the line fields, then opens the
 * detected-devices dialog, which searches with them. The time-out and print delay keep their
 * stored values when their fields still show what the dialog was opened with.
 */
#include "portsetupdlg.h"

#include "detecteddevicesdlg.h"
#include "globals.h"
#include "seriallink.h"
#include "uiseams.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Radio object names run from id1007 for Not Connected to id1024 for the typed-port choice. Button
// ids in the group are the choice numbers 0 to 17.
constexpr int kFirstRadioId = 1007;
constexpr int kHighPortChoice = 17;
constexpr int kListedPorts = 16;

const char* const kBaudRates[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",   "14400",
                                  "19200", "28800", "38400", "56000", "57600", "115200", "128000", "256000"};
const char* const kDataBits[] = {"4", "5", "6", "7", "8"};
const char* const kParities[] = {"None", "Odd", "Even"};
const char* const kStopBits[] = {"1", "1.5", "2"};

QString idName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

QComboBox* makeCombo(QWidget* parent, int id, const char* const* items, int count, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(idName(id));
    combo->setEditable(editable);
    for (int i = 0; i < count; ++i)
        combo->addItem(QString::fromLatin1(items[i]));
    return combo;
}

QLineEdit* makeEdit(QWidget* parent, int id, unsigned value)
{
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(idName(id));
    return edit;
}

// A field that must hold a whole number in a range, with the usual messages.
bool readUnsigned(QLineEdit* edit, unsigned low, unsigned high, unsigned& value)
{
    // Accepts only a trimmed run of digits: empty text, a sign, an inner space or a number too
    // large for toULongLong gives the positive-integer message. "0" passes this step and is then
    // range-checked, so a time-out of 0 gets the "between 1000 and 65000" message.
    const QString text = edit->text().trimmed();
    bool ok = !text.isEmpty();
    for (QChar c : text)
        ok = ok && c.isDigit();
    const qulonglong number = ok ? text.toULongLong(&ok) : 0;
    if (!ok) {
        ShowMessage("Enter a positive integer.", MsgIcon::Exclamation);
        edit->setFocus();
        return false;
    }
    if (number < low || number > high) {
        ShowMessage("Enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".",
                    MsgIcon::Exclamation);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

// An editable list whose text must be one of its entries.
bool readListed(QComboBox* combo, const char* message, unsigned& value)
{
    // The typed text must match a list entry exactly apart from case, so "9600" gives 9600 and
    // "9601" gives the message.
    const QString text = combo->currentText().trimmed();
    if (combo->findText(text, Qt::MatchFixedString) < 0) {
        ShowMessage(message, MsgIcon::Exclamation);
        combo->setFocus();
        return false;
    }
    value = text.toUInt();
    return true;
}

bool readIndex(QComboBox* combo, const char* message, uint8_t& value)
{
    // Parity and stop bits are stored as list positions: None 0, Odd 1, Even 2; stop bits 1 gives
    // 0, 1.5 gives 1 and 2 gives 2.
    if (combo->currentIndex() < 0) {
        ShowMessage(message, MsgIcon::Exclamation);
        combo->setFocus();
        return false;
    }
    value = static_cast<uint8_t>(combo->currentIndex());
    return true;
}

} // namespace

CPortSetupDlg::CPortSetupDlg(unsigned timeoutMs, unsigned printDelayMs, QWidget* parent)
    : QDialog(parent), m_shownTimeoutMs(timeoutMs), m_shownPrintDelayMs(printDelayMs),
      m_storedTimeout(g_ReplyTimeout), m_storedPrintDelay(g_PrintDelay)
{
    // The shown time-out and print delay are kept beside the stored globals so accept and
    // applyLineFields can tell whether a field changed.
    setWindowTitle(QStringLiteral("Port Setup"));

    // The port choice: "Not Connected", the ports found present among COM1 to COM16, or a
    // typed higher port.
    auto* portBox = new QGroupBox(QStringLiteral("Port"), this);
    auto* portGrid = new QGridLayout(portBox);
    m_ports = new QButtonGroup(this);
    for (int choice = 0; choice <= kHighPortChoice; ++choice) {
        QString text = choice == 0                 ? QStringLiteral("Not Connected")
                       : choice == kHighPortChoice ? QStringLiteral("COM17-99")
                                                   : QStringLiteral("COM%1").arg(choice);
        auto* radio = new QRadioButton(text, portBox);
        radio->setObjectName(idName(kFirstRadioId + choice));
        m_ports->addButton(radio, choice);
        // Choices 0 to 8 fill the first column and 9 to 17 the second; row 9 below them holds the
        // typed-port field.
        portGrid->addWidget(radio, choice % 9, choice / 9);
    }
    for (int port = 1; port <= kListedPorts; ++port) {
        // Every opening re-probes COM1 to COM16 and rewrites their presence flags, and the buttons
        // of absent ports are disabled.
        g_PortPresent[port] = ProbeComPort(static_cast<unsigned>(port)) ? 1 : 0;
        m_ports->button(port)->setEnabled(g_PortPresent[port] == 1);
    }
    // 17 is the lowest value accept takes from this field, and accept checks the field whatever
    // port is chosen.
    m_highPort = makeEdit(portBox, 1405, 17);
    portGrid->addWidget(new QLabel(QStringLiteral("COM-Port"), portBox), 9, 0);
    portGrid->addWidget(m_highPort, 9, 1);

    m_timeout = makeEdit(this, 1073, timeoutMs);
    m_printDelay = makeEdit(this, 1074, printDelayMs);
    m_addressing = new QCheckBox(QStringLiteral("address with modul No."), this);
    m_addressing->setObjectName(idName(1403));
    m_address = makeEdit(this, 1404, g_BusAddress);
    m_prefixAC = new QCheckBox(QStringLiteral("Vesko-Module"), this);
    m_prefixAC->setObjectName(idName(1406));
    m_baud = makeCombo(this, 1965, kBaudRates, 16, true);
    m_dataBits = makeCombo(this, 1966, kDataBits, 5, true);
    m_parity = makeCombo(this, 1967, kParities, 3, false);
    m_stopBits = makeCombo(this, 1968, kStopBits, 3, false);

    // The current settings.
    m_baud->setCurrentText(QString::number(g_LineSettings.baud));
    m_dataBits->setCurrentText(QString::number(g_LineSettings.dataBits));
    // A stored index of 3 or more leaves the list without a choice, which readIndex then refuses.
    m_parity->setCurrentIndex(g_LineSettings.parity < 3 ? g_LineSettings.parity : -1);
    m_stopBits->setCurrentIndex(g_LineSettings.stopBits < 3 ? g_LineSettings.stopBits : -1);
    const unsigned current = g_CurrentPort;
    const bool currentPresent = current <= kMaxPort && g_PortPresent[current] == 1;
    // A current port above 16 checks the typed-port choice only when it is recorded as present,
    // and Not Connected otherwise. A listed port follows the same rule, and port 0 checks Not
    // Connected.
    if (current > kListedPorts) {
        m_highPort->setText(QString::number(current));
        m_highPort->setEnabled(true);
        m_ports->button(currentPresent ? kHighPortChoice : 0)->setChecked(true);
    } else {
        m_highPort->setEnabled(false);
        m_ports->button(current != 0 && currentPresent ? static_cast<int>(current) : 0)->setChecked(true);
    }
    // Ticked whenever the requests go out addressed.
    m_addressing->setChecked(g_BusMode != 0);
    m_prefixAC->setChecked(g_BusPrefixAC != 0);
    // Address and prefix are enabled only while addressing is ticked; onAddressingClicked keeps
    // them in step.
    m_address->setEnabled(m_addressing->isChecked());
    m_prefixAC->setEnabled(m_addressing->isChecked());

    connect(m_ports->button(kHighPortChoice), &QRadioButton::clicked, this,
            [this] { m_highPort->setEnabled(true); });
    connect(m_addressing, &QCheckBox::clicked, this, &CPortSetupDlg::onAddressingClicked);

    auto* search = new QPushButton(QStringLiteral("Search"), this);
    search->setObjectName(idName(1945));
    connect(search, &QPushButton::clicked, this, &CPortSetupDlg::onSearch);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(idName(1));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPortSetupDlg::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(idName(2));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    int row = 0;
    auto addRow = [&](const char* label, QWidget* w) {
        fields->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        fields->addWidget(w, row++, 1);
    };
    addRow("Baudrate", m_baud);
    addRow("Databits", m_dataBits);
    addRow("Parity", m_parity);
    addRow("Stopbits", m_stopBits);
    addRow("Port Timeout in ms", m_timeout);
    addRow("Print delay in ms", m_printDelay);
    fields->addWidget(m_addressing, row++, 0, 1, 2);
    addRow("address", m_address);
    fields->addWidget(m_prefixAC, row++, 0, 1, 2);
    fields->setRowStretch(row, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    buttons->addWidget(search);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(portBox);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void CPortSetupDlg::onAddressingClicked()
{
    const bool on = m_addressing->isChecked();
    m_address->setEnabled(on);
    m_prefixAC->setEnabled(on);
}

bool CPortSetupDlg::readLineFields(LineFields& f)
{
    unsigned baud = 0, dataBits = 0;
    // Fields are checked in this order and the first bad one stops the rest, so only one message
    // shows at a time. The address is range-checked even while its field is disabled.
    if (!readUnsigned(m_timeout, 1000, 65000, f.timeoutMs) || !readUnsigned(m_address, 0, 9, f.address) ||
        !readListed(m_baud, "Choose a baud rate from the list.", baud) ||
        !readListed(m_dataBits, "Choose a number of data bits from the list.", dataBits) ||
        !readIndex(m_parity, "Choose a parity from the list.", f.parity) ||
        !readIndex(m_stopBits, "Choose the stop bits from the list.", f.stopBits))
        return false;
    f.baud = baud;
    f.dataBits = static_cast<uint8_t>(dataBits);
    return true;
}

void CPortSetupDlg::applyLineFields(const LineFields& f)
{
    // An unchanged field keeps the stored seconds as they were; a changed one, say 2500, becomes
    // 2.5.
    g_ReplyTimeout = f.timeoutMs == m_shownTimeoutMs ? m_storedTimeout : f.timeoutMs / 1000.0;
    g_LineSettings.baud = f.baud;
    g_LineSettings.dataBits = f.dataBits;
    g_LineSettings.parity = f.parity;
    g_LineSettings.stopBits = f.stopBits;
    g_BusMode = m_addressing->isChecked() ? 1 : 0;
    g_BusPrefixAC = m_prefixAC->isChecked() ? 1 : 0;
    g_BusAddress = f.address;
}

void CPortSetupDlg::accept()
{
    LineFields line;
    unsigned printDelay = 0, highPort = 0;
    // Nothing is written to the globals until every field has passed, so a refused field leaves
    // the dialog open and the settings untouched.
    if (!readLineFields(line) || !readUnsigned(m_printDelay, 1, 4000, printDelay) ||
        !readUnsigned(m_highPort, 17, 99, highPort))
        return;

    const int choice = m_ports->checkedId();
    // A checked id of 0, or -1 when no button is checked, gives port 0.
    unsigned port = choice > 0 && choice < kHighPortChoice ? static_cast<unsigned>(choice) : 0;
    if (choice == kHighPortChoice) {
        // The typed port is probed here and its flag is recorded even when it proves absent; the
        // dialog then stays open.
        g_PortPresent[highPort] = ProbeComPort(highPort) ? 1 : 0;
        if (g_PortPresent[highPort] != 1) {
            ShowMessage("COM-Port not existing", MsgIcon::Exclamation);
            return;
        }
        port = highPort;
    }
    // highPort is at most 99, so it fits the byte.
    g_CurrentPort = static_cast<uint8_t>(port);
    applyLineFields(line);
    // A print delay that still shows its opening value keeps the stored g_PrintDelay unchanged.
    g_PrintDelay = printDelay == m_shownPrintDelayMs ? m_storedPrintDelay : printDelay;
    QDialog::accept();
}

void CPortSetupDlg::onSearch()
{
    LineFields line;
    if (!readLineFields(line)) return;
    // The search opens ports with g_LineSettings, so the fields are applied first; the print delay
    // and the typed port are not checked here.
    applyLineFields(line);
    // What Search applied stays, even if the dialog is then cancelled.
    m_storedTimeout = g_ReplyTimeout;
    // Moving the shown value as well makes a later accept with the same field keep the value just
    // applied instead of deriving it again.
    m_shownTimeoutMs = line.timeoutMs;
    CDetectedDevicesDlg detected(this);
    detected.exec();
}
