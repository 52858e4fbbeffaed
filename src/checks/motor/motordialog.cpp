/*
 * Builds a motor-check window from its profile and shows what its MotorCheck engine holds. The
 * constructor lays out grouped rows of button and label in columns, naming each control "id" plus
 * its number; run calls startUp, which identifies the module, and then exec. Each engine call runs
 * inside a RequestScope, and the widgets are redrawn from the engine afterwards and, through
 * onLineShown and onTestShown, during the reply waits. CMotorOmbrelDlg adds the board-test box in
 * the third column.
 */
#include "motordialog.h"

#include "lamps.h"
#include "moduletypes.h"
#include "qtseams.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLampSize = 16;

// Button 1045 becomes "id1045".
QString controlName(unsigned id)
{
    return QStringLiteral("id%1").arg(id);
}

// g_ColorTable holds 0x00BBGGRR values.
QColor tableColor(int slot)
{
    // Slot 2, 0x00FFFF, gives red 255, green 255, blue 0: yellow.
    const uint32_t v = g_ColorTable[slot];
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

} // namespace

MotorCheckDialog::MotorCheckDialog(const MotorCheckProfile& profile, QWidget* parent)
    : ToolDialog(parent), m_check(profile)
{
    setObjectName(QString::fromLatin1(profile.name));
    setWindowTitle(toQ(profile.caption));
    auto* outer = new QVBoxLayout(this);

    if (profile.identityBoxId) {
        m_identity = new QLineEdit(this);
        m_identity->setObjectName(controlName(profile.identityBoxId));
        m_identity->setReadOnly(true);
        m_identity->setAlignment(Qt::AlignCenter);
        outer->addWidget(m_identity);
    }

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    // The column count is the highest group column plus one: groups in columns 0 and 2 make three
    // columns, the middle one empty.
    int columnCount = 0;
    for (const auto& g : profile.layout)
        columnCount = std::max(columnCount, g.column + 1);
    for (int c = 0; c < columnCount; ++c) {
        auto* col = new QVBoxLayout;
        columns->addLayout(col);
        m_columns.push_back(col);
    }

    // Rows whose line is in no group keep null entries, which refreshAll and refreshLine skip.
    m_buttons.assign(m_check.rowCount(), nullptr);
    m_labels.assign(m_check.rowCount(), nullptr);
    for (const auto& group : profile.layout) {
        auto* grid = new QGridLayout;
        if (group.title) {
            auto* box = new QGroupBox(toQ(group.title), this);
            box->setLayout(grid);
            m_columns[static_cast<size_t>(group.column)]->addWidget(box);
        } else {
            m_columns[static_cast<size_t>(group.column)]->addLayout(grid);
        }
        int gridRow = 0;
        for (uint8_t line : group.lines) {
            // cw above ccw: the table lists the cw button first.
            for (size_t r = 0; r < m_check.rowCount(); ++r) {
                const auto& b = m_check.row(r);
                if (b.line != line) continue;
                auto* button = new QPushButton(this);
                button->setObjectName(controlName(b.buttonId));
                button->setFixedWidth(72);
                if (profile.lampPictures) button->setIconSize(QSize(kLampSize, kLampSize));
                auto* label = new QLabel(this);
                if (b.labelId) label->setObjectName(controlName(b.labelId));
                label->setMinimumWidth(200);
                grid->addWidget(button, gridRow, 0);
                grid->addWidget(label, gridRow, 1);
                ++gridRow;
                m_buttons[r] = button;
                m_labels[r] = label;
                addDeviceControl(button);
                // The lambda keeps the row index, so each button toggles its own row.
                connect(button, &QPushButton::clicked, this, [this, r] { lineClicked(r); });
            }
        }
    }
    // The stretch at the end keeps each column's groups at the top; the Ombrel box is inserted
    // above it.
    for (auto* col : m_columns)
        col->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(controlName(1));
    ok->setDefault(true);
    ok->setMinimumWidth(120);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    bottom->addStretch(1);
    outer->addLayout(bottom);

    // Lets the engine redraw a row while it waits for the echo.
    m_check.onLineShown = [this](size_t r) { refreshLine(r); };
    // Before startUp the rows show their default labels and "off" without a lamp.
    refreshAll();
}

QVBoxLayout* MotorCheckDialog::column(int c) const
{
    // nullptr for a column the layout does not have.
    return c >= 0 && static_cast<size_t>(c) < m_columns.size() ? m_columns[static_cast<size_t>(c)] : nullptr;
}

void MotorCheckDialog::startUp()
{
    {
        RequestScope scope(this);
        m_check.startUp();
    }
    // The colour slots are written only for profiles with lamp pictures, so only then are they
    // read here.
    if (m_identity && m_check.profile().lampPictures) {
        // The identity box in the colours the start-up wrote: white, black text.
        QPalette palette = m_identity->palette();
        palette.setColor(QPalette::Base, tableColor(0));
        palette.setColor(QPalette::Text, tableColor(1));
        m_identity->setPalette(palette);
    }
    refreshAll();
}

int MotorCheckDialog::run()
{
    // Identification runs before the dialog's own event loop starts.
    startUp();
    return exec();
}

