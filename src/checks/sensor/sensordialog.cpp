/*
 * Shows the sensor check as a grid of up to 36 lamps with their labels and an identity line, and
 * keeps that display in step with a SensorCheck that does the polling. A single-shot QTimer brings
 * each tick to the check through OnTimer, and the check reports new lamp states through
 * onLampsChanged. OnInitDialog has to run before exec: it starts the check and fills identity,
 * title and captions.
 */
#include "sensordialog.h"

#include "lamppictures.h"
#include "qtseams.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Indexed by position - 1; each value is used only to build the object name of that position's
// lamp.
constexpr int kLampIds[kSensorPositions] = {
    1001, 1002, 1003, 1005, 1006, 1007, 1008, 1009, // column 1
    1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, // column 2
    1071, 1072, 1073, 1074, 1079, 1080, 1081, 1082, // column 3
    1087, 1088, 1089, 1090, 1095, 1096, 1097, 1098, // column 4
    1091, 1092, 1093, 1094,                         // column 5
};

QString idName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

} // namespace

int CSensorDlg::LampControlId(int position)
{
    // Positions outside 1 to kSensorPositions give 0; for example position 0 or 37 gives 0, and
    // position 1 gives the first entry.
    return position >= 1 && position <= kSensorPositions ? kLampIds[position - 1] : 0;
}

CSensorDlg::CSensorDlg(QWidget* parent) : ToolDialog(parent), m_check(*this)
{
    // Each tick is a request; a close between ticks should not need luck.
    setCloseWhenIdle(true);
    setWindowTitle(QStringLiteral("Sensor Check"));
    // Single-shot: after a tick, the timer runs again only when arm starts it.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Closing the window ends the polling for good.
    connect(this, &QDialog::finished, this, [this] { m_check.stop(); });
    // Only lamps are redrawn on this callback; identity, title and captions change only in
    // showData.
    m_check.onLampsChanged = [this] { showLamps(); };

    auto* top = new QVBoxLayout(this);
    m_identity = new QLineEdit(this);
    m_identity->setObjectName(idName(1749));
    m_identity->setReadOnly(true);
    top->addWidget(m_identity);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    for (int p = 1; p <= kSensorPositions; ++p) {
        auto* lamp = new QLabel(this);
        lamp->setObjectName(idName(kLampIds[p - 1]));
        lamp->setFixedSize(32, 32);
        lamp->setPixmap(LampPixmap(LampColour::Black));
        lamp->setProperty("lamp", QString::fromLatin1(LampColourName(LampColour::Black)));
        auto* label = new QLabel(toQ(SensorTemplateLabel(p)), this);
        label->setObjectName(idName(1749 + p));
        label->setMinimumWidth(150);
        label->setWordWrap(true);
        // Positions 33 to 36 stay hidden until showData finds column 5 visible in the captions.
        if (p > 32) label->hide();
        auto* cell = new QHBoxLayout;
        cell->addWidget(lamp);
        cell->addWidget(label, 1);
        // Eight rows per column: position 9 lands in row 0, column 1, and position 33 in row 0,
        // column 4.
        grid->addLayout(cell, (p - 1) % 8, (p - 1) / 8);
        m_lamps[p - 1] = lamp;
        m_labels[p - 1] = label;
    }
    top->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
}

CSensorDlg::~CSensorDlg()
{
    // Also reached without finished, for instance when the dialog object goes away without exec
    // returning through finished.
    m_check.stop();
}

void CSensorDlg::kill()
{
    m_timer.stop();
}

void CSensorDlg::arm(int ms)
{
    m_timer.start(ms);
}

void CSensorDlg::OnInitDialog()
{
    RequestScope scope(this);
    m_check.start();
    showData();
}

void CSensorDlg::OnTimer()
{
    RequestScope scope(this);
    m_check.OnTimer();
}

void CSensorDlg::showData()
{
    m_identity->setText(toQ(m_check.identity()));
    setWindowTitle(toQ(m_check.title()));
    const SensorCaptions& c = m_check.captions();
    for (int p = 1; p <= kSensorPositions; ++p) {
        m_labels[p - 1]->setText(toQ(c.labels[p - 1]));
        if (p > 32) {
            // Only the column 5 labels and lamps change visibility; positions 1 to 32 always stay
            // shown.
            m_labels[p - 1]->setVisible(c.column5Visible);
            m_lamps[p - 1]->setVisible(c.column5Visible);
        }
    }
    showLamps();
}

void CSensorDlg::showLamps()
{
    const SensorLamps& lamps = m_check.lamps();
    for (int p = 1; p <= kSensorPositions; ++p) {
        QLabel* lamp = m_lamps[p - 1];
        const QString name = QString::fromLatin1(LampColourName(lamps[p - 1]));
        // The "lamp" property holds the colour name last drawn, starting at "black", so a lamp
        // whose colour did not change keeps its pixmap.
        if (lamp->property("lamp").toString() == name) continue;
        lamp->setProperty("lamp", name);
        lamp->setPixmap(LampPixmap(lamps[p - 1]));
    }
}
