/*
 * Builds the RS232 command line window and ties it to a CommandLine engine. m_commands holds all
 * seventeen texts: 0 to 5 follow the edit lines, and 6 to 16 sit behind the stored-command
 * buttons. A repeating 10 ms timer reads the line at each tick, while the list is redrawn at most
 * every kListRefreshMs or at once after a send. The redraw syncs m_mirror with the engine's
 * replies; the three ReplyListView overrides gather removals and new lines so they reach the list
 * in one go. Close and the close box accept; Clear and Escape only empty the list.
 */
#include "crs232commandlinedlg.h"

#include "qtseams.h"
#include "replylinedelegate.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Set by eventFilter and read by keyPressEvent; the destructor puts it back to 0, so a later
// dialog starts with no focused line.
int g_CmdLineFocus = 0;

namespace {

// Same index as kSendIds: edit line i and SEND button i share it and are used only as object
// names.
constexpr int kEditIds[6] = {1251, 1255, 1256, 1257, 1266, 1267};
constexpr int kSendIds[6] = {1258, 1259, 1260, 1261, 1268, 1269};

struct TerminationButton {
    int value;
    int id;
    const char* text;
};
// The value doubles as the button-group id, so idClicked hands over the termination itself and
// setTermination finds its radio by it.
constexpr TerminationButton kTerminations[4] = {
    {TERMINATION_NONE, 1252, "No Termination"},
    {TERMINATION_CRLF, 1253, "CR + LF"},
    {TERMINATION_NUL, 1254, "NUL (0x0)"},
    {TERMINATION_STX_ETX, 1262, "STX / ETX (0x2 / 0x3)"},
};

QPushButton* makeButton(QWidget* parent, int id, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("id%1").arg(id));
    // A focused button does not become the one Enter presses; only the first SEND is made default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

CRS232CommandLineDlg::CRS232CommandLineDlg(const std::string& logFolder, QWidget* parent)
    : ToolDialog(parent), m_engine(logFolder)
{
    setObjectName(QStringLiteral("id208"));
    setWindowTitle(QStringLiteral("RS232 Command line"));
    // Not single-shot: it ticks every kTimerMs until finished or the destructor stops it.
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(this, &QDialog::finished, this, [this] { m_timer.stop(); });

    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    auto* lines = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("id%1").arg(kEditIds[i]));
        // The edit cannot hold more than sendText accepts.
        edit->setMaxLength(static_cast<int>(kMaxCommandText));
        edit->setMinimumWidth(360);
        edit->installEventFilter(this);
        // Every text change, including setText in setCommands, is copied into the matching
        // m_commands entry.
        connect(edit, &QLineEdit::textChanged, this,
                [this, i](const QString& text) { m_commands[static_cast<size_t>(i)] = fromQ(text); });
        auto* send = makeButton(this, kSendIds[i], QStringLiteral("SEND"));
        connect(send, &QPushButton::clicked, this, [this, i] { sendCommand(static_cast<size_t>(i)); });
        addDeviceControl(send);
        if (i == 0) send->setDefault(true);
        lines->addWidget(edit, i, 0);
        lines->addWidget(send, i, 1);
        m_edits[static_cast<size_t>(i)] = edit;
    }
    upper->addLayout(lines, 1);

    auto* group = new QGroupBox(QStringLiteral("Termination"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_terminationGroup = new QButtonGroup(this);
    for (const auto& t : kTerminations) {
        auto* radio = new QRadioButton(QString::fromLatin1(t.text), group);
        radio->setObjectName(QStringLiteral("id%1").arg(t.id));
        m_terminationGroup->addButton(radio, t.value);
        groupLayout->addWidget(radio);
    }
    connect(m_terminationGroup, &QButtonGroup::idClicked, this, [this](int value) { m_termination = value; });
    upper->addWidget(group);
    top->addLayout(upper);

    // SEND FF, SEND 35 and Clear share their row with stored commands 12 to 15; 5 to 11
    // stand in the row below.
    auto* rowA = new QHBoxLayout;
    auto* sendFF = makeButton(this, 3, QStringLiteral("SEND FF"));
    auto* send35 = makeButton(this, 4, QStringLiteral("SEND 35"));
    auto* clear = makeButton(this, 2, QStringLiteral("Clear"));
    connect(sendFF, &QPushButton::clicked, this, [this] { sendFixed("FF"); });
    connect(send35, &QPushButton::clicked, this, [this] { sendFixed("35"); });
    connect(clear, &QPushButton::clicked, this, [this] { reject(); });
    addDeviceControl(sendFF);
    addDeviceControl(send35);
    rowA->addWidget(sendFF);
    rowA->addWidget(send35);
    rowA->addWidget(clear);
    auto* rowB = new QHBoxLayout;
    for (int k = 0; k < 11; ++k) {
        const int id = 5 + k;
        auto* b = makeButton(this, id, QStringLiteral("->"));
        // Stays disabled and shows "->" until OnInitDialog finds a text for it.
        b->setEnabled(false);
        // Button k sends m_commands[6 + k]; for example k = 7 has id 12, sits in row A and sends
        // m_commands[13].
        connect(b, &QPushButton::clicked, this, [this, k] { sendCommand(6 + static_cast<size_t>(k)); });
        addDeviceControl(b);
        (id >= 12 ? rowA : rowB)->addWidget(b);
        m_storedButtons[static_cast<size_t>(k)] = b;
    }
    rowA->addStretch();
    rowB->addStretch();
    top->addLayout(rowA);
    top->addLayout(rowB);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("id1936"));
    m_list->setSortingEnabled(false);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(m_lineDelegate = new ReplyLineDelegate(m_list));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setMinimumHeight(220);
    top->addWidget(m_list, 1);

    m_logProblem = new QLabel(this);
    m_logProblem->setObjectName(QStringLiteral("logProblem"));
    // Shown only once showReplies finds a log problem.
    m_logProblem->hide();
    top->addWidget(m_logProblem);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* close = makeButton(this, 1, QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    top->addLayout(bottom);

    setTermination(TERMINATION_NUL);
}

CRS232CommandLineDlg::~CRS232CommandLineDlg()
{
    m_timer.stop();
    g_CmdLineFocus = 0;
}

void CRS232CommandLineDlg::setCommands(const Commands& commands)
{
    m_commands = commands;
    for (size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(toQ(commands[i]));
    m_commands = commands; // setText above wrote back what an edit line can hold
}

void CRS232CommandLineDlg::setTermination(int termination)
{
    m_termination = termination;
    // An unknown value is still kept in m_termination but checks no radio; TerminateCommand then
    // adds nothing.
    if (QAbstractButton* b = m_terminationGroup->button(termination)) b->setChecked(true);
}

void CRS232CommandLineDlg::OnInitDialog()
{
    for (size_t k = 0; k < m_storedButtons.size(); ++k) {
        const std::string& text = m_commands[6 + k];
        QPushButton* b = m_storedButtons[k];
        b->setText(text.empty() ? QStringLiteral("->") : toQ(text));
        // An empty stored command hides its button as well, so only the set ones appear.
        b->setEnabled(!text.empty());
        b->setVisible(!text.empty());
    }
    m_engine.clear();
    m_list->clear();
    m_lineDelegate->forget();
    // The mirror starts from the engine's emptied list, so the first sync only adds what arrives
    // from now on.
    m_mirror.reset(m_engine.replies());
    m_timer.start();
}

void CRS232CommandLineDlg::sendCommand(size_t index)
{
    // An index past the last command is ignored.
    if (index >= m_commands.size()) return;
    RequestScope scope(this);
    m_engine.sendText(m_commands[index], m_termination);
    showSent();
}

void CRS232CommandLineDlg::sendFixed(const char* text)
{
    RequestScope scope(this);
    m_engine.sendFixed(text, m_termination);
    showSent();
}

void CRS232CommandLineDlg::showSent()
{
    // What came before the request shows now, and its answer as soon as it comes, however
    // recently the list was redrawn.
    showReplies();
    // The next tick sees an invalid clock and redraws as soon as the answer arrives, without
    // waiting for kListRefreshMs.
    m_sinceShown.invalidate();
}

void CRS232CommandLineDlg::OnTimer()
{
    // A tick never runs inside a send (a message box of the send keeps events going).
    if (requestRunning()) return;
    // Once the line is lost, redraws keep coming at the refresh pace even without new bytes.
    if (m_engine.OnTimer() || m_engine.lineLost()) m_repliesWaiting = true;
    // A board that talks without pause would have the list redrawn at every tick.
    if (m_repliesWaiting && (!m_sinceShown.isValid() || m_sinceShown.elapsed() >= kListRefreshMs))
        showReplies();
}

void CRS232CommandLineDlg::showReplies()
{
    m_repliesWaiting = false;
    // The clock restarts even when nothing visible changes, so a streaming board is still redrawn
    // at most every kListRefreshMs.
    m_sinceShown.start();
    // A tick that changed nothing shown (a line at its longest streaming on) leaves the
    // widgets alone.
    if (m_mirror.sync(m_engine.replies(), *this)) {
        // Dropped rows always come from the top, removed before the new lines go to the bottom.
        if (m_dropped > 0) m_list->model()->removeRows(0, m_dropped);
        if (!m_arrived.isEmpty()) m_list->addItems(m_arrived);
        m_dropped = 0;
        m_arrived.clear();
        if (m_list->count() > 0) {
            // The newest line is selected and scrolled into view.
            m_list->setCurrentRow(m_list->count() - 1);
            m_list->scrollToBottom();
        }
    }
    const std::string& problem = m_engine.logProblem();
    // The text is set only when it differs.
    if (m_logProblem->text() != toQ(problem)) m_logProblem->setText(toQ(problem));
    m_logProblem->setVisible(!problem.empty());
}

void CRS232CommandLineDlg::removeFirst()
{
    // Only counted here; showReplies removes all counted rows with one removeRows.
    ++m_dropped;
}

void CRS232CommandLineDlg::replaceLast(const std::string& text)
{
    const QString line = toQ(text);
    // Each line goes through the delegate's measure before it is shown.
    m_lineDelegate->measure(*m_list, line);
    m_list->item(m_list->count() - 1)->setText(line);
}

void CRS232CommandLineDlg::append(const std::string& text)
{
    const QString line = toQ(text);
    m_lineDelegate->measure(*m_list, line);
    // Held until showReplies adds all gathered lines in one addItems.
    m_arrived.append(line);
}

void CRS232CommandLineDlg::reject()
{
    // The same reset as OnInitDialog, but unlike QDialog::reject it never ends exec; the dialog
    // ends only through accept.
    m_engine.clear();
    m_list->clear();
    m_lineDelegate->forget();
    m_mirror.reset(m_engine.replies());
}

void CRS232CommandLineDlg::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && g_CmdLineFocus >= 1 &&
        g_CmdLineFocus <= 6) {
        e->accept();
        sendCommand(static_cast<size_t>(g_CmdLineFocus - 1));
        return;
    }
    ToolDialog::keyPressEvent(e);
}

void CRS232CommandLineDlg::closeEvent(QCloseEvent* e)
{
    // The close box ends the dialog as Close does (the base would clear the list instead).
    e->ignore();
    accept();
}

bool CRS232CommandLineDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < m_edits.size(); ++i)
            if (watched == m_edits[i])
                g_CmdLineFocus = e->type() == QEvent::FocusIn ? static_cast<int>(i) + 1 : 0;
    }
    // Nothing is filtered out; every event still reaches the base.
    return ToolDialog::eventFilter(watched, e);
}
