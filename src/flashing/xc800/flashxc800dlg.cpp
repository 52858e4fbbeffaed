#include "flashxc800dlg.h"

#include "flashports.h"
#include "flashwidgets.h"
#include "qtseams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QString idName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

} // namespace

CFlashXC800Dlg::CFlashXC800Dlg(QWidget* parent) : ToolDialog(parent), m_tool(*this)
{
    setWindowTitle(QStringLiteral("Flashtool XC800"));

    auto* icon = new QLabel(this);
    icon->setPixmap(FlashToolIcon(QStringLiteral("XC800")));
    icon->setAlignment(Qt::AlignTop);

    m_file = new QLineEdit(this);
    m_file->setObjectName(idName(1939));
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(420);
    m_select = new QPushButton(QStringLiteral("Select"), this);
    m_select->setObjectName(idName(1943));
    m_port = new QComboBox(this);
    m_port->setObjectName(idName(1938));
    m_port->setEditable(true);
    m_baud = new QComboBox(this);
    m_baud->setObjectName(idName(2092));
    m_baud->setEditable(true);
    for (const char* rate : kXC800BaudRates)
        m_baud->addItem(QString::fromLatin1(rate));
    m_lin = new QCheckBox(QStringLiteral("Fast-LIN support"), this);
    m_lin->setObjectName(idName(2052));
    m_status = new QLineEdit(this);
    m_status->setObjectName(idName(1940));
    m_status->setReadOnly(true);
    m_square = new QLabel(this);
    m_square->setObjectName(idName(1944));
    m_square->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_square->setFixedSize(20, 20);
    m_square->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(idName(1941));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_flash = new QPushButton(QStringLiteral("Flash"), this);
    m_flash->setObjectName(idName(1942));
    m_flash->setAutoDefault(false);
    m_select->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setObjectName(idName(1));
    m_exit->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Firmware-File"), this), 0, 0);
    grid->addWidget(m_file, 0, 1, 1, 4);
    grid->addWidget(m_select, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("COM port"), this), 1, 0);
    grid->addWidget(m_port, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Baudrate"), this), 1, 2);
    grid->addWidget(m_baud, 1, 3);
    grid->addWidget(m_lin, 1, 4);
    grid->addWidget(m_status, 2, 0, 1, 5);
    grid->addWidget(m_square, 2, 5, Qt::AlignLeft);
    grid->addWidget(m_progress, 3, 0, 1, 6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_flash);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 4, 0, 1, 6);
    auto* top = new QHBoxLayout(this);
    top->addWidget(icon);
    top->addLayout(grid, 1);

    // Only these talk to the board; "Exit" stays live to ask a run to stop.
    addDeviceControl(m_flash);
    addDeviceControl(m_select);
    connect(m_exit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_flash, &QPushButton::clicked, this, [this] { OnFlash(); });
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelectFile(); });
    connect(m_lin, &QCheckBox::clicked, this, [this] { m_tool.OnFastLinSupport(); });
    connect(m_baud, &QComboBox::activated, this,
            [this](int index) { m_tool.OnSelChangeBaudRate(fromQ(m_baud->itemText(index))); });
}

CFlashXC800Dlg::~CFlashXC800Dlg()
{
    m_tool.OnDestroy();
    ReleaseFlashSquares();
}

void CFlashXC800Dlg::OnInitDialog()
{
    LoadFlashSquares();
    m_tool.OnInitDialog();
    m_port->clear();
    for (int port : m_tool.ports())
        m_port->addItem(toQ(FlashPortText(port)));
    showMembers(m_tool.members());
}

void CFlashXC800Dlg::OnOK()
{
    if (m_tool.OnOK()) accept();
}

void CFlashXC800Dlg::OnFlash()
{
    if (requestRunning()) return;
    RequestScope scope(this);
    m_tool.OnFlash();
}

void CFlashXC800Dlg::OnSelectFile()
{
    if (requestRunning()) return;
    m_tool.OnSelectFile();
}

void CFlashXC800Dlg::reject()
{
    // Escape during a run is refused like the close box.
    if (!m_tool.OnClose()) return;
    ToolDialog::reject();
}

void CFlashXC800Dlg::closeEvent(QCloseEvent* e)
{
    if (!m_tool.OnClose()) {
        e->ignore();
        return;
    }
    ToolDialog::closeEvent(e);
}

void CFlashXC800Dlg::readControls(XC800Members& members)
{
    members.portText = fromQ(m_port->currentText());
    members.firmwareFile = QFile::encodeName(m_file->text()).toStdString();
    members.baudText = fromQ(m_baud->currentText());
    members.linSupport = m_lin->isChecked() ? 1 : 0;
}

void CFlashXC800Dlg::showMembers(const XC800Members& members)
{
    m_port->setEditText(toQ(members.portText));
    m_file->setText(QFile::decodeName(members.firmwareFile.c_str()));
    m_baud->setEditText(toQ(members.baudText));
    m_lin->setChecked(members.linSupport != 0);
    m_status->setText(toQ(members.status));
    m_progress->setValue(members.progress);
    m_square->setPixmap(FlashSquare(members.lamp));
    m_square->setProperty("lamp", static_cast<int>(members.lamp));
}

void CFlashXC800Dlg::setRunning(bool running)
{
    m_flash->setEnabled(!running);
    m_select->setEnabled(!running);
    m_exit->setText(running ? QStringLiteral("Abort") : QStringLiteral("Exit"));
}
