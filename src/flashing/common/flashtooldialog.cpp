/*
 * Builds the controls that both flash dialogs share and routes their buttons, Escape and close box
 * to the engine hooks. FlashDialogOf implements those hooks by forwarding them to its tool. Each
 * control is named "id<n>" after its id in the look. readShared and showShared move the port text,
 * file name, status, progress and lamp between these controls and the engine's members. While a
 * request is running, clicks on Flash and Select are ignored, and the engine decides whether Exit,
 * Escape or the close box may end the dialog.
 */
#include "flashtooldialog.h"

#include "flashports.h"
#include "qtseams.h"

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

// For example, id 7 gives the object name "id7".
QString idName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

} // namespace

FlashToolDialog::FlashToolDialog(QWidget* parent) : ToolDialog(parent) {}

FlashToolDialog::~FlashToolDialog()
{
    // Empties the status-square slots that FlashDialogOf::OnInitDialog filled with
    // LoadFlashSquares.
    ReleaseFlashSquares();
}

void FlashToolDialog::buildControls(const FlashDialogLook& look,
                                    const std::function<int(QGridLayout*)>& addOptions)
{
    setWindowTitle(look.title);
    const FlashDialogIds& ids = look.ids;

    auto* icon = new QLabel(this);
    icon->setPixmap(FlashToolIcon(look.family));
    icon->setAlignment(Qt::AlignTop);

    auto* grid = new QGridLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(idName(ids.file));
    m_file->setMinimumWidth(420);
    m_select = new QPushButton(QStringLiteral("Select"), this);
    m_select->setObjectName(idName(ids.select));
    m_port = new QComboBox(this);
    m_port->setObjectName(idName(ids.port));
    // Editable, so the technician can type a port the probe did not list; readShared passes on the
    // text exactly as shown.
    m_port->setEditable(true);
    grid->addWidget(new QLabel(QStringLiteral("COM port"), this), 1, 0);
    grid->addWidget(m_port, 1, 1);
    // The tool's own choices take the port row's middle; "Select" and the square stand
    // in the last column.
    const int last = 2 + addOptions(grid);
    m_status = new QLineEdit(this);
    m_status->setObjectName(idName(ids.status));
    for (QLineEdit* line : {m_file, m_status}) {
        // A read-only line keeps its text selectable and not greyed, while a disabled line cannot
        // be focused or selected.
        if (look.readOnlyLines)
            line->setReadOnly(true);
        else
            line->setEnabled(false);
    }
    m_square = new QLabel(this);
    m_square->setObjectName(idName(ids.square));
    m_square->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_square->setFixedSize(20, 20);
    m_square->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(idName(ids.progress));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_flash = new QPushButton(QStringLiteral("Flash"), this);
    m_flash->setObjectName(idName(ids.flash));
    // With autoDefault off, a focused Flash or Select button never becomes the default, so Enter
    // always goes to Exit.
    m_flash->setAutoDefault(false);
    m_select->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    // Exit is always id 1, whatever the look's ids say.
    m_exit->setObjectName(idName(1));
    m_exit->setDefault(true);

    grid->addWidget(new QLabel(QStringLiteral("Firmware-File"), this), 0, 0);
    grid->addWidget(m_file, 0, 1, 1, last - 1);
    grid->addWidget(m_select, 0, last);
    grid->addWidget(m_status, 2, 0, 1, last);
    grid->addWidget(m_square, 2, last, Qt::AlignLeft);
    grid->addWidget(m_progress, 3, 0, 1, last + 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_flash);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 4, 0, 1, last + 1);
    auto* top = new QHBoxLayout(this);
    top->addWidget(icon);
    top->addLayout(grid, 1);

    // Only these talk to the board; "Exit" stays live to ask a run to stop.
    addDeviceControl(m_flash);
    addDeviceControl(m_select);
    // Exit is routed through OnOK rather than accept(), so while a run is going the engine decides
    // what the click means.
    connect(m_exit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_flash, &QPushButton::clicked, this, [this] { OnFlash(); });
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelectFile(); });
}

void FlashToolDialog::OnOK()
{
    // When the engine returns false, the dialog stays open.
    if (engineOK()) accept();
}

void FlashToolDialog::OnFlash()
{
    // A run pumps window events (FlashWaitPass), so this handler can be entered again from inside
    // a run; requestRunning() turns such a click away, and engineFlash itself runs inside a
    // RequestScope.
    if (requestRunning()) return;
    RequestScope scope(this);
    engineFlash();
}

void FlashToolDialog::OnSelectFile()
{
    // Select is refused in the same way while a request is running.
    if (requestRunning()) return;
    engineSelectFile();
}

void FlashToolDialog::reject()
{
    // Escape during a run is refused like the close box.
    if (!engineClose()) return;
    ToolDialog::reject();
}

void FlashToolDialog::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window open when the engine refuses the close.
    if (!engineClose()) {
        e->ignore();
        return;
    }
    ToolDialog::closeEvent(e);
}

void FlashToolDialog::showPorts(const std::vector<int>& ports)
{
    // Cleared first, so a second probe replaces the list instead of adding to it.
    m_port->clear();
    for (int port : ports)
        m_port->addItem(toQ(FlashPortText(port)));
}

void FlashToolDialog::readShared(std::string& portText, std::string& firmwareFile) const
{
    portText = fromQ(m_port->currentText());
    // encodeName turns the line into the local 8-bit file-name encoding, which is what the
    // std::string path opened with fopen by ReadHexFile needs; decodeName in showShared reverses
    // it.
    firmwareFile = QFile::encodeName(m_file->text()).toStdString();
}

void FlashToolDialog::showShared(const std::string& portText, const std::string& firmwareFile,
                                 const std::string& status, int progress, FlashLamp lamp)
{
    m_port->setEditText(toQ(portText));
    m_file->setText(QFile::decodeName(firmwareFile.c_str()));
    m_status->setText(toQ(status));
    m_progress->setValue(progress);
    m_square->setPixmap(FlashSquare(lamp));
    // A pixmap cannot easily be compared, so the lamp is also kept as its enum value: Silver 0,
    // Blue 1, Green 2, Red 3.
    m_square->setProperty("lamp", static_cast<int>(lamp));
}

void FlashToolDialog::showRunning(bool running)
{
    // Exit stays enabled so it can be used as "Abort" during a run.
    m_flash->setEnabled(!running);
    m_select->setEnabled(!running);
    m_exit->setText(running ? QStringLiteral("Abort") : QStringLiteral("Exit"));
}
