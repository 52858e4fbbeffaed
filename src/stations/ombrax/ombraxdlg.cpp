/*
 * Builds the card-mailing line's window and moves values between its controls and OmbraxModel.
 * Every control is registered under a numeric id in one of four maps, and these are the ids the
 * model's key table uses, so takeControls and showModel copy values wholesale without knowing what
 * each control means. Each handler keeps one order: take the controls into the model (stopping
 * when a number is refused), let the model act, then repaint every control and its enabled state
 * from the model. OnInitDialog must follow construction: it starts the model, which writes the
 * colour table, then creates the shared brushes and lamp pictures the destructor releases.
 */
#include "ombraxdlg.h"

#include "filechooser.h"
#include "jobfolder.h"
#include "lineprinters.h"
#include "moduletypes.h"
#include "printchooser.h"
#include "printersink.h"
#include "qtseams.h"
#include "sharedobjects.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives each control an object name such as "id1492" for id 1492, so a control can be found by the
// id the model uses.
QString idName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// g_ColorTable holds 0x00BBGGRR values.
QColor tableColour(int slot)
{
    // Red comes from the lowest byte: the table's 0x0000FF gives QColor(255, 0, 0) and 0xFF0000
    // gives blue.
    const uint32_t v = g_ColorTable[slot];
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Draws a 20 by 20 lamp on a transparent background, a circle inset by 2 pixels, filled with the
// colour and outlined in a darker shade of it.
QPixmap lampPicture(const QColor& colour)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(220), 1.5));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 16, 16));
    return pixmap;
}

// The brushes the dialog's colours use (slots of g_ColorBrushes).
enum BrushSlot { BRUSH_WHITE = 0, BRUSH_RED = 2, BRUSH_PALE_GREEN = 10, BRUSH_PALE_RED = 11 };
// The brushes OnInitDialog creates and the destructor releases; the pale red brush sits in slot 11
// but takes its colour from table slot 12.
const int kBrushSlots[] = {BRUSH_WHITE, BRUSH_RED, BRUSH_PALE_GREEN, BRUSH_PALE_RED};

// A rate: rising pale green and falling pale red text on black, in a field of the text's
// colour; otherwise the window's own colours.
void showRate(QLabel* label, const std::string& text, FieldColours colours)
{
    // Escaped because a rising or falling rate is placed inside an HTML span below.
    const QString value = toQ(text).toHtmlEscaped();
    // Any other colouring clears the fill and palette that an earlier rising or falling value left
    // on the label.
    if (colours != FieldColours::Rising && colours != FieldColours::Falling) {
        label->setAutoFillBackground(false);
        label->setPalette(QPalette());
        label->setText(value);
        return;
    }
    // Table slot for the text colour, brush slot for the field; until OnInitDialog creates the
    // brushes the field falls back to the table colour itself. Example: a falling rate gets table
    // slot 12 for the text and brush 11 for the field, with table slot 1 behind the text.
    const int slot = colours == FieldColours::Rising ? 10 : 12;
    const BrushSlot brush = colours == FieldColours::Rising ? BRUSH_PALE_GREEN : BRUSH_PALE_RED;
    QPalette palette = label->palette();
    palette.setBrush(QPalette::Window,
                     g_ColorBrushes[brush] ? *g_ColorBrushes[brush] : QBrush(tableColour(slot)));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setText(QStringLiteral("<span style=\"color:%1; background-color:%2\">%3</span>")
                       .arg(tableColour(slot).name(), tableColour(1).name(), value));
}

} // namespace

OmbraxDlg::OmbraxDlg(QWidget* parent) : ToolDialog(parent)
{
    // "Close" during a batch or reset closes the window once it has ended.
    setCloseWhenIdle(true);
    setWindowTitle(QStringLiteral("Ombrax"));
    ReleaseCardPrinterAtExit();
    // Only the controls are made here; the model's values, the colours and the printers arrive in
    // OnInitDialog.
    build();
}

OmbraxDlg::~OmbraxDlg()
{
    // Releases the shared brushes and lamp pictures OnInitDialog created; showRate and
    // showRunValues check these slots for emptiness before use.
    for (int slot : kBrushSlots)
        g_ColorBrushes[slot].reset();
    g_StatusBitmaps[0].reset();
    g_StatusBitmaps[1].reset();
}

