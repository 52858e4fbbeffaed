/*
 * Builds the two service dialogs on Qt widgets: a password prompt and the hidden service dialog it
 * can open. CPasswordDlg::accept checks the typed text with IsServiceCode and, on a match, runs
 * HiddenFunction modally before closing itself. Each of HiddenFunction's three request buttons
 * goes through runButton, which takes the serial number from the edit when the request carries one
 * and hands the request to RunServiceRequest, which opens, writes and closes the port itself.
 * Controls get object names made from their numbers.
 */
#include "servicedialogs.h"

#include "qtseams.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Object names are "id" followed by the number, so idName(1092) gives "id1092".
QString idName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

QPushButton* makeButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(idName(id));
    // Without auto-default a focused button does not take Enter; in both dialogs only OK is made
    // default, so Enter always means OK.
    b->setAutoDefault(false);
    return b;
}

} // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Password"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(idName(1092));
    m_code->setEchoMode(QLineEdit::Password);
    m_code->setAlignment(Qt::AlignHCenter);
    // The limit is above the code's 8 characters, so longer text can be typed; IsServiceCode then
    // refuses it by its size check.
    m_code->setMaxLength(10);

    QPushButton* ok = makeButton(this, 1, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPasswordDlg::accept);
    QPushButton* abort = makeButton(this, 2, "Abort");
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    layout->addWidget(ok);
    layout->addWidget(abort);
    m_code->setFocus();
}

// The hidden dialog runs modally inside accept, so the password dialog closes only after it has
// ended; a wrong code closes it straight away.
void CPasswordDlg::accept()
{
    if (IsServiceCode(fromQ(m_code->text()))) {
        HiddenFunction hidden;
        hidden.exec();
    }
    QDialog::accept();
}

HiddenFunction::HiddenFunction(QWidget* parent) : ToolDialog(parent)
{
    setWindowTitle(QStringLiteral("Hidden Function"));
    m_serial = new QLineEdit(QStringLiteral("0"), this);
    m_serial->setObjectName(idName(1090));
    m_serial->setAlignment(Qt::AlignHCenter);
    // The validator admits only digits or nothing; the empty text still reaches TakeSerialNumber,
    // which refuses it with its message.
    m_serial->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_serial));

    QPushButton* setHex = makeButton(this, 1091, "SET HEX");
    QPushButton* setAscii = makeButton(this, 1092, "SET ASCII");
    QPushButton* clear = makeButton(this, 1493, "Clear Card\nCounter");
    QPushButton* ok = makeButton(this, 1, "OK");
    ok->setDefault(true);
    for (QPushButton* b : {setHex, setAscii, clear})
        addDeviceControl(b);
    connect(setHex, &QPushButton::clicked, this, [this] { runButton(ServiceRequest::SetSerialBytes); });
    connect(setAscii, &QPushButton::clicked, this, [this] { runButton(ServiceRequest::SetSerialDecimal); });
    connect(clear, &QPushButton::clicked, this, [this] { runButton(ServiceRequest::ClearCardCounter); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("serial number"), this), 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(m_serial, 1, 0, 1, 2);
    grid->addWidget(setHex, 2, 0);
    grid->addWidget(setAscii, 2, 1);
    grid->addWidget(clear, 3, 0, 1, 2);
    grid->setRowMinimumHeight(4, 12);
    grid->addWidget(ok, 5, 0, 1, 2);
}

void HiddenFunction::runButton(ServiceRequest request)
{
    RequestScope scope(this);
    // The counter clear skips the edit and passes the last taken m_serialNumber, which
    // ServiceRequestBytes ignores for that request.
    if (request != ServiceRequest::ClearCardCounter) {
        // A number the requests cannot carry is refused before anything is sent.
        const std::optional<uint16_t> taken = TakeSerialNumber(fromQ(m_serial->text()));
        if (!taken) {
            // The refused text is selected for retyping, and m_serialNumber keeps the value it had
            // before.
            m_serial->setFocus();
            m_serial->selectAll();
            return;
        }
        m_serialNumber = *taken;
    }
    // The outcome is not used here: every failure has already been shown as a message by
    // RunServiceRequest.
    RunServiceRequest(request, static_cast<uint16_t>(m_serialNumber));
}
