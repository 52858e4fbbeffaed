/*
 * Builds a Qt dialog from an editor description and keeps it in step with its
 * ParameterEditorModel. build creates one widget per control, scaled from dialog units, and binds
 * each field to a line edit, check box, combo box or radio group. refresh copies the model's
 * captions, states, colours and values into the widgets. takeControls gathers the widgets into a
 * ControlInput for the model to parse. Button clicks go through onButton, which takes the
 * controls, runs the model's request inside a RequestScope and refreshes. The start-up read is
 * queued once, after the first show.
 */
#include "parametereditordialog.h"

#include "parametersheet.h"
#include "qtseams.h"
#include "snapshotprint.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>

namespace {

// Dialog units of the templates' 8-point font in pixels.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.625;

QRect placed(const ControlDesc& c)
{
    // Each axis scales separately: x 100 and width 40 give 150 px and 60 px, and y 20 gives 32 px
    // (20 * 1.625).
    return QRect(static_cast<int>(c.x * kUnitX), static_cast<int>(c.y * kUnitY),
                 static_cast<int>(c.w * kUnitX), static_cast<int>(c.h * kUnitY));
}

QColor colour(uint32_t bgr)
{
    // The low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

ParameterEditorDialog::ParameterEditorDialog(const EditorDescription& description, QWidget* parent)
    : ToolDialog(parent), m_model(description)
{
    build();
    refresh();
}

QWidget* ParameterEditorDialog::control(int id) const
{
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

void ParameterEditorDialog::build()
{
    const auto& d = m_model.description();
    setWindowTitle(toQ(d.title));
    setFixedSize(static_cast<int>(d.width * kUnitX), static_cast<int>(d.height * kUnitY));
    // Group boxes first, so that the controls inside them lie on top.
    std::vector<const ControlDesc*> order;
    for (const auto& c : d.controls)
        if (c.kind == ControlKind::GroupBox) order.push_back(&c);
    for (const auto& c : d.controls)
        if (c.kind != ControlKind::GroupBox) order.push_back(&c);

    for (const ControlDesc* c : order) {
        QWidget* w = nullptr;
        switch (c->kind) {
        case ControlKind::Label:
            w = new QLabel(toQ(c->text), this);
            break;
        case ControlKind::GroupBox:
            w = new QGroupBox(toQ(c->text), this);
            break;
        case ControlKind::Edit:
        case ControlKind::ReadOnlyEdit: {
            auto* e = new QLineEdit(this);
            e->setAlignment(Qt::AlignCenter);
            e->setReadOnly(c->kind == ControlKind::ReadOnlyEdit);
            w = e;
            break;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* b = new QPushButton(toQ(c->text), this);
            // Without auto-default a focused button does not take the Enter key; only a
            // DefaultButton control does.
            b->setAutoDefault(false);
            if (c->kind == ControlKind::DefaultButton) b->setDefault(true);
            const int id = c->id;
            // The button reports its control id, which onButton compares with the description's
            // button ids.
            connect(b, &QPushButton::clicked, this, [this, id] { onButton(id); });
            addDeviceControl(b);
            w = b;
            break;
        }
        case ControlKind::CheckBox:
            w = new QCheckBox(toQ(c->text), this);
            break;
        case ControlKind::Radio:
            w = new QRadioButton(toQ(c->text), this);
            break;
        case ControlKind::ComboBox: {
            // A list to choose from: no typed entry can leave it without a selection.
            auto* box = new QComboBox(this);
            for (const auto& entry : c->entries)
                box->addItem(toQ(entry));
            w = box;
            break;
        }
        }
        w->setGeometry(placed(*c));
        // Controls with id 0 get no entry, so control(0) returns nullptr and refresh passes over
        // them.
        if (c->id != 0) {
            w->setObjectName(QStringLiteral("id%1").arg(c->id));
            m_widgets[c->id] = w;
        }
    }
    // Bind the fields to their widgets.
    for (size_t i = 0; i < d.fields.size(); ++i) {
        const auto& f = d.fields[i];
        // A choice field without radio ids is shown by the combo box at its control.
        if (f.kind == FieldKind::Choice && f.radios.empty()) continue; // a combo box
        if (f.kind == FieldKind::Choice) {
            auto* group = new QButtonGroup(this);
            // Each radio's group id is its index in the field's list, so checkedId is the choice
            // value itself; a radio id with no widget is left out of the group.
            for (size_t r = 0; r < f.radios.size(); ++r)
                if (auto* b = qobject_cast<QAbstractButton*>(control(f.radios[r])))
                    group->addButton(b, static_cast<int>(r));
            m_groups[static_cast<int>(i)] = group;
            continue;
        }
        auto* e = qobject_cast<QLineEdit*>(control(f.control));
        // Read-only edits take no typing and so get no validator.
        if (e && f.digitsOnly && !e->isReadOnly()) {
            // A signed field's edit takes a minus sign as well.
            const QString pattern =
                f.kind == FieldKind::Signed ? QStringLiteral("-?[0-9]*") : QStringLiteral("[0-9]*");
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
        }
    }
}

void ParameterEditorDialog::refresh(const std::vector<int>* values)
{
    const auto& d = m_model.description();
    setWindowTitle(toQ(m_model.windowTitle()));
    for (const auto& c : d.controls) {
        QWidget* w = control(c.id);
        if (!w) continue;
        switch (c.kind) {
        case ControlKind::Label:
            static_cast<QLabel*>(w)->setText(toQ(m_model.text(c.id)));
            break;
        case ControlKind::CheckBox:
        case ControlKind::Radio:
            static_cast<QAbstractButton*>(w)->setText(toQ(m_model.text(c.id)));
            break;
        default:
            break;
        }
        w->setEnabled(m_model.isEnabled(c.id));
        w->setVisible(m_model.isShown(c.id));
    }
    for (size_t i = 0; i < d.fields.size(); ++i) {
        const int field = static_cast<int>(i);
        const auto& f = d.fields[i];
        const bool showValue = !values || std::find(values->begin(), values->end(), field) != values->end();
        if (auto* box = qobject_cast<QComboBox*>(control(f.control)); box && f.kind == FieldKind::Choice) {
            if (!showValue) continue;
            const int64_t index = m_model.value(field);
            // A stored value outside the list, such as -1, clears the selection instead of picking
            // a wrong entry.
            box->setCurrentIndex(index >= 0 && index < box->count() ? static_cast<int>(index) : -1);
            continue;
        }
        if (f.kind == FieldKind::Choice) {
            if (!showValue) continue;
            QButtonGroup* group = m_groups[field];
            const int64_t choice = m_model.value(field);
            // No selection is a state of its own until the first read or click.
            group->setExclusive(false);
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted while the buttons are set; a choice of -1 leaves every button clear.
            for (QAbstractButton* b : group->buttons())
                b->setChecked(group->id(b) == choice);
            group->setExclusive(true);
            continue;
        }
        QWidget* w = control(f.control);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (showValue) e->setText(toQ(m_model.displayText(field)));
            const EditColours c = m_model.colours(field);
            // Starting from the dialog's palette each time means a field that returns to framework
            // colours drops its earlier custom ones.
            QPalette pal = palette();
            if (!c.framework) {
                // All three colour groups are set, so the colours hold while the window is
                // inactive or the edit is disabled.
                for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                    pal.setColor(group, QPalette::Base, colour(c.background));
                    pal.setColor(group, QPalette::Text, colour(c.text));
                }
            }
            e->setPalette(pal);
        } else if (auto* b = qobject_cast<QCheckBox*>(w); b && showValue) {
            // Any stored value other than 1 leaves the box unchecked.
            b->setChecked(m_model.value(field) == 1);
        }
    }
}

bool ParameterEditorDialog::takeControls(const std::vector<int>* only)
{
    const auto& d = m_model.description();
    ControlInput input;
    for (size_t i = 0; i < d.fields.size(); ++i) {
        const auto& f = d.fields[i];
        if (auto* box = qobject_cast<QComboBox*>(control(f.control)); box && f.kind == FieldKind::Choice) {
            // Choices are keyed by field index, while edits and checks are keyed by control id.
            input.choices[static_cast<int>(i)] = box->currentIndex();
            continue;
        }
        if (f.kind == FieldKind::Choice) {
            QButtonGroup* group = m_groups[static_cast<int>(i)];
            // No checked radio gives -1, as a combo box without a selection does.
            input.choices[static_cast<int>(i)] = group->checkedButton() ? group->checkedId() : -1;
            continue;
        }
        QWidget* w = control(f.control);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            input.edits[f.control] = fromQ(e->text());
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            input.checks[f.control] = b->isChecked() ? 1 : 0;
    }
    return m_model.takeControls(input, only);
}

void ParameterEditorDialog::showEvent(QShowEvent* e)
{
    ToolDialog::showEvent(e);
    // A dialog shown again after hiding queues nothing. The zero-delay timer runs the start-up
    // only once the event loop regains control, so the window is already up.
    if (m_startUpQueued) return;
    m_startUpQueued = true;
    // After the window is up, so the technician sees it while the board is read.
    QTimer::singleShot(0, this, [this] { runStartUp(); });
}

void ParameterEditorDialog::runStartUp()
{
    // Set here too, so a direct call before the first show keeps showEvent from queueing a second
    // run.
    m_startUpQueued = true;
    if (m_model.startedUp() || requestRunning()) return;
    {
        RequestScope scope(this);
        m_model.startUp();
    }
    refresh();
    emit startUpFinished();
}

void ParameterEditorDialog::accept()
{
    if (requestRunning()) {
        ToolDialog::accept(); // refused with its message
        return;
    }
    if (!takeControls()) return;
    ToolDialog::accept();
}

void ParameterEditorDialog::onButton(int id)
{
    if (requestRunning()) return;
    const auto& d = m_model.description();
    // OK, save, print and get are matched first; any other id must be a Set button or an action,
    // else the click is ignored.
    if (id == d.okButton) {
        accept();
        return;
    }
    if (id == d.saveButton) {
        SaveParameterFile(m_model);
        return;
    }
    if (id == d.printButton) {
        PrintDialogSnapshot(this, m_model);
        return;
    }
    if (id == d.getButton) {
        {
            RequestScope scope(this);
            m_model.get();
        }
        refresh();
        return;
    }
    const bool isSet = FindRegisterBySetButton(d, id) >= 0;
    const ActionButtonDesc* action = FindAction(d, id);
    if (!isSet && !action) return;
    // A button without an action does not even take the edits over.
    if (!isSet && action->kind == ActionKind::Nothing) return;
    // A measurement sends no field: what is typed stays for its own Set.
    if (!isSet && action->kind == ActionKind::MeasureScanValues) {
        runKeepingTyped({}, [&] { m_model.runAction(id); });
        return;
    }
    // A Set or action whose values do not parse sends nothing; an editor whose Sets take
    // only their own register's fields leaves a bad value elsewhere for its own Set.
    if (isSet && d.setTakesOwnFields) {
        // Only this register's fields are taken and shown afterwards. A bad value typed into
        // another register's field neither blocks this Set nor is overwritten.
        const std::vector<int> own = m_model.registerFieldsOf(id);
        if (!takeControls(&own)) return;
        runKeepingTyped(own, [&] { m_model.set(id); });
        return;
    }
    // Every field is taken here, so one unparsable value anywhere stops the Set or action.
    if (!takeControls()) return;
    {
        RequestScope scope(this);
        if (isSet)
            m_model.set(id);
        else
            m_model.runAction(id);
    }
    refresh();
}

void ParameterEditorDialog::runKeepingTyped(std::vector<int> shown, const std::function<void()>& request)
{
    const size_t count = m_model.description().fields.size();
    // Stored values before the request, compared afterwards to find the fields it changed.
    std::vector<int64_t> before(count);
    for (size_t f = 0; f < count; ++f)
        before[f] = m_model.value(static_cast<int>(f));
    {
        RequestScope scope(this);
        request();
    }
    // What the technician typed elsewhere and has not sent yet stays for its own Set: only
    // the fields the request sent or changed show the stored values again.
    for (size_t f = 0; f < count; ++f)
        if (m_model.value(static_cast<int>(f)) != before[f]) shown.push_back(static_cast<int>(f));
    // With shown {2} and a request that changes fields 2 and 5, refresh gets {2, 2, 5}; the
    // duplicate is harmless, as refresh only searches the list.
    refresh(&shown);
}
