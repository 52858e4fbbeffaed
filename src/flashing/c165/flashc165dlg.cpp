/*
 * Builds the C165 flash dialog from the shared flash-dialog layout with these control ids. It adds
 * only the Fast Flash Mode check box and maps that box to and from C165Members::fastMode, with
 * checked meaning 1.
 */
#include "flashc165dlg.h"

#include <QCheckBox>
#include <QGridLayout>

CFlashC165Dlg::CFlashC165Dlg(QWidget* parent) : C165DialogBase(parent)
{
    const FlashDialogLook look{QStringLiteral("Flashtool C165"),
                               QStringLiteral("C165"),
                               {.file = 1004,
                                .select = 1008,
                                .port = 1001,
                                .status = 1011,
                                .square = 1013,
                                .progress = 1000,
                                .flash = 1010},
                               false};
    buildControls(look, [this](QGridLayout* grid) {
        m_fast = new QCheckBox(QStringLiteral("Fast Flash Mode"), this);
        m_fast->setObjectName(QStringLiteral("id2052"));
        grid->addWidget(m_fast, 1, 2);
        return 1;
    });
}

void CFlashC165Dlg::readOptions(C165Members& members)
{
    members.fastMode = m_fast->isChecked() ? 1 : 0;
}

void CFlashC165Dlg::showOptions(const C165Members& members)
{
    // Any nonzero fastMode shows as checked.
    m_fast->setChecked(members.fastMode != 0);
}
