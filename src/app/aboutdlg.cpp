/*
 * Builds the About dialog: the logo at top left and, beside it, the program name in bold, a fixed
 * line about the program and the release text, with the OK button alone on a bottom row that
 * accepts the dialog. Whether the partner variant is active picks both the logo and the release
 * text.
 */
#include "aboutdlg.h"

#include "globals.h"
#include "pictures.h"
#include "qtseams.h"
#include "version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    // Read once, so the logo and the release text always come from the same variant.
    const bool partner = g_VariantActive != 0;
    setWindowTitle(toQ("About " + g_ProgramName));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("id2030"));
    picture->setPixmap(QPixmap::fromImage(LogoPicture(partner)));

    auto* name = new QLabel(toQ(g_ProgramName), this);
    name->setObjectName(QStringLiteral("id2029"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);

    auto* line = new QLabel(QStringLiteral("Service and set-up tool for card-processing machines"), this);
    line->setObjectName(QStringLiteral("id2385"));

    auto* version = new QLabel(QString::fromLatin1(ReleaseDateText(partner)), this);
    version->setObjectName(QStringLiteral("id1964"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(line);
    texts->addWidget(version);
    // The stretch keeps the three texts at the top of their column when the logo is taller than
    // they are.
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}
