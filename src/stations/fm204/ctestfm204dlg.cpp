/*
 * Lays out Start, a read-only data field and close. Start runs one Fm204Test::start inside a
 * RequestScope. The engine's showText callback writes each new text into the field and repaints it
 * at once, so "read barcode" is visible while the scan waits.
 */
#include "ctestfm204dlg.h"

#include "qtseams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTestFM204Dlg::CTestFM204Dlg(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id201"));
    setWindowTitle(QStringLiteral("Test FM204 external connected"));

    auto* start = new QPushButton(QStringLiteral("Start"), this);
    start->setObjectName(QStringLiteral("id1547"));
    start->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, [this] { onStart(); });
    addDeviceControl(start);

    m_data = new QLineEdit(this);
    m_data->setObjectName(QStringLiteral("id1548"));
    m_data->setReadOnly(true);
    // An answer holds up to 256 bytes including its CR, so a barcode is at most 255 characters.
    m_data->setMaxLength(255);
    m_data->setMinimumWidth(300);

    auto* close = new QPushButton(QStringLiteral("close"), this);
    close->setObjectName(QStringLiteral("id1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(start);
    row->addWidget(new QLabel(QStringLiteral("data"), this));
    row->addWidget(m_data, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(bottom);

    m_engine.showText = [this](const std::string& text) {
        m_data->setText(toQ(text));
        m_data->repaint();
    };
    // The constructor of Fm204Test sets its prompt without calling showText, so the field has to
    // be filled here.
    m_data->setText(toQ(m_engine.text()));
}

void CTestFM204Dlg::onStart()
{
    RequestScope scope(this);
    m_engine.start();
}
