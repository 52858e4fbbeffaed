/*
 * Builds the Lanvik dialog: two port lists, the card feed, one button per kMechanicButtons entry
 * plus the printer form feed, and Close. A list's index is the port number itself. takePorts
 * copies both indexes into the engine before each device action, so the engine always uses the
 * current selection. The form feed goes straight to PrintBlankSheet and does not touch the engine
 * or the ports.
 */
#include "clanvikdlg.h"

#include "blanksheet.h"
#include "uiseams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* portList(QWidget* parent, int id, const char* none)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("id%1").arg(id));
    list->addItem(QString::fromLatin1(none));
    // Index 0 is the dashed entry and index n is COMn, so index 3 means port 3; openPort opens
    // only ports above 0.
    for (int n = 1; n <= 10; ++n)
        list->addItem(QStringLiteral("COM%1").arg(n));
    return list;
}

} // namespace

CLanvikDlg::CLanvikDlg(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id155"));
    setWindowTitle(QStringLiteral("Lanvik Test"));

    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QStringLiteral("id%1").arg(id));
        b->setAutoDefault(false);
        addDeviceControl(b);
        return b;
    };

    m_encoder = portList(this, 1037, "--------");
    m_mechanic = portList(this, 1038, "---------");
    auto* ports = new QGridLayout;
    ports->addWidget(new QLabel(QStringLiteral("encoder port"), this), 0, 0);
    ports->addWidget(m_encoder, 0, 1);
    ports->addWidget(new QLabel(QStringLiteral("mechanic port"), this), 1, 0);
    ports->addWidget(m_mechanic, 1, 1);

    auto* feed = button(1034, "feed a card");
    connect(feed, &QPushButton::clicked, this, [this] { onFeedCard(); });

    auto* mechanic = new QGroupBox(QStringLiteral("Mechanic test"), this);
    auto* mechanicLayout = new QVBoxLayout(mechanic);
    for (const MechButton& b : kMechanicButtons) {
        auto* w = button(b.id, b.caption);
        // The button was created under the dialog and is moved into the group; it stays registered
        // as a device control.
        w->setParent(mechanic);
        // The lambda keeps a reference to the list entry, not a copy, so that entry must outlive
        // the button.
        connect(w, &QPushButton::clicked, this, [this, &b] { onMechanic(b); });
        mechanicLayout->addWidget(w);
    }
    auto* formFeed = button(1218, "printer formfeed");
    formFeed->setParent(mechanic);
    connect(formFeed, &QPushButton::clicked, this, [this] { onFormFeed(); });
    mechanicLayout->addWidget(formFeed);

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("id1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ports);
    layout->addWidget(feed);
    layout->addWidget(mechanic);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

void CLanvikDlg::OnInitDialog()
{
    // A port number outside the lists selects nothing.
    m_encoder->setCurrentIndex(m_engine.encoderPort);
    // The lists must show the preset ports before startUp opens the mechanic port.
    m_mechanic->setCurrentIndex(m_engine.mechanicPort);
    RequestScope scope(this);
    m_engine.startUp();
}

void CLanvikDlg::takePorts()
{
    // With nothing selected the index is -1, which openPort refuses just as it refuses 0.
    m_engine.encoderPort = m_encoder->currentIndex();
    m_engine.mechanicPort = m_mechanic->currentIndex();
}

void CLanvikDlg::onMechanic(const MechButton& button)
{
    takePorts();
    RequestScope scope(this);
    m_engine.mechanicCommand(button);
}

void CLanvikDlg::onFeedCard()
{
    takePorts();
    RequestScope scope(this);
    m_engine.feedCard();
}

void CLanvikDlg::onFormFeed()
{
    // Only these two failures are reported; every other result passes silently.
    switch (PrintBlankSheet("Tavo")) {
    case BlankSheetResult::NoDefaultPrinter:
        ShowMessage("No Default Printer defined", MsgIcon::Exclamation);
        break;
    case BlankSheetResult::CannotOpen:
        ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
        break;
    default:
        break;
    }
}
