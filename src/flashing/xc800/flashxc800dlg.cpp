/*
 * Builds the XC800 flash dialog on the shared flash dialog base: the common controls come from
 * buildControls with this dialog's title and control numbers, and the extra row adds an editable
 * baud combo and the Fast-LIN check box. Clicks on those two are forwarded at once to the engine
 * m_tool, and readOptions and showOptions copy their state between the widgets and XC800Members.
 */
#include "flashxc800dlg.h"

#include "qtseams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

CFlashXC800Dlg::CFlashXC800Dlg(QWidget* parent) : XC800DialogBase(parent)
{
    const FlashDialogLook look{QStringLiteral("Flashtool XC800"),
                               QStringLiteral("XC800"),
                               {.file = 1939,
                                .select = 1943,
                                .port = 1938,
                                .status = 1940,
                                .square = 1944,
                                .progress = 1941,
                                .flash = 1942},
                               true};
    buildControls(look, [this](QGridLayout* grid) {
        m_baud = new QComboBox(this);
        m_baud->setObjectName(QStringLiteral("id2092"));
        m_baud->setEditable(true);
        // The combo is editable, so a rate outside the list can be typed; XC800BaudFromText takes
        // the digits it begins with.
        for (const char* rate : kXC800BaudRates)
            m_baud->addItem(QString::fromLatin1(rate));
        m_lin = new QCheckBox(QStringLiteral("Fast-LIN support"), this);
        m_lin->setObjectName(QStringLiteral("id2052"));
        grid->addWidget(new QLabel(QStringLiteral("Baudrate"), this), 1, 2);
        grid->addWidget(m_baud, 1, 3);
        grid->addWidget(m_lin, 1, 4);
        return 3;
    });
    connect(m_lin, &QCheckBox::clicked, this, [this] { m_tool.OnFastLinSupport(); });
    // Only a pick from the list is forwarded here; a typed rate reaches the engine when OnFlash,
    // OnOK or OnClose read the controls.
    connect(m_baud, &QComboBox::activated, this,
            [this](int index) { m_tool.OnSelChangeBaudRate(fromQ(m_baud->itemText(index))); });
}

CFlashXC800Dlg::~CFlashXC800Dlg()
{
    // The engine's timer is killed and the LIN choice stored while the widgets still exist.
    m_tool.OnDestroy();
}

void CFlashXC800Dlg::readOptions(XC800Members& members)
{
    members.baudText = fromQ(m_baud->currentText());
    // The check box is stored as 1 or 0, the form linSupport uses.
    members.linSupport = m_lin->isChecked() ? 1 : 0;
}

void CFlashXC800Dlg::showOptions(const XC800Members& members)
{
    m_baud->setEditText(toQ(members.baudText));
    m_lin->setChecked(members.linSupport != 0);
}
