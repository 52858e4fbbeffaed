/*
 * Builds the chip station test dialog, naming each control "id<number>", and wires it to its
 * ChipTest engine. Buttons that reach the station run inside device(), which holds a RequestScope
 * for the handler's whole call. The engine pulls control values and pushes results back through
 * the onTakeValues, onShowValues and onLamp callbacks set at the end of the constructor.
 * takeValues copies the controls into a ChipControlInput that TakeChipValues checks and stores,
 * and showValues writes the engine's values back. OnInitDialog must run before exec so the lamp
 * pictures exist and the engine has started; run() does both in that order.
 */
#include "chipdialog.h"

#include "qtseams.h"
#include "sharedobjects.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

constexpr int kLampSize = 16;
// Slots in g_StatusBitmaps for the working (green) and not-working (red) lamp pictures.
constexpr int kGreenSlot = 0;
constexpr int kRedSlot = 1;

// Control id 1043 gives "id1043"; the names tie each widget to its control id.
QString controlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

QPixmap lampPicture(const QColor& colour)
{
    QPixmap picture(kLampSize, kLampSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    // Inset by 1.5 pixels so the 1-pixel antialiased outline stays inside the 16-pixel picture,
    // leaving a 13-pixel circle.
    p.drawEllipse(QRectF(1.5, 1.5, kLampSize - 3, kLampSize - 3));
    return picture;
}

QLineEdit* readOnlyEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(controlName(id));
    edit->setReadOnly(true);
    return edit;
}

// The width caps the field; the station count and feeder fields pass 30.
QLineEdit* numberEdit(QWidget* parent, int id, int width = 60)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(controlName(id));
    edit->setMaximumWidth(width);
    return edit;
}

QLabel* resultField(QWidget* parent, int id)
{
    auto* field = new QLabel(parent);
    field->setObjectName(controlName(id));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setAlignment(Qt::AlignCenter);
    field->setMinimumWidth(70);
    return field;
}

} // namespace

