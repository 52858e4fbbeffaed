/*
 * Builds the single-command test dialog and sends every button through run, which may first copy
 * the edits into the engine, then calls the engine inside a RequestScope, then may show the
 * engine's values again. Plain commands neither take nor show values, the "set" and scanner
 * buttons do both, and init only shows them. The engine's showValues callback lets readBarcode put
 * "Reading Barcode !" on screen while its request is still running. m_offsets follows the order of
 * kOmbrelOffsets, which takeValues and showValues both rely on.
 */
#include "combreldlg.h"

#include "blanksheet.h"
#include "qtseams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Finds a plain command by button id; an id not in kOmbrelPlainCommands silently gets the first
// entry, so every id passed below must be listed there.
const OmbrelButton& plain(int id)
{
    for (const OmbrelButton& b : kOmbrelPlainCommands)
        if (b.id == id) return b;
    return kOmbrelPlainCommands[0];
}

} // namespace

COmbrelDlg::COmbrelDlg(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id227"));
    setWindowTitle(QStringLiteral("Ombrel / Ombrax single command test"));

    // A button either works with the edits as they are (plain commands), or takes the
    // values first and shows them afterwards, or only shows them afterwards (init).
    auto button = [this](int id, const QString& text, std::function<void()> action, bool takesValues,
                         bool showsValues = true) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("id%1").arg(id));
        // Not auto-default, so Enter in an edit does not fire a machine request; only OK is the
        // default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
                [this, action, takesValues, showsValues] { run(action, takesValues, showsValues); });
        addDeviceControl(b);
        return b;
    };
    auto plainButton = [&](int id) {
        const OmbrelButton& b = plain(id);
        // b refers to an element of a constexpr global array, so capturing it by reference stays
        // valid after plainButton returns.
        return button(
            id, QString::fromLatin1(b.caption), [this, &b] { m_engine.plainCommand(b); }, false, false);
    };
    auto offsetEdit = [this](size_t i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("id%1").arg(kOmbrelOffsets[i].editId));
        edit->setAlignment(Qt::AlignCenter);
        // Digits only, five at most: the requests carry five.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
        edit->setMaxLength(5);
        // Stored at the offset's index, not in creation order, so slot i always matches
        // kOmbrelOffsets[i] and values.offsets[i].
        m_offsets[i] = edit;
        return edit;
    };
    auto setButton = [&](size_t i) {
        return button(
            kOmbrelOffsets[i].setId, QStringLiteral("set"), [this, i] { m_engine.setOffset(i); }, true);
    };

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(button(
                        1905, QStringLiteral("init"), [this] { m_engine.init(); }, false),
                    row++, 0);
    auto* printSheet = new QPushButton(QStringLiteral("print sheet"), this);
    printSheet->setObjectName(QStringLiteral("id1929"));
    printSheet->setAutoDefault(false);
    connect(printSheet, &QPushButton::clicked, this, [this] { onPrintSheet(); });
    grid->addWidget(printSheet, row++, 0);
    grid->addWidget(plainButton(1930), row++, 0);
    grid->addWidget(plainButton(1906), row++, 0);
    // The card positions with their offsets: right (X offset 2), left (1), middle (3).
    for (auto [id, offset] : {std::pair<int, size_t>{1907, 1}, {1908, 0}, {1909, 2}}) {
        grid->addWidget(plainButton(id), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("Offset"), this), row, 1);
        grid->addWidget(offsetEdit(offset), row, 2);
        grid->addWidget(setButton(offset), row++, 3);
    }
    grid->addWidget(plainButton(1910), row++, 0);
    grid->addWidget(plainButton(1911), row++, 0);

    auto* sheets = new QGroupBox(this);
    auto* sheetGrid = new QGridLayout(sheets);
    sheetGrid->addWidget(plainButton(1918), 0, 0);
    sheetGrid->addWidget(plainButton(1919), 1, 0);
    // Slot 3 is the sheet Y offset sent with "1D1", placed in the sheet group with its own "set"
    // button.
    sheetGrid->addWidget(offsetEdit(3), 1, 1);
    sheetGrid->addWidget(setButton(3), 1, 2);
    sheetGrid->addWidget(plainButton(1920), 2, 0);
    grid->addWidget(sheets, row++, 0, 1, 4);

    m_symbology = new QComboBox(this);
    m_symbology->setObjectName(QStringLiteral("id1924"));
    // The combo index follows kSymbologies, and values.symbology keeps that list index; the
    // scanner code is looked up from it only when the request is built.
    for (const Symbology& s : kSymbologies)
        m_symbology->addItem(QString::fromLatin1(s.text));
    grid->addWidget(
        button(
            1926, QStringLiteral("init sheet barcode scanner"), [this] { m_engine.initScanner(); }, true),
        row, 0);
    grid->addWidget(m_symbology, row++, 1, 1, 3);
    m_barcode = new QLineEdit(this);
    m_barcode->setObjectName(QStringLiteral("id1928"));
    grid->addWidget(button(
                        1927, QStringLiteral("read barcode"), [this] { m_engine.readBarcode(); }, true),
                    row, 0);
    grid->addWidget(m_barcode, row++, 1, 1, 3);
    m_bl1300 = new QCheckBox(QStringLiteral("BL1300 instead DS2KN barcode scanner"), this);
    m_bl1300->setObjectName(QStringLiteral("id1970"));
    grid->addWidget(m_bl1300, row++, 0, 1, 4);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    // Hooked up before the first showValues, which then shows the start offsets 246, 19, 122 and
    // 6.
    m_engine.showValues = [this] { showValues(); };
    showValues();
}

void COmbrelDlg::OnInitDialog()
{
    // Resets the list to its first entry (Code128), whatever was chosen before.
    m_engine.values.symbology = 0;
    showValues();
}

void COmbrelDlg::takeValues()
{
    OmbrelControls controls;
    controls.barcode = fromQ(m_barcode->text());
    for (size_t i = 0; i < m_offsets.size(); ++i)
        controls.offsets[i] = fromQ(m_offsets[i]->text());
    controls.symbology = m_symbology->currentIndex();
    controls.bl1300 = m_bl1300->isChecked();
    // A refused value is said; the handler goes on with the values kept.
    TakeOmbrelValues(controls, m_engine.values);
}

void COmbrelDlg::showValues()
{
    const OmbrelValues& v = m_engine.values;
    m_barcode->setText(toQ(v.barcode));
    for (size_t i = 0; i < m_offsets.size(); ++i)
        m_offsets[i]->setText(QString::number(v.offsets[i]));
    m_symbology->setCurrentIndex(v.symbology);
    m_bl1300->setChecked(v.bl1300);
    // Paints the barcode edit at once, so the waiting text appears before readBarcode's blocking
    // reads return control to the event loop.
    m_barcode->repaint();
}

void COmbrelDlg::run(const std::function<void()>& action, bool takesValues, bool showsValues)
{
    // Taken before the request scope opens; a refused offset only shows its message, and the
    // action still runs with the values that were kept.
    if (takesValues) takeValues();
    {
        // The scope covers only the engine call; values are shown after it has closed.
        RequestScope scope(this);
        action();
    }
    if (showsValues) this->showValues();
}

void COmbrelDlg::onPrintSheet()
{
    // Only the two open failures get a message; any other result passes silently.
    const BlankSheetResult result = PrintBlankSheet("Tavo");
    if (result == BlankSheetResult::NoDefaultPrinter || result == BlankSheetResult::CannotOpen)
        ShowMessage("Cannot open printer", MsgIcon::Exclamation, MsgButtons::Ok, "Fehler!");
}
