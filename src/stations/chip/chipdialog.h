#pragma once
#include "chiptest.h"
#include "tooldialog.h"

#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Chip modul test function": drives one chip, magnetic-stripe and barcode station. The
// engine (ChipTest) does the talking; this class lays out the controls (objectName
// "id<control id>"), takes and shows their values and forwards the buttons.
class CChipDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit CChipDlg(QWidget* parent = nullptr);
    ~CChipDlg() override;

    // The main frame's Test/Chip sets the station count text before the dialog runs.
    void setStationCountText(const std::string& text);
    // Lamps, identification and positions; run before the dialog is shown.
    void OnInitDialog();
    // OnInitDialog(), then the modal run.
    int run();

    ChipTest& engine() { return m_test; }

    void accept() override;
    void reject() override;

private:
    bool takeValues();
    void showValues();
    void showLamp(bool working);
    // Runs a handler that may talk to the station, with the dialog's request marked.
    template <typename F> void device(F&& handler);

    ChipTest m_test;
    QLineEdit* m_release = nullptr;
    QComboBox* m_contactList = nullptr;
    QComboBox* m_contactlessList = nullptr;
    QLineEdit* m_contactOffset = nullptr;
    QLineEdit* m_contactlessOffset = nullptr;
    std::map<ChipReader, QLineEdit*> m_readerFields;
    QLineEdit* m_atr = nullptr;
    QCheckBox* m_fastMode = nullptr;
    QCheckBox* m_waitForCard = nullptr;
    QCheckBox* m_waitForOnlineFeeder = nullptr;
    QCheckBox* m_flipCard = nullptr;
    QCheckBox* m_duplex = nullptr;
    QCheckBox* m_readAtrViaPcsc = nullptr;
    QLineEdit* m_contactDelay = nullptr;
    QLineEdit* m_stationCount = nullptr;
    QLineEdit* m_feederNo = nullptr;
    QButtonGroup* m_action = nullptr;
    QButtonGroup* m_chipSide = nullptr;
    QLabel* m_cards = nullptr;
    QLabel* m_timeElapsed = nullptr;
    QLabel* m_cphAverage = nullptr;
    QLabel* m_cphActual = nullptr;
    QLabel* m_lamp = nullptr;
};
