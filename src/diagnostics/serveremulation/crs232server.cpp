/*
 * Dialog that starts the emulated server loop and lets the user end it. OnStart runs the loop
 * inside its click handler, so the other slots run from the events that the loop pumps. They only
 * set g_ServerStop, and the loop then returns into OnStart. done and closeEvent set the same flag
 * before handing on to ToolDialog.
 */
#include "crs232server.h"

#include "printersink.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

CRS232Server::CRS232Server(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id203"));
    setWindowTitle(QStringLiteral("Simulate RS232-Server"));
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setObjectName(QStringLiteral("id1575"));
    m_start->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("close"), this);
    m_close->setObjectName(QStringLiteral("id1"));
    m_close->setDefault(true);
    addDeviceControl(m_start);
    // A close asked for while the loop runs is carried out once the loop has ended.
    setCloseWhenIdle(true);
    connect(m_start, &QPushButton::clicked, this, &CRS232Server::OnStart);
    connect(m_close, &QPushButton::clicked, this, &CRS232Server::OnOK);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_start);
    layout->addWidget(m_close);
}

void CRS232Server::OnInitDialog()
{
    g_ServerStop = 0;
    g_ServerRunning = 0;
    // Without a default printer, the sheet printer becomes whatever ChosenPrinter returns.
    if (!TakeDefaultPrinter(g_SheetPrinter)) g_SheetPrinter = ChosenPrinter();
}

void CRS232Server::OnStart()
{
    // A click that arrives through the loop's own event pumping is ignored.
    if (g_ServerRunning) return;
    RequestScope scope(this);
    bool ran = false;
    // onRunning runs only after the printer opened, so the button reads Stop just while requests
    // are answered; ran tells whether to relabel it Close afterwards.
    m_engine.run([this, &ran] {
        ran = true;
        m_close->setText(QStringLiteral("Stop"));
    });
    if (ran) m_close->setText(QStringLiteral("Close"));
}

void CRS232Server::OnOK()
{
    if (g_ServerRunning) {
        // While the loop runs, the button only asks it to end and the dialog stays open.
        g_ServerStop = 1;
        return;
    }
    done(QDialog::Accepted);
}

void CRS232Server::done(int result)
{
    // Escape and the close box end the loop first; the window follows when it has.
    if (g_ServerRunning) g_ServerStop = 1;
    ToolDialog::done(result);
}

void CRS232Server::closeEvent(QCloseEvent* e)
{
    if (g_ServerRunning) g_ServerStop = 1;
    ToolDialog::closeEvent(e);
}
