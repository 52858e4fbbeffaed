#pragma once
#include "editormodel.h"
#include "tooldialog.h"

#include <functional>
#include <map>
#include <vector>

class QButtonGroup;
class QWidget;

// The dialog of every generation-3 parameter editor, built from its description: one
// widget per control, named "id<control id>", placed by the template's dialog units. It
// shows what its ParameterEditorModel holds and forwards its buttons to it; while a
// request runs the buttons are disabled and the dialog refuses to close.
class ParameterEditorDialog : public ToolDialog {
    Q_OBJECT
public:
    explicit ParameterEditorDialog(const EditorDescription& description, QWidget* parent = nullptr);

    ParameterEditorModel& model() { return m_model; }
    const ParameterEditorModel& model() const { return m_model; }
    // The widget of a control id (nullptr when the description has none).
    QWidget* control(int id) const;

    // The start-up exchange; runs by itself once the dialog is first shown.
    void runStartUp();
    bool startedUp() const { return m_model.startedUp(); }

    // Shows the model: captions, enabled and shown states, colours, and the values (only
    // those of the fields in `values` when given; the other controls keep what they hold).
    void refresh(const std::vector<int>* values = nullptr);
    // Takes the controls into the fields (only `only` when given; the framework's
    // messages on a bad value).
    bool takeControls(const std::vector<int>* only = nullptr);

    // OK: takes the controls into the fields; stays open on a value that does not parse.
    void accept() override;

signals:
    void startUpFinished();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void onButton(int id);
    // Runs a request, then shows the values of the fields in `shown` and of those the
    // request changed; every other control keeps what the technician left in it.
    void runKeepingTyped(std::vector<int> shown, const std::function<void()>& request);

    ParameterEditorModel m_model;
    std::map<int, QWidget*> m_widgets;
    std::map<int, QButtonGroup*> m_groups; // choice field -> its radio buttons
    bool m_startUpQueued = false;
};
