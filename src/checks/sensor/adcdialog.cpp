/*
 * Shows the analogue-input check in a dialog: one read-only edit and one 0-100 bar per input, plus
 * a hidden label for log problems. The dialog is the check's PollTimer through private
 * inheritance, so kill and arm drive a single-shot QTimer whose timeout calls OnTimer.
 * OnInitDialog must run after construction to enable the generation's inputs and start polling.
 * Closing or destroying the dialog stops the check.
 */
#include "adcdialog.h"

#include "qtseams.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

// The check takes this dialog as its PollTimer, so every arm and kill of the poll lands on
// m_timer.
CAdcDlg::CAdcDlg(bool isV3, QWidget* parent) : ToolDialog(parent), m_check(*this, isV3)
{
    // Each tick is a request; a close between ticks should not need luck.
    setCloseWhenIdle(true);
    setWindowTitle(QStringLiteral("ADC test"));
    // Single-shot: PollFrame re-arms after each tick, so a slow tick never overlaps the next one.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Stops the poll on any close, so no tick reaches a dialog that is finished.
    connect(this, &QDialog::finished, this, [this] { m_check.stop(); });
    m_check.onValuesChanged = [this] { showData(); };

    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    static const char* const captions[4] = {"analogue input 4 (J5)", "analogue input 5 (J6)",
                                            "analogue input 6 (J7)", "analogue input 7 (J8)"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), this), i, 0);
        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        // Edits are named id2053 to id2056 and bars id2057 to id2060, in the order of inputs 4 to
        // 7.
        edit->setObjectName(QStringLiteral("id%1").arg(2053 + i));
        edit->setReadOnly(true);
        edit->setMaximumWidth(80);
        grid->addWidget(edit, i, 1);
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("id%1").arg(2057 + i));
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setMinimumWidth(200);
        grid->addWidget(bar, i, 2);
        // As the window opens only input 7 is live; V3 boards switch to inputs 4 and 5.
        edit->setEnabled(i == 3);
        bar->setEnabled(i == 3);
        m_edits[i] = edit;
        m_bars[i] = bar;
    }
    top->addLayout(grid);
    m_logProblem = new QLabel(this);
    m_logProblem->setObjectName(QStringLiteral("logProblem"));
    m_logProblem->hide();
    top->addWidget(m_logProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
}

CAdcDlg::~CAdcDlg()
{
    m_check.stop();
}

void CAdcDlg::kill()
{
    m_timer.stop();
}

void CAdcDlg::arm(int ms)
{
    m_timer.start(ms);
}

void CAdcDlg::OnInitDialog()
{
    RequestScope scope(this);
    if (m_check.isV3()) {
        for (int i = 0; i < 4; ++i) {
            // V3 boards enable inputs 4 and 5 only, which disables input 7 again.
            m_edits[i]->setEnabled(i < 2);
            m_bars[i]->setEnabled(i < 2);
        }
    }
    // Shown once right away, so the zeros and a hidden problem label appear before the first
    // record.
    m_check.start();
    showData();
}

void CAdcDlg::OnTimer()
{
    RequestScope scope(this);
    m_check.OnTimer();
}

void CAdcDlg::showData()
{
    for (int i = 0; i < 4; ++i) {
        m_edits[i]->setText(QString::number(m_check.values()[i]));
        m_bars[i]->setValue(m_check.bars()[i]);
    }
    const std::string& problem = m_check.logProblem();
    m_logProblem->setText(toQ(problem));
    // The label shows only while the check reports a problem, and hides again after the next good
    // append.
    m_logProblem->setVisible(!problem.empty());
}