CChipDlg::CChipDlg(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("id154"));
    setWindowTitle(QStringLiteral("Chip modul test function"));
    auto* outer = new QVBoxLayout(this);

    m_release = readOnlyEdit(this, 1969);
    m_release->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_release);

    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);

    // Left column: the station's single requests, positions and internal readers.
    auto* global = new QGroupBox(QStringLiteral("Global commands"), this);
    auto* globalGrid = new QGridLayout(global);
    columns->addWidget(global);
    // Every button that talks to the station is created here, so each one is handed to
    // addDeviceControl before it is wired.
    auto addDeviceButton = [this](QWidget* box, int id, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), box);
        b->setObjectName(controlName(id));
        addDeviceControl(b);
        return b;
    };
    auto* stationButtons = new QVBoxLayout;
    globalGrid->addLayout(stationButtons, 0, 0);
    for (const ChipCommand& command : kChipCommands) {
        QPushButton* b = addDeviceButton(global, command.id, command.caption);
        stationButtons->addWidget(b);
        // The loop variable is a reference to the kChipCommands element itself, not a copy, so
        // each button's lambda keeps its own command entry.
        connect(b, &QPushButton::clicked, this,
                [this, &command] { device([&] { m_test.singleCommand(command); }); });
    }
    QPushButton* search = addDeviceButton(global, 17, "search contact position");
    stationButtons->addWidget(search);
    connect(search, &QPushButton::clicked, this, [this] { device([&] { m_test.searchContactPosition(); }); });
    stationButtons->addStretch(1);

    auto* positions = new QGridLayout;
    globalGrid->addLayout(positions, 0, 1, Qt::AlignTop);
    // Lays out one position block over three rows from row: the title, the sensor list filled from
    // kChipSensorNames, and the offset field with its set button. The contact flag picks which
    // member pair it fills and which side the engine sets.
    auto addPosition = [&](int row, const char* title, int listId, int offsetId, int setId, bool contact) {
        positions->addWidget(new QLabel(QString::fromLatin1(title), global), row, 0, 1, 3);
        auto* list = new QComboBox(global);
        list->setObjectName(controlName(listId));
        for (const char* name : kChipSensorNames)
            list->addItem(QString::fromLatin1(name));
        positions->addWidget(list, row + 1, 0, 1, 3);
        positions->addWidget(new QLabel(QStringLiteral("Offset"), global), row + 2, 0);
        QLineEdit* offset = numberEdit(global, offsetId);
        positions->addWidget(offset, row + 2, 1);
        QPushButton* set = addDeviceButton(global, setId, "set");
        positions->addWidget(set, row + 2, 2);
        // QComboBox::activated fires only on a user's choice, so showValues setting the index does
        // not come back here.
        connect(list, &QComboBox::activated, this, [this, contact](int index) {
            m_test.sensorSelected(contact, index);
            showValues();
        });
        connect(set, &QPushButton::clicked, this,
                [this, contact] { device([&] { m_test.setPosition(contact); }); });
        (contact ? m_contactList : m_contactlessList) = list;
        (contact ? m_contactOffset : m_contactlessOffset) = offset;
    };
    // The contact block takes rows 0 to 2 and the contactless block rows 3 to 5.
    addPosition(0, "contact position", 1043, 1044, 15, true);
    addPosition(3, "contactless position", 1045, 1046, 16, false);

    positions->addWidget(new QLabel(QStringLiteral("read internal devices"), global), 6, 0, 1, 3);
    // Row 6 holds the heading; each reader then takes one row from 7 on, and the ATR field takes
    // the row after the last reader.
    int row = 7;
    for (const ChipReaderButton& reader : kChipReaderButtons) {
        QLineEdit* field = readOnlyEdit(global, reader.fieldId);
        // Keyed by reader so showValues can fill the track and barcode fields.
        m_readerFields[reader.reader] = field;
        positions->addWidget(field, row, 0, 1, 2);
        QPushButton* b = addDeviceButton(global, reader.id, reader.caption);
        positions->addWidget(b, row++, 2);
        // As with the commands, reader refers to the kChipReaderButtons element, not a loop copy.
        connect(b, &QPushButton::clicked, this,
                [this, &reader] { device([&] { m_test.readerRequest(reader); }); });
    }
    m_atr = readOnlyEdit(global, 1051);
    positions->addWidget(m_atr, row, 0, 1, 2);
    QPushButton* readAtr = addDeviceButton(global, 23, "read ATR");
    positions->addWidget(readAtr, row, 2);
    connect(readAtr, &QPushButton::clicked, this, [this] { device([&] { m_test.readAtr(); }); });

    // Right column: the card runs and their options.
    auto* processing = new QGroupBox(QStringLiteral("Processing commands"), this);
    auto* right = new QVBoxLayout(processing);
    columns->addWidget(processing);
    QPushButton* single = addDeviceButton(processing, 11, "Multi card processing");
    right->addWidget(single);
    auto addCheck = [&](int id, const char* caption) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), processing);
        c->setObjectName(controlName(id));
        right->addWidget(c);
        return c;
    };
    m_fastMode = addCheck(1074, "fast mode");
    m_waitForCard = addCheck(1075, "wait for card");
    m_waitForOnlineFeeder = addCheck(1076, "wait for online feeder");
    m_flipCard = addCheck(1077, "flip card (if possible)");
    m_duplex = addCheck(1078, "duplex enabled");
    m_readAtrViaPcsc = addCheck(1079, "read atr via PC/SC");
    connect(m_waitForCard, &QCheckBox::clicked, this, [this] { m_test.waitForCardClicked(); });
    connect(m_waitForOnlineFeeder, &QCheckBox::clicked, this,
            [this] { m_test.waitForOnlineFeederClicked(); });
    // These three options only notify the engine; the two wait options have their own handlers
    // above.
    for (QCheckBox* c : {m_fastMode, m_flipCard, m_duplex})
        connect(c, &QCheckBox::clicked, this, [this] { m_test.optionClicked(); });

    auto* numbers = new QGridLayout;
    right->addLayout(numbers);
    numbers->addWidget(new QLabel(QStringLiteral("Contact Delay"), processing), 0, 0);
    m_contactDelay = numberEdit(processing, 1052);
    numbers->addWidget(m_contactDelay, 0, 1);
    QPushButton* eight = addDeviceButton(processing, 12, "8xchip multi card processing");
    numbers->addWidget(eight, 1, 0, 1, 2);
    numbers->addWidget(new QLabel(QStringLiteral("Number of stations"), processing), 2, 0);
    m_stationCount = numberEdit(processing, 1041, 30);
    // One character, so the station count is a single digit.
    m_stationCount->setMaxLength(1);
    numbers->addWidget(m_stationCount, 2, 1);
    // textEdited fires only on typing, not on the setText calls in showValues.
    connect(m_stationCount, &QLineEdit::textEdited, this, [this] { m_test.stationCountChanged(); });
    numbers->addWidget(new QLabel(QStringLiteral("Feeder No."), processing), 3, 0);
    m_feederNo = numberEdit(processing, 1042, 30);
    numbers->addWidget(m_feederNo, 3, 1);

    // Buttons get group ids 0, 1, 2 in the listed order, not their control ids, so checkedId() is
    // the index the engine stores. Only the control ids listed in withHandler call optionClicked
    // on click.
    auto addRadios = [&](QButtonGroup*& group, std::initializer_list<std::pair<int, const char*>> buttons,
                         std::initializer_list<int> withHandler) {
        group = new QButtonGroup(this);
        auto* box = new QGroupBox(processing);
        auto* layout = new QVBoxLayout(box);
        int index = 0;
        for (const auto& [id, caption] : buttons) {
            auto* r = new QRadioButton(QString::fromLatin1(caption), box);
            r->setObjectName(controlName(id));
            group->addButton(r, index++);
            layout->addWidget(r);
            if (std::find(withHandler.begin(), withHandler.end(), id) != withHandler.end())
                connect(r, &QRadioButton::clicked, this, [this] { m_test.optionClicked(); });
        }
        right->addWidget(box);
    };
    // Group ids here are Print 0, Print (empty page) 1, Reject 2, Process 3 and Passthrough 4. The
    // two print actions are left out of withHandler, so choosing them does not call optionClicked.
    addRadios(m_action,
              {{1028, "Print"},
               {1036, "Print (empty page)"},
               {1029, "Reject"},
               {1037, "Process"},
               {1039, "Passthrough"}},
              {1029, 1037, 1039});
    addRadios(m_chipSide, {{1030, "no chip"}, {1031, "chip on rear side"}, {1032, "chip on front side"}},
              {1030, 1031, 1032});

    auto* results = new QGridLayout;
    right->addLayout(results);
    auto addResult = [&](int r, const char* caption, int id) {
        results->addWidget(new QLabel(QString::fromLatin1(caption), processing), r, 0);
        QLabel* field = resultField(processing, id);
        results->addWidget(field, r, 1);
        return field;
    };
    m_cards = addResult(0, "cards", 1033);
    m_timeElapsed = addResult(1, "time ellapsed", 1034);
    m_cphAverage = addResult(2, "cph (average)", 1035);
    m_cphActual = addResult(3, "cph (actual)", 1040);
    right->addStretch(1);

    // The card runs come from their own library; without it their buttons stay off.
    connect(single, &QPushButton::clicked, this, [this] {
        // The hook is checked again at click time, so a hook cleared after construction makes the
        // click do nothing.
        if (chipRunHooks().singleStationRun) device([&] { chipRunHooks().singleStationRun(m_test); });
    });
    connect(eight, &QPushButton::clicked, this, [this] {
        if (chipRunHooks().eightStationRun) device([&] { chipRunHooks().eightStationRun(m_test); });
    });
    single->setEnabled(bool(chipRunHooks().singleStationRun));
    eight->setEnabled(bool(chipRunHooks().eightStationRun));

    auto* bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(controlName(1));
    ok->setDefault(true);
    // accept is virtual, so this connection runs CChipDlg::accept with its running-request check.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* stop = new QPushButton(QStringLiteral("STOP"), this);
    stop->setObjectName(controlName(5));
    // STOP talks to the engine directly and is not wrapped in device(), unlike the station
    // buttons.
    connect(stop, &QPushButton::clicked, this, [this] { m_test.stop(); });
    m_lamp = new QLabel(this);
    m_lamp->setObjectName(controlName(1443));
    m_lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Four pixels larger than the picture to leave room for the sunken frame.
    m_lamp->setFixedSize(kLampSize + 4, kLampSize + 4);
    m_lamp->setAlignment(Qt::AlignCenter);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(stop);
    bottom->addWidget(m_lamp);
    bottom->addStretch(1);

    // From here the engine can read the controls, refresh them and switch the lamp; the showValues
    // call then fills the controls from the engine's initial values.
    m_test.onTakeValues = [this] { return takeValues(); };
    m_test.onShowValues = [this] { showValues(); };
    m_test.onLamp = [this](bool working) { showLamp(working); };
    showValues();
}

