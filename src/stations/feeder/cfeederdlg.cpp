/*
 * Builds the feeder test dialog: two button groups, a count label and OK. Each device button goes
 * through run(), which holds a RequestScope for the whole FeederTest call, and is registered with
 * addDeviceControl. The engine reports through two callbacks set at the end of the constructor.
 * showCount rewrites and repaints the label, and stopRequested forwards closePending so a pending
 * close can end a multi-card run.
 */
#include "cfeederdlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CFeederDlg::CFeederDlg(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id152"));
    setWindowTitle(QStringLiteral("feeder test function"));
    setCloseWhenIdle(true);

    // Each button stores a member-function pointer and calls it through run(). With autoDefault
    // off, Enter stays with the OK button.
    auto button = [this](int id, const char* text, void (CFeederDlg::*action)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QStringLiteral("id%1").arg(id));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, action] { run(action); });
        addDeviceControl(b);
        return b;
    };

    auto* global = new QGroupBox(QStringLiteral("Global commands"), this);
    auto* globalLayout = new QHBoxLayout(global);
    globalLayout->addWidget(button(1016, "Enable RS232", &CFeederDlg::onEnable));
    globalLayout->addWidget(button(1024, "Init", &CFeederDlg::onInit));

    auto* processing = new QGroupBox(QStringLiteral("Processing commands"), this);
    auto* processingLayout = new QHBoxLayout(processing);
    processingLayout->addWidget(button(1017, "single card", &CFeederDlg::onSingle));
    processingLayout->addWidget(button(1023, "multi card", &CFeederDlg::onMulti));
    m_count = new QLabel(QStringLiteral("Count = 0"), processing);
    m_count->setObjectName(QStringLiteral("id1025"));
    processingLayout->addWidget(m_count);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(global);
    layout->addWidget(processing);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    // repaint paints the label at once instead of queuing an update, so each count shows while a
    // run is still going.
    m_engine.showCount = [this](int count) {
        m_count->setText(QStringLiteral("count = %1").arg(count));
        m_count->repaint();
    };
    // This is asked between multi-card cycles, so a close requested mid-run ends the run after the
    // current cycle.
    m_engine.stopRequested = [this] { return closePending(); };
}

void CFeederDlg::run(void (CFeederDlg::*action)())
{
    // The scope lives until the action returns, so whatever it sets up spans the whole engine
    // call.
    RequestScope scope(this);
    (this->*action)();
}
