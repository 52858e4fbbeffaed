#pragma once
#include "motorcheck.h"
#include "tooldialog.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The one motor-check dialog: a button per driver line with its label, the identity box
// and OK, laid out and named from the dialog's profile. The engine does the talking;
// this class only shows its state and forwards clicks.
class MotorCheckDialog : public ToolDialog {
    Q_OBJECT
public:
    explicit MotorCheckDialog(const MotorCheckProfile& profile, QWidget* parent = nullptr);

    // Identification and naming; run before the dialog is shown.
    void startUp();
    // startUp(), then the modal run.
    int run();

    MotorCheck& engine() { return m_check; }

protected:
    // The layout of a column of line buttons, for controls a dialog adds.
    QVBoxLayout* column(int c) const;
    virtual void refreshAll();
    // Picture and text of one line button (never its enabled state: a running request
    // has disabled the buttons and restores them itself).
    void refreshLine(size_t row);

private:
    void lineClicked(size_t row);

    MotorCheck m_check;
    QLineEdit* m_identity = nullptr;
    std::vector<QPushButton*> m_buttons;
    std::vector<QLabel*> m_labels;
    std::vector<QVBoxLayout*> m_columns;
};

// Generation-1 controller boards.
class CMotorDlg : public MotorCheckDialog {
    Q_OBJECT
public:
    explicit CMotorDlg(QWidget* parent = nullptr);
};

// The card-mailing machine's controller board.
class CMotorOmbrixDlg : public MotorCheckDialog {
    Q_OBJECT
public:
    explicit CMotorOmbrixDlg(QWidget* parent = nullptr);
};

// Generation-3 controller boards.
class MotorV3Dlg : public MotorCheckDialog {
    Q_OBJECT
public:
    explicit MotorV3Dlg(QWidget* parent = nullptr);
};

// The two boards of the card-mailing machine, with the analogue sensor read, the
// additional port's test mode and its echo test.
class CMotorOmbrelDlg : public MotorCheckDialog {
    Q_OBJECT
public:
    explicit CMotorOmbrelDlg(QWidget* parent = nullptr);

protected:
    void refreshAll() override;

private:
    void readAnalogSensor();
    void toggleAddComTest();
    void runEchoTest();
    void refreshTests();
    void showEchoLamp();

    QPushButton* m_get = nullptr;
    QPushButton* m_addCom = nullptr;
    QPushButton* m_sendReceive = nullptr;
    QLabel* m_lamp = nullptr;
    QLineEdit* m_value = nullptr;
};