CChipDlg::~CChipDlg()
{
    // Drops the lamp pictures that OnInitDialog made; with an empty slot, showLamp shows an empty
    // picture.
    g_StatusBitmaps[kGreenSlot].reset();
    g_StatusBitmaps[kRedSlot].reset();
}

void CChipDlg::setStationCountText(const std::string& text)
{
    // Stored in the engine and shown at once; takeValues later reads it back from the field.
    m_test.values.stationCount = text;
    showValues();
}

template <typename F> void CChipDlg::device(F&& handler)
{
    RequestScope scope(this);
    handler();
}

void CChipDlg::OnInitDialog()
{
    // The pictures exist before startUp, so a lamp change during start-up already has one to show.
    g_StatusBitmaps[kRedSlot] = lampPicture(QColor(220, 0, 0));
    g_StatusBitmaps[kGreenSlot] = lampPicture(QColor(0, 200, 0));
    // Start-up talks to the station, so it runs under the same request scope that device() uses.
    RequestScope scope(this);
    m_test.startUp();
}

int CChipDlg::run()
{
    OnInitDialog();
    return exec();
}

void CChipDlg::accept()
{
    // The stop request is raised even when the dialog then stays open. While a request runs, OK
    // only shows the message.
    g_StopRequest = 1;
    if (requestRunning()) {
        ShowMessage("Wait until function is finished", MsgIcon::Exclamation);
        return;
    }
    // A false from takeValues keeps the dialog open.
    if (!takeValues()) return;
    ToolDialog::accept();
}

