#pragma once
#include "boardservice.h"
#include "tooldialog.h"

#include <QDialog>

class QLineEdit;

// "Password": the service code. OK with the right code runs the hidden service dialog;
// either way OK ends this dialog, without a word about a wrong code. "Abort" checks
// nothing.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* parent = nullptr);
    void accept() override; // OnOK

private:
    QLineEdit* m_code = nullptr;
};

// "Hidden Function": the serial number in its decimal ("SET ASCII") or byte ("SET HEX")
// form, and the card counter clear, each sent on the selected port, which the button
// opens and closes itself.
class HiddenFunction : public ToolDialog {
    Q_OBJECT
public:
    explicit HiddenFunction(QWidget* parent = nullptr);

    // The serial number as last taken from the edit (0 when the dialog opens).
    unsigned serialNumber() const { return m_serialNumber; }

private:
    void runButton(ServiceRequest request);

    QLineEdit* m_serial = nullptr;
    unsigned m_serialNumber = 0;
};