QPushButton* OmbraxDlg::addButton(int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(idName(id));
    // Off so Enter in an edit does not press whichever button last had focus; Close is the one
    // default button.
    b->setAutoDefault(false);
    // A second button with the same id would replace this entry, so each id must be used once per
    // map.
    m_buttons[id] = b;
    return b;
}

QCheckBox* OmbraxDlg::addCheck(int id, const char* text)
{
    auto* c = new QCheckBox(QString::fromLatin1(text), this);
    c->setObjectName(idName(id));
    // Radios go into this same map, since the model treats both as checked or unchecked controls.
    m_checks[id] = c;
    return c;
}

void OmbraxDlg::build()
{
    // Width 60 suits the short number fields; 16777215 is Qt's largest widget size, used for
    // fields that may grow.
    auto edit = [this](int id, int width = 60) {
        auto* e = new QLineEdit(this);
        e->setObjectName(idName(id));
        e->setMaximumWidth(width);
        m_edits[id] = e;
        return e;
    };
    auto radio = [this](int id, const char* text) {
        auto* r = new QRadioButton(QString::fromLatin1(text), this);
        r->setObjectName(idName(id));
        m_checks[id] = r;
        // Each radio, run mode or firmware alike, only takes the controls and repaints, so the
        // enabled states follow the new choice.
        connect(r, &QRadioButton::clicked, this, [this] { onRunMode(); });
        return r;
    };
    auto portCombo = [this](int id) {
        auto* c = new QComboBox(this);
        c->setObjectName(idName(id));
        // Editable, so a port besides "----" and COM1 to COM9 can be typed; takeControls reads the
        // current text, typed or chosen.
        c->setEditable(true);
        c->addItem(QStringLiteral("----"));
        for (int n = 1; n <= 9; ++n)
            c->addItem(QStringLiteral("COM%1").arg(n));
        m_combos[id] = c;
        return c;
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };

    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    // Job file.
    auto* job = new QHBoxLayout;
    job->addWidget(label("Job"));
    // Stretch 1 lets the job name take the row's spare width.
    job->addWidget(edit(1492, 16777215), 1);
    job->addWidget(addButton(1118, "Select"));
    job->addWidget(addButton(4, "Save"));
    top->addLayout(job);
    top->addLayout(columns);

    // Ports and their resets.
    auto* ports = new QGridLayout;
    ports->addWidget(label("Card Channel Port"), 0, 0);
    ports->addWidget(portCombo(1075), 0, 1);
    ports->addWidget(addButton(1087, "Reset"), 0, 2);
    ports->addWidget(label("Paper Channel Port"), 1, 0);
    ports->addWidget(portCombo(1076), 1, 1);
    ports->addWidget(addButton(1088, "Reset"), 1, 2);
    left->addLayout(ports);

    auto* mode = new QGroupBox(QStringLiteral("Select Function"), this);
    // Once added to a box's layout each radio becomes that box's child, so auto-exclusivity keeps
    // the run modes and the firmware as two separate groups.
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->addWidget(radio(1078, "Card Reject"));
    modeLayout->addWidget(radio(1096, "Card + Paper Process"));
    modeLayout->addWidget(radio(1081, "Paper Reject"));
    modeLayout->addWidget(radio(1091, "Paper Passthrough"));
    left->addWidget(mode);

    auto* firmware = new QGroupBox(QStringLiteral("Firmware"), this);
    auto* firmwareLayout = new QVBoxLayout(firmware);
    firmwareLayout->addWidget(radio(1192, "Ombrax"));
    firmwareLayout->addWidget(radio(1193, "Lanvik (Win)"));
    firmwareLayout->addWidget(radio(1194, "Lanvik (DOS)"));
    left->addWidget(firmware);

    auto* stores = new QGridLayout;
    stores->addWidget(label("Card store"), 0, 0);
    stores->addWidget(edit(1089), 0, 1);
    stores->addWidget(label("Sheet store"), 1, 0);
    stores->addWidget(edit(1090), 1, 1);
    stores->addWidget(label("Page(s) per Order"), 2, 0);
    stores->addWidget(edit(1092), 2, 1);
    left->addLayout(stores);

    const std::pair<int, const char*> options[] = {{1116, "wait for card"},
                                                   {1119, "wait for online feeder"},
                                                   {1121, "wait for online feeder (29)"},
                                                   {1120, "enable plugging check"},
                                                   {1122, "Omron not chip modul"},
                                                   {1123, "fast mode enabled"},
                                                   {1105, "Read Magstripe Track 1"},
                                                   {1106, "Enable Barcode Paper"},
                                                   {1108, "Use Sheet Feeder"},
                                                   {1117, "card passthrough"}};
    for (const auto& [id, text] : options)
        left->addWidget(addCheck(id, text));
    left->addStretch(1);

    // The positions as they lie on the sheet: left, middle and right column, row 4 at the
    // top; each column's offset under it, each row's offset to its right.
    auto* positions = new QGroupBox(QStringLiteral("Card Position"), this);
    auto* grid = new QGridLayout(positions);
    // Index 0 is unused so a column number indexes directly; column 3 (middle) lands between left
    // and right on screen.
    const int screenColumnOf[] = {0, 0, 2, 1}; // by column number 1 (left), 2 (right), 3 (middle)
    const int xOffsetIds[] = {1113, 1115, 1114};
    const int yOffsetIds[] = {1112, 1111, 1110, 1109};
    for (int i = 0; i < kCardPositions; ++i) {
        // Ids 1480 to 1491 in file order, the order in which the model's positions key reads them
        // from its first control.
        auto* box = addCheck(kFirstPositionControl + i, "");
        // Row 4 lands in grid row 0 at the top and row 1 in grid row 3. Example: a position in row
        // 2, column 3 goes to grid row 2, grid column 1.
        grid->addWidget(box, 4 - RowOfPosition(i), screenColumnOf[ColumnOfPosition(i)], Qt::AlignCenter);
        connect(box, &QCheckBox::clicked, this, [this, i] { onPosition(i); });
    }
    // Row offsets sit in grid column 3 beside their rows; the column offsets below sit in grid row
    // 4 under their columns.
    for (int row = 1; row <= 4; ++row)
        grid->addWidget(edit(yOffsetIds[row - 1]), 4 - row, 3);
    for (int column = 1; column <= 3; ++column)
        grid->addWidget(edit(xOffsetIds[column - 1]), 4, screenColumnOf[column]);
    right->addWidget(positions);

    auto* printers = new QGridLayout;
    printers->addWidget(label("Printer Driver Sheet"), 0, 0);
    printers->addWidget(edit(1077, 16777215), 0, 1);
    printers->addWidget(addButton(1082, "Select"), 0, 2);
    printers->addWidget(addCheck(1180, "Printer Driver Card"), 1, 0);
    printers->addWidget(edit(1103, 16777215), 1, 1);
    printers->addWidget(addButton(1104, "Select"), 1, 2);
    printers->addWidget(addCheck(1181, "Full Print"), 2, 0);
    printers->setColumnStretch(1, 1);
    // The printer names are shown, not typed: only the Select buttons change them, though
    // takeControls still reads these edits back.
    for (int id : {1077, 1103}) {
        m_edits[id]->setEnabled(false);
        m_edits[id]->setMinimumWidth(180);
    }
    right->addLayout(printers);

    const std::pair<int, const char*> printOptions[] = {{1176, "Print data"},
                                                        {1177, "Print OverlayText"},
                                                        {1178, "Print Sheet Frame"},
                                                        {1179, "Print Card Frame"},
                                                        {1182, "Print Duplex"}};
    for (const auto& [id, text] : printOptions)
        right->addWidget(addCheck(id, text));

    // The run's values.
    auto* values = new QGridLayout;
    // Run values live only in these labels, outside the maps, so takeControls never reads them and
    // only showRunValues writes them.
    auto valueLabel = [this](int id) {
        auto* l = new QLabel(this);
        l->setObjectName(idName(id));
        l->setMinimumWidth(80);
        return l;
    };
    values->addWidget(label("cards"), 0, 0);
    values->addWidget(m_cards = valueLabel(1084), 0, 1);
    values->addWidget(label("time ellapsed"), 1, 0);
    values->addWidget(m_elapsed = valueLabel(1085), 1, 1);
    values->addWidget(label("cph (average)"), 2, 0);
    values->addWidget(m_average = valueLabel(1086), 2, 1);
    values->addWidget(label("cph (actual)"), 3, 0);
    values->addWidget(m_actual = valueLabel(1093), 3, 1);
    m_lamp = new QLabel(this);
    m_lamp->setObjectName(idName(1445));
    // The lamp spans the first two rows of the values.
    values->addWidget(m_lamp, 0, 2, 2, 1);
    right->addLayout(values);
    right->addStretch(1);

    m_message = new QLineEdit(this);
    m_message->setObjectName(idName(1929));
    m_message->setReadOnly(true);
    top->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(1083, "Start Batch"));
    buttons->addWidget(addButton(2, "Stop"));
    buttons->addWidget(addButton(3, "Finish"));
    buttons->addStretch(1);
    QPushButton* close = addButton(1, "Close");
    close->setDefault(true);
    buttons->addWidget(close);
    top->addLayout(buttons);

    // The options' own rules; the other boxes only take the controls.
    for (int id : {1116, 1119, 1121, 1120, 1122, 1123, 1105, 1106, 1108, 1117, 1176, 1177, 1178, 1179, 1182,
                   1180, 1181})
        connect(m_checks[id], &QCheckBox::clicked, this, [this, id] { onOption(id); });
    connect(m_buttons[1082], &QPushButton::clicked, this, [this] { onSelectPrinter(true); });
    connect(m_buttons[1104], &QPushButton::clicked, this, [this] { onSelectPrinter(false); });
    connect(m_buttons[1087], &QPushButton::clicked, this, [this] { onReset(true); });
    connect(m_buttons[1088], &QPushButton::clicked, this, [this] { onReset(false); });
    connect(m_buttons[1118], &QPushButton::clicked, this, [this] { onSelectJob(); });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] { onSaveJob(); });
    connect(m_buttons[1083], &QPushButton::clicked, this, [this] { onStartBatch(); });
    // Stop goes through reject, so it and Escape both only ask the run to stop; Finish goes
    // straight to the model without taking the controls.
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { reject(); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { m_model.finish(); });
    connect(close, &QPushButton::clicked, this, [this] { accept(); });

    // The buttons that talk to the line wait while a reset or the batch runs.
    for (int id : {1087, 1088, 1083})
        addDeviceControl(m_buttons[id]);
}

