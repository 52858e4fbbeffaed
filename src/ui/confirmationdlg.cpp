/*
 * Builds a modal yes/no dialog whose label shows the caller's question. Every way of ending the
 * dialog maps onto 1 for Yes or 2 for No.
 */
#include "confirmationdlg.h"

#include "qtseams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CConfirmationDlg::CConfirmationDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("id153"));
    setWindowTitle(QStringLiteral("Confirmation"));
    m_text = new QLabel(QStringLiteral("Abort ?"), this);
    m_text->setObjectName(QStringLiteral("id1022"));
    m_text->setAlignment(Qt::AlignCenter);
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("id1"));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("id2"));
    // The buttons end exec() with these exact codes. DoModal folds any other result into 2.
    connect(yes, &QPushButton::clicked, this, [this] { done(1); });
    connect(no, &QPushButton::clicked, this, [this] { done(2); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

int CConfirmationDlg::DoModal()
{
    // The question is converted from code page 1252 on every run, so a question changed between
    // runs is shown as it now stands.
    m_text->setText(toQ(m_question));
    // Escape and the close box end a QDialog with 0 (rejected): that is No.
    const int result = exec();
    return result == 1 ? 1 : 2;
}
