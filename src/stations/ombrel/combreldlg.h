#pragma once
#include "ombrelcommands.h"
#include "tooldialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Ombrel / Ombrax single command test": one button per request of the card-mailing
// machine, the four offsets with their "set" buttons, the sheet barcode scanner's set-up
// and read, and a blank sheet on the default printer. Runs on g_ComHandle, which the main
// frame opened.
class COmbrelDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit COmbrelDlg(QWidget* parent = nullptr);
    OmbrelCommands& engine() { return m_engine; }

    // Selects the first symbology and shows the values.
    void OnInitDialog();

private:
    void takeValues();
    void showValues();
    void run(const std::function<void()>& action, bool takesValues, bool showsValues);
    void onPrintSheet();

    OmbrelCommands m_engine;
    QLineEdit* m_barcode = nullptr;
    std::array<QLineEdit*, 4> m_offsets{};
    QComboBox* m_symbology = nullptr;
    QCheckBox* m_bl1300 = nullptr;
};