void OmbraxDlg::OnInitDialog()
{
    // The system's default printer becomes the sheet printer (none: no sheet printer); the
    // card printer stays.
    if (!TakeLineDefaultPrinter(g_SheetPrinter)) g_SheetPrinter = ChosenPrinter();
    // With no sheet printer the model gets no name and shows "not selected" instead.
    std::optional<std::string> name;
    if (g_SheetPrinter.printer) name = fromQ(g_SheetPrinter.name);
    // The model starts first because it writes the colour table slots that the brushes below and
    // tableColour read.
    m_model.startUp(name);

    for (int slot : kBrushSlots) {
        // Brush slot to table slot: white 0, red 3, pale green 10, pale red 12.
        const int colour = slot == BRUSH_WHITE        ? 0
                           : slot == BRUSH_RED        ? 3
                           : slot == BRUSH_PALE_GREEN ? 10
                                                      : 12;
        g_ColorBrushes[slot] = QBrush(tableColour(colour));
    }
    g_StatusBitmaps[0] = lampPicture(QColor(0, 200, 0));
    g_StatusBitmaps[1] = lampPicture(QColor(220, 0, 0));

    // Start Batch stays disabled while no batch runner has been set.
    m_buttons[1083]->setEnabled(bool(batchRunner()));
    showModel();
    showRunValues();
}