void CChipDlg::reject()
{
    // Closing by Escape or the window button also raises the stop request, with no running-request
    // check.
    g_StopRequest = 1;
    ToolDialog::reject();
}

void CChipDlg::showLamp(bool working)
{
    // Working picks the green slot and not working the red one.
    const auto& picture = g_StatusBitmaps[working ? kGreenSlot : kRedSlot];
    m_lamp->setPixmap(picture ? *picture : QPixmap());
    // The state is also kept as the dynamic property "working", readable without looking at the
    // pixmap.
    m_lamp->setProperty("working", working);
}

bool CChipDlg::takeValues()
{
    ChipControlInput in;
    // checkedId() is -1 when no radio is checked; the engine's current value is then kept.
    in.action = m_action->checkedId() < 0 ? m_test.values.action : m_action->checkedId();
    in.chipSide = m_chipSide->checkedId() < 0 ? m_test.values.chipSide : m_chipSide->checkedId();
    in.stationCount = fromQ(m_stationCount->text());
    in.fastMode = m_fastMode->isChecked();
    in.feederNo = fromQ(m_feederNo->text());
    in.waitForCard = m_waitForCard->isChecked();
    in.contactOffset = fromQ(m_contactOffset->text());
    in.contactlessOffset = fromQ(m_contactlessOffset->text());
    in.waitForOnlineFeeder = m_waitForOnlineFeeder->isChecked();
    in.flipCard = m_flipCard->isChecked();
    in.duplex = m_duplex->isChecked();
    in.readAtrViaPcsc = m_readAtrViaPcsc->isChecked();
    in.contactDelay = fromQ(m_contactDelay->text());
    // TakeChipValues turns the texts into values in m_test.values; its result decides whether OK
    // closes the dialog.
    return TakeChipValues(in, m_test.values);
}

void CChipDlg::showValues()
{
    const ChipValues& v = m_test.values;
    // Only changed text is written, so repeated refreshes leave the cursor and selection of an
    // unchanged field alone. After a change the cursor goes to 0 so the start of a long text
    // shows.
    auto setText = [](QLineEdit* edit, const std::string& text) {
        const QString q = toQ(text);
        if (edit->text() != q) {
            edit->setText(q);
            edit->setCursorPosition(0);
        }
    };
    // button() returns null for an id with no radio, so an out-of-range value leaves the group as
    // it was.
    if (auto* b = m_action->button(v.action)) b->setChecked(true);
    if (auto* b = m_chipSide->button(v.chipSide)) b->setChecked(true);
    m_cards->setText(toQ(v.cards));
    m_cphAverage->setText(toQ(v.cphAverage));
    m_timeElapsed->setText(toQ(v.timeElapsed));
    m_cphActual->setText(toQ(v.cphActual));
    setText(m_stationCount, v.stationCount);
    m_fastMode->setChecked(v.fastMode);
    setText(m_feederNo, std::to_string(v.feederNo));
    m_waitForCard->setChecked(v.waitForCard);
    setText(m_contactOffset, std::to_string(v.contactOffset));
    setText(m_contactlessOffset, std::to_string(v.contactlessOffset));
    setText(m_readerFields[ChipReader::Track1], v.track1);
    setText(m_readerFields[ChipReader::Track2], v.track2);
    setText(m_readerFields[ChipReader::Track3], v.track3);
    setText(m_readerFields[ChipReader::Barcode], v.barcode);
    m_waitForOnlineFeeder->setChecked(v.waitForOnlineFeeder);
    m_flipCard->setChecked(v.flipCard);
    m_duplex->setChecked(v.duplex);
    m_readAtrViaPcsc->setChecked(v.readAtrViaPcsc);
    setText(m_atr, v.atr);
    setText(m_contactDelay, std::to_string(v.contactDelayMs));
    setText(m_release, v.releaseText);
    // Indexes outside 0 to 3, the four entries of kChipSensorNames, clear the list's selection
    // with -1.
    m_contactList->setCurrentIndex(
        m_test.contactSensor >= 0 && m_test.contactSensor < 4 ? m_test.contactSensor : -1);
    m_contactlessList->setCurrentIndex(
        m_test.contactlessSensor >= 0 && m_test.contactlessSensor < 4 ? m_test.contactlessSensor : -1);
}
