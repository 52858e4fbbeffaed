#include "csnifferdlg.h"

#include "globals.h"
#include "qtseams.h"
#include "uiseams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QColor colourOf(SnifferSide side)
{
    const RtfColour c = side == SnifferSide::A ? kSnifferColourA : kSnifferColourB;
    return QColor(c.red, c.green, c.blue);
}

QPlainTextEdit* makePane(QWidget* parent, int id, const QFont& font)
{
    auto* pane = new QPlainTextEdit(parent);
    pane->setObjectName(QStringLiteral("id%1").arg(id));
    pane->setReadOnly(true);
    pane->setUndoRedoEnabled(false);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->document()->setDefaultFont(font);
    return pane;
}

} // namespace

CSnifferDlg::CSnifferDlg(int portA, int portB, QWidget* parent)
    : QDialog(parent), m_portA(portA), m_portB(portB)
{
    setObjectName(QStringLiteral("id231"));
    setWindowTitle(QStringLiteral("RS232 Sniffer"));
    m_timer.setInterval(kDrainMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { drain(); });

    // Bold 12-point "Courier New", black; each insertion takes its port's colour on white.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(12);
    font.setBold(true);
    QTextCharFormat format;
    format.setFont(font);
    format.setBackground(Qt::white);
    m_formatA = m_formatB = format;
    m_formatA.setForeground(colourOf(SnifferSide::A));
    m_formatB.setForeground(colourOf(SnifferSide::B));

    auto* top = new QVBoxLayout(this);
    auto* panes = new QGridLayout;
    panes->addWidget(new QLabel(QStringLiteral("HEX-Window"), this), 0, 0);
    panes->addWidget(new QLabel(QStringLiteral("ASCII-Window"), this), 0, 1);
    m_hexPane = makePane(this, 1936, font);
    m_charPane = makePane(this, 1935, font);
    m_hexPane->setMinimumSize(620, 360);
    m_charPane->setMinimumSize(230, 360);
    panes->addWidget(m_hexPane, 1, 0);
    panes->addWidget(m_charPane, 1, 1);
    panes->setColumnStretch(0, 3);
    panes->setColumnStretch(1, 1);
    top->addLayout(panes, 1);

    m_logProblem = new QLabel(this);
    m_logProblem->setObjectName(QStringLiteral("logProblem"));
    m_logProblem->hide();
    top->addWidget(m_logProblem);

    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("id1938"));
    clear->setAutoDefault(false);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("id1937"));
    save->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(clear);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(ok);
    top->addLayout(buttons);
}

CSnifferDlg::~CSnifferDlg()
{
    m_timer.stop();
    StopSnifferThreads();
}

void CSnifferDlg::OnInitDialog()
{
    BeginSnifferRun(m_logMode == 1);
    clearPanes();
    m_lostShownA = m_lostShownB = false;
    m_logProblem->hide();
    StartSnifferThreads(g_ComHandle, g_ComHandle2);
    m_timer.start();
}

void CSnifferDlg::clearPanes()
{
    m_hexText.clear();
    m_charText.clear();
    m_hexPane->clear();
    m_charPane->clear();
}

void CSnifferDlg::showBatch(QPlainTextEdit* pane, const std::vector<SnifferPiece>& batch,
                            std::string SnifferPiece::*text, size_t lines)
{
    // The cursor is placed by position inside edit blocks: a cursor that moves by blocks
    // lays out every line it passes (as QTextDocument's own maximum block count does),
    // which cost more than everything else here.
    QTextDocument* document = pane->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(document->characterCount() - 1);
    for (const SnifferPiece& run : batch)
        cursor.insertText(toQ(run.*text), run.side == SnifferSide::A ? m_formatA : m_formatB);
    cursor.endEditBlock();
    // A block per line, and an empty one after a line feed. The oldest go in a change of
    // their own, so the pane lays out only what it shows.
    const int shown = document->blockCount() - (document->lastBlock().length() <= 1 ? 1 : 0);
    const int excess = shown - static_cast<int>(lines);
    if (excess <= 0) return;
    cursor.beginEditBlock();
    cursor.setPosition(0);
    cursor.setPosition(document->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

void CSnifferDlg::drain()
{
    // A message box below keeps the timer running; its ticks wait for this one.
    if (m_draining) return;
    m_draining = true;
    SnifferOutput out = TakeSnifferOutput();
    // The queue dropped lines the panes would have dropped too; what they held goes.
    if (out.dropped) clearPanes();
    std::vector<SnifferPiece> batch;
    bool lineEnded = false;
    for (SnifferPiece& piece : out.pieces) {
        m_hexText.append(piece.side, piece.hex);
        m_charText.append(piece.side, piece.chars);
        lineEnded = lineEnded || (!piece.hex.empty() && piece.hex.back() == '\n');
        if (!batch.empty() && batch.back().side == piece.side) {
            batch.back().hex += piece.hex;
            batch.back().chars += piece.chars;
        } else {
            batch.push_back(std::move(piece));
        }
    }
    if (!batch.empty()) {
        showBatch(m_hexPane, batch, &SnifferPiece::hex, m_hexText.lineCount());
        showBatch(m_charPane, batch, &SnifferPiece::chars, m_charText.lineCount());
    }
    if (lineEnded) {
        for (QPlainTextEdit* pane : {m_hexPane, m_charPane})
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    }
    m_logProblem->setText(toQ(out.logProblem));
    m_logProblem->setVisible(!out.logProblem.empty());
    // A line that vanished is said once; the other port goes on.
    if (out.lostA && !m_lostShownA) {
        m_lostShownA = true;
        ShowMessage("Connection to COM-Port COM" + std::to_string(m_portA) + " lost", MsgIcon::Error);
    }
    if (out.lostB && !m_lostShownB) {
        m_lostShownB = true;
        ShowMessage("Connection to COM-Port COM" + std::to_string(m_portB) + " lost", MsgIcon::Error);
    }
    m_draining = false;
}

void CSnifferDlg::OnClear()
{
    ClearSnifferLines();
    clearPanes();
}

void CSnifferDlg::OnSave()
{
    drain();
    SaveSnifferPanes(m_hexText, m_charText);
}

void CSnifferDlg::done(int result)
{
    // Both threads have left their loops before the window goes and the ports close.
    m_timer.stop();
    StopSnifferThreads();
    QDialog::done(result);
}