bool OmbraxDlg::takeControls()
{
    ControlValues v;
    // Every control's value is gathered by id, disabled ones included; the model's key table
    // decides which ids matter.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        v.texts[it.key()] = fromQ(it.value()->text());
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        v.texts[it.key()] = fromQ(it.value()->currentText());
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        v.checks[it.key()] = it.value()->isChecked();
    int refused = 0;
    // On refusal the model has shown its message and kept its values; refused holds the control
    // id.
    if (m_model.takeControls(v, &refused)) return true;
    // value() gives null for an id that is no edit, so only a refused edit gets the focus and its
    // text selected for retyping.
    if (QLineEdit* e = m_edits.value(refused)) {
        e->setFocus();
        e->selectAll();
    }
    return false;
}

void OmbraxDlg::showModel()
{
    const ControlValues v = m_model.controlValues();
    // Only ids the model supplies are written; other controls keep their state.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (auto t = v.texts.find(it.key()); t != v.texts.end()) it.value()->setText(toQ(t->second));
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        if (auto t = v.texts.find(it.key()); t != v.texts.end()) it.value()->setCurrentText(toQ(t->second));
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        if (auto c = v.checks.find(it.key()); c != v.checks.end()) {
            // Radios of a group would refuse to be all unchecked while exclusive.
            it.value()->setAutoExclusive(false);
            it.value()->setChecked(c->second);
            // Exclusivity comes back only for radios; check boxes stay non-exclusive.
            it.value()->setAutoExclusive(qobject_cast<QRadioButton*>(it.value()) != nullptr);
        }

    // Enabled states are repainted each time because they depend on the values just shown:
    // position boxes, each offset in use, and Full Print.
    const bool positions = m_model.positionsEnabled();
    for (int i = 0; i < kCardPositions; ++i)
        m_checks[kFirstPositionControl + i]->setEnabled(positions);
    const UsedOffsets offsets = m_model.offsetsEnabled();
    const int xOffsetIds[] = {1113, 1115, 1114};
    const int yOffsetIds[] = {1112, 1111, 1110, 1109};
    for (size_t c = 0; c < 3; ++c)
        m_edits[xOffsetIds[c]]->setEnabled(offsets.column[c]);
    for (size_t r = 0; r < 4; ++r)
        m_edits[yOffsetIds[r]]->setEnabled(offsets.row[r]);
    m_checks[1181]->setEnabled(m_model.fullPrintEnabled());

    // During a run the printer and job buttons and the run mode radios are locked; the firmware
    // radios and options stay usable.
    const bool locked = m_model.runLocked();
    for (int id : {1082, 1104, 1118, 4})
        m_buttons[id]->setEnabled(!locked);
    for (int id : {1078, 1096, 1081, 1091})
        m_checks[id]->setEnabled(!locked);
}

