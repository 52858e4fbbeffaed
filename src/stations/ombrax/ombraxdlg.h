#pragma once
#include "ombraxmodel.h"
#include "tooldialog.h"

#include <QMap>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The card-mailing line: ports, printers, run mode, card positions and options of the
// line, kept in OMBRAX.CFG and in job files, the resets of both sides, and the batch run's
// buttons and values. The values live in OmbraxModel; this window shows them.
class OmbraxDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit OmbraxDlg(QWidget* parent = nullptr);
    ~OmbraxDlg() override;

    // Colours and lamps, the default printer, OMBRAX.CFG, the controls' states.
    void OnInitDialog();
    OmbraxModel& model() { return m_model; }

    // "Close": writes OMBRAX.CFG and closes; during a run it asks the run to stop and
    // closes once it has ended.
    void accept() override;
    // "Stop" and Escape: only the stop request; the window stays open.
    void reject() override;

protected:
    // The close box: closes without writing, refused while a run or reset is under way.
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    QPushButton* addButton(int id, const char* text);
    QCheckBox* addCheck(int id, const char* text);
    // The framework's data exchange: false after its message (the handler then stops).
    bool takeControls();
    void showModel();
    void showRunValues();

    void onRunMode();
    void onPosition(int index);
    void onOption(int id);
    void onSelectPrinter(bool sheet);
    void onReset(bool cardSide);
    void onSelectJob();
    void onSaveJob();
    void onStartBatch();

    OmbraxModel m_model;
    QMap<int, QLineEdit*> m_edits;
    QMap<int, QComboBox*> m_combos;
    QMap<int, QAbstractButton*> m_checks; // check boxes and radios
    QMap<int, QPushButton*> m_buttons;
    QLabel* m_cards = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_average = nullptr;
    QLabel* m_actual = nullptr;
    QLineEdit* m_message = nullptr;
    QLabel* m_lamp = nullptr;
};