void MotorCheckDialog::refreshAll()
{
    setWindowTitle(toQ(m_check.title()));
    if (m_identity) {
        m_identity->setText(toQ(m_check.identity()));
        // Cursor at 0 shows the start of a long identity.
        m_identity->setCursorPosition(0);
    }
    for (size_t r = 0; r < m_buttons.size(); ++r) {
        if (!m_buttons[r]) continue;
        // Labels and enabled states change only on a full refresh; refreshLine redraws only text
        // and lamp.
        m_labels[r]->setText(toQ(m_check.view(r).label));
        m_buttons[r]->setEnabled(m_check.view(r).enabled);
        refreshLine(r);
    }
}

void MotorCheckDialog::refreshLine(size_t r)
{
    if (r >= m_buttons.size() || !m_buttons[r]) return;
    const LineView& v = m_check.view(r);
    m_buttons[r]->setText(toQ(v.text));
    if (m_check.profile().lampPictures) m_buttons[r]->setIcon(lampIcon(v.picture, kLampSize));
}

void MotorCheckDialog::lineClicked(size_t r)
{
    {
        RequestScope scope(this);
        m_check.toggle(r);
    }
    // Redrawing after toggle also covers refused and failed clicks, which never reach onLineShown.
    refreshLine(r);
    if (auto partner = m_check.partnerRow(r)) refreshLine(*partner);
}

CMotorDlg::CMotorDlg(QWidget* parent) : MotorCheckDialog(Gen1MotorProfile(), parent) {}
CMotorOmbrixDlg::CMotorOmbrixDlg(QWidget* parent) : MotorCheckDialog(OmbrixMotorProfile(), parent) {}
MotorV3Dlg::MotorV3Dlg(QWidget* parent) : MotorCheckDialog(V3MotorProfile(), parent) {}

CMotorOmbrelDlg::CMotorOmbrelDlg(QWidget* parent) : MotorCheckDialog(OmbrelMotorProfile(), parent)
{
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Test additional COM"), box), 0, 0);
    m_addCom = new QPushButton(QStringLiteral("off"), box);
    m_addCom->setObjectName(controlName(1045));
    grid->addWidget(m_addCom, 0, 1);
    m_sendReceive = new QPushButton(QStringLiteral("send / receive"), box);
    m_sendReceive->setObjectName(controlName(1046));
    m_sendReceive->setEnabled(false);
    grid->addWidget(m_sendReceive, 1, 0);
    m_lamp = new QLabel(box);
    m_lamp->setObjectName(controlName(1484));
    m_lamp->setFixedSize(kLampSize, kLampSize);
    grid->addWidget(m_lamp, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Analog Sensor"), box), 2, 0);
    m_get = new QPushButton(QStringLiteral("Get"), box);
    m_get->setObjectName(controlName(1044));
    grid->addWidget(m_get, 2, 1);
    m_value = new QLineEdit(box);
    m_value->setObjectName(controlName(1482));
    m_value->setEnabled(false);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setMaximumWidth(60);
    grid->addWidget(m_value, 2, 2);
    // The box goes above the stretch of the third column.
    if (QVBoxLayout* last = column(2)) last->insertWidget(last->count() - 1, box);

    addDeviceControl(m_addCom);
    addDeviceControl(m_sendReceive);
    addDeviceControl(m_get);
    connect(m_get, &QPushButton::clicked, this, &CMotorOmbrelDlg::readAnalogSensor);
    connect(m_addCom, &QPushButton::clicked, this, &CMotorOmbrelDlg::toggleAddComTest);
    connect(m_sendReceive, &QPushButton::clicked, this, &CMotorOmbrelDlg::runEchoTest);
    // Shows the silver lamp before the echo test waits.
    engine().onTestShown = [this] { showEchoLamp(); };
    refreshTests();
}

void CMotorOmbrelDlg::refreshAll()
{
    MotorCheckDialog::refreshAll();
    refreshTests();
}

void CMotorOmbrelDlg::refreshTests()
{
    if (!m_addCom) return; // not built yet
    m_addCom->setText(engine().addComTestActive() ? QStringLiteral("on") : QStringLiteral("off"));
    // Send/receive is enabled only while the test mode is on and no echo test is running.
    m_sendReceive->setEnabled(engine().addComTestActive() && !engine().echoTestRunning());
    m_value->setText(QString::number(engine().analogValue()));
    showEchoLamp();
}

void CMotorOmbrelDlg::showEchoLamp()
{
    m_lamp->setPixmap(lampPixmap(engine().echoLamp(), kLampSize));
}

void CMotorOmbrelDlg::readAnalogSensor()
{
    {
        RequestScope scope(this);
        engine().readAnalogSensor();
    }
    refreshTests();
}

void CMotorOmbrelDlg::toggleAddComTest()
{
    {
        RequestScope scope(this);
        engine().toggleAddComTest();
    }
    refreshTests();
}

void CMotorOmbrelDlg::runEchoTest()
{
    {
        RequestScope scope(this);
        engine().runEchoTest();
    }
    // After the test the echo flag is clear again, so send/receive follows the test mode once
    // more.
    refreshTests();
}