void OmbraxDlg::showRunValues()
{
    LineRunStatus& run = m_model.run;
    m_cards->setText(toQ(run.cards));
    m_elapsed->setText(toQ(run.elapsed));
    showRate(m_average, run.average, m_model.averageColours());
    showRate(m_actual, run.actual, m_model.actualColours());

    m_message->setText(toQ(run.message));
    // A fresh palette gives the application's default colours, which the default case keeps; card
    // data shows white on blue, machine text red on white.
    QPalette palette;
    switch (m_model.messageColours()) {
    case FieldColours::CardData:
        palette.setColor(QPalette::Text, tableColour(0));
        palette.setColor(QPalette::Base, tableColour(4));
        break;
    case FieldColours::MachineText:
        palette.setColor(QPalette::Text, tableColour(3));
        palette.setColor(QPalette::Base, tableColour(0));
        break;
    default:
        break;
    }
    m_message->setPalette(palette);

    // Slot 0 holds the green lamp and slot 1 the red; while a slot is empty the lamp shows
    // nothing.
    const auto& lamp = g_StatusBitmaps[run.lampGreen ? 0 : 1];
    m_lamp->setPixmap(lamp ? *lamp : QPixmap());
}

void OmbraxDlg::onRunMode()
{
    // Taken first because showModel rewrites every control from the model, which would lose values
    // typed but not yet taken.
    if (!takeControls()) return;
    showModel();
}

void OmbraxDlg::onPosition(int index)
{
    if (!takeControls()) return;
    // The clicked box's new state is already in the model; the model then applies its position
    // rule for that index.
    m_model.positionClicked(index);
    showModel();
}

