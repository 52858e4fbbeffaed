/*
 * Builds the set-up form, fills it from the saved settings and starts a sniffer run with what it
 * shows. The constructor lays out six combo boxes: the two ports, which cannot be edited, an
 * editable baud rate that only takes digits, and fixed lists for data bits, parity and stop bits.
 * It also adds the logging check box and the two buttons. OnInitDialog has to run before the form
 * is shown, because only it fills the port lists and selects the saved values. Start calls OnOK,
 * which passes values() and runWindow to StartSnifferRun.
 */
#include "csniffersetupdlg.h"

#include "csnifferdlg.h"
#include "qtseams.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QComboBox* makeCombo(QWidget* parent, int id, bool editable)
{
    auto* c = new QComboBox(parent);
    // The object name is "id" followed by the number, so 1101 gives "id1101".
    c->setObjectName(QStringLiteral("id%1").arg(id));
    c->setEditable(editable);
    return c;
}

template <size_t N> void addItems(QComboBox* c, const char* const (&items)[N])
{
    for (const char* item : items)
        c->addItem(QString::fromLatin1(item));
}

// A text that is an entry selects it; else the field stays empty (ports) or shows it.
void showText(QComboBox* c, const std::string& text)
{
    // findText gives -1 when the text is not an entry. On a fixed list, setCurrentIndex(-1) leaves
    // nothing selected, so a saved port that was not probed shows as empty. On an editable field
    // such as the baud rate, a value that is not in the list stays typed in.
    const int index = c->findText(toQ(text));
    if (index >= 0 || !c->isEditable())
        c->setCurrentIndex(index);
    else
        c->setCurrentText(toQ(text));
}

} // namespace

CSnifferSetupDlg::CSnifferSetupDlg(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id229"));
    setWindowTitle(QStringLiteral("RS232 Sniffer setup"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The ports come from the probed list only; a typed name could open anything.
    m_portA = makeCombo(this, 1101, false);
    m_portB = makeCombo(this, 1102, false);
    m_baud = makeCombo(this, 1134, true);
    addItems(m_baud, kSnifferBaudRates);
    // The validator below is stricter and allows at most nine digits, or an empty field.
    m_baud->lineEdit()->setMaxLength(31);
    m_baud->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_baud));
    m_dataBits = makeCombo(this, 1150, false);
    addItems(m_dataBits, kSnifferDataBits);
    m_parity = makeCombo(this, 1166, false);
    addItems(m_parity, kSnifferParities);
    m_stopBits = makeCombo(this, 1182, false);
    addItems(m_stopBits, kSnifferStopBits);
    form->addRow(QStringLiteral("Port A"), m_portA);
    form->addRow(QStringLiteral("Port B"), m_portB);
    form->addRow(QStringLiteral("Baudrate"), m_baud);
    form->addRow(QStringLiteral("Databits"), m_dataBits);
    form->addRow(QStringLiteral("Parity"), m_parity);
    form->addRow(QStringLiteral("Stopbits"), m_stopBits);
    top->addLayout(form);
    m_hexMode = new QCheckBox(QStringLiteral("HEX-Mode for logging enabled"), this);
    m_hexMode->setObjectName(QStringLiteral("id2051"));
    top->addWidget(m_hexMode);

    auto* buttons = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("id1"));
    // Enter presses Start. Abort is kept from becoming the default when it gets focus.
    start->setDefault(true);
    auto* abort = new QPushButton(QStringLiteral("abort"), this);
    abort->setObjectName(QStringLiteral("id2"));
    abort->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    addDeviceControl(start);
    buttons->addWidget(start);
    buttons->addWidget(abort);
    top->addLayout(buttons);

    // The lambda captures nothing and reads g_SnifferSettings when it is called, not when the form
    // is built. The window lives on the stack. OnInitDialog starts its reader threads before exec
    // blocks, and the window is destroyed once exec returns.
    runWindow = [](bool hexMode) {
        CSnifferDlg window(g_SnifferSettings.portA, g_SnifferSettings.portB);
        window.setLogMode(hexMode ? 1 : 0);
        window.OnInitDialog();
        window.exec();
    };
}

void CSnifferSetupDlg::OnInitDialog()
{
    m_portA->clear();
    m_portB->clear();
    // Each probed port goes into both lists in the same order, so a port has the same index in A
    // and in B.
    for (unsigned port : ProbeSnifferPorts()) {
        const QString name = QStringLiteral("COM%1").arg(port);
        m_portA->addItem(name);
        m_portB->addItem(name);
    }
    const SnifferSetupValues v = SnifferSetupFromSettings();
    showText(m_portA, v.portA);
    showText(m_portB, v.portB);
    showText(m_baud, v.baud);
    const int dataIndex = m_dataBits->findText(toQ(v.dataBits));
    // A saved data-bit count that is not in the list falls back to the "8" entry.
    m_dataBits->setCurrentIndex(dataIndex >= 0 ? dataIndex : m_dataBits->findText(QStringLiteral("8")));
    m_parity->setCurrentIndex(v.parity);
    m_stopBits->setCurrentIndex(v.stopBits);
    // The hex mode is not restored: every OnInitDialog unchecks it.
    m_hexMode->setChecked(false);
}

SnifferSetupValues CSnifferSetupDlg::values() const
{
    SnifferSetupValues v;
    v.portA = fromQ(m_portA->currentText());
    v.portB = fromQ(m_portB->currentText());
    v.baud = fromQ(m_baud->currentText());
    v.dataBits = fromQ(m_dataBits->currentText());
    // Parity and stop bits travel as list indices, not as text. They are -1 when nothing is
    // selected.
    v.parity = m_parity->currentIndex();
    v.stopBits = m_stopBits->currentIndex();
    v.hexMode = m_hexMode->isChecked();
    return v;
}

void CSnifferSetupDlg::OnOK()
{
    RequestScope scope(this);
    StartSnifferRun(values(), runWindow);
}