void OmbraxDlg::onOption(int id)
{
    if (!takeControls()) return;
    // Both rules run whatever box was clicked: the wait rule acts only on the three wait options,
    // and Full Print is cleared whenever the card printer driver is off.
    m_model.waitOptionClicked(id);
    m_model.printerDriverCardClicked();
    showModel();
}

void OmbraxDlg::onSelectPrinter(bool sheet)
{
    if (m_model.runLocked()) return;
    if (!takeControls()) return;
    ChosenPrinter chosen;
    if (ChoosePrinter(this, chosen)) {
        // Sheet printers are set to portrait and card printers to landscape before they are kept.
        chosen.printer->setPageOrientation(sheet ? QPageLayout::Portrait : QPageLayout::Landscape);
        if (sheet) {
            // The name goes to the model before chosen is moved into the shared printer; a
            // cancelled choice changes nothing but still repaints.
            m_model.sheetPrinterChosen(fromQ(chosen.name));
            g_SheetPrinter = std::move(chosen);
        } else {
            m_model.cardPrinterChosen(fromQ(chosen.name));
            g_CardPrinter = std::move(chosen);
        }
    }
    showModel();
}

void OmbraxDlg::onReset(bool cardSide)
{
    // run.active is also set while a reset runs, so a second reset, or a reset during a batch, is
    // ignored.
    if (m_model.run.active) return;
    if (!takeControls()) return;
    {
        // The reset runs inside a RequestScope of this window, which ends before the controls are
        // repainted; its result is not shown here.
        RequestScope scope(this);
        if (cardSide)
            m_model.resetCardSide();
        else
            m_model.resetPaperSide();
    }
    showModel();
}

void OmbraxDlg::onSelectJob()
{
    if (m_model.runLocked()) return;
    // Jobs are sought in the "job" folder under the current directory, created when missing; if it
    // cannot be created or the chooser is cancelled, nothing changes.
    const std::string folder = JobFolder(QFile::encodeName(QDir::currentPath()).toStdString());
    if (!EnsureDirectoryPath(folder)) return;
    const auto path = fileChooser().openFileName(LoadJobQuestion(folder));
    if (!path) return;
    // A failed load keeps the model's values and shows its own message; the controls are repainted
    // either way.
    m_model.loadJob(*path);
    showModel();
}

void OmbraxDlg::onSaveJob()
{
    if (m_model.runLocked()) return;
    if (!takeControls()) return;
    const std::string workingDir = QFile::encodeName(QDir::currentPath()).toStdString();
    // The chooser opens in the current job's folder, or in the working directory when the job name
    // has none; on success the model's job name becomes the chosen path.
    if (const auto path = fileChooser().saveFileName(SaveJobQuestion(m_model.config.jobName, workingDir)))
        m_model.saveJob(*path);
    showModel();
}

void OmbraxDlg::onStartBatch()
{
    if (!batchRunner() || m_model.run.active) return;
    if (!takeControls()) return;
    {
        RequestScope scope(this);
        // The runner gets the model and a callback that repaints all controls and run values as
        // the batch goes on; both are repainted once more after it returns.
        batchRunner()(m_model, [this] {
            showModel();
            showRunValues();
        });
    }
    showModel();
    showRunValues();
}

void OmbraxDlg::accept()
{
    // A refused number keeps the window open with the refused edit focused.
    if (!takeControls()) return;
    // Writes OMBRAX.CFG, a failure only showing a message, and during a run sets the run's stop
    // request.
    m_model.close();
    // While a batch or reset runs, the window closes once it has ended.
    done(QDialog::Accepted);
}

void OmbraxDlg::reject()
{
    // done is not called, so Escape never closes the window.
    m_model.stop();
}

void OmbraxDlg::closeEvent(QCloseEvent* e)
{
    // runReset sets run.active as well, so the close box is also refused during a reset.
    if (m_model.run.active) {
        ShowMessage("Please stop running process first !", MsgIcon::Exclamation);
        e->ignore();
        return;
    }
    // Closes without model.close, so OMBRAX.CFG is not written.
    done(QDialog::Rejected);
    e->accept();
}
