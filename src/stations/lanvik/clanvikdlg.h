#pragma once
#include "lanviktest.h"
#include "tooldialog.h"

class QComboBox;

// "Lanvik Test": the encoder's and the mechanic's ports, the mechanic's single commands,
// the card feed over both, and a blank sheet on the default printer. Opens the ports
// each action needs and closes them again; a second press waits for the first to end.
class CLanvikDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit CLanvikDlg(QWidget* parent = nullptr);
    LanvikTest& engine() { return m_engine; }

    // Shows the preset ports and reads the mechanic's protocol.
    void OnInitDialog();

private:
    void takePorts();
    void onMechanic(const MechButton& button);
    void onFeedCard();
    void onFormFeed();

    LanvikTest m_engine;
    QComboBox* m_encoder = nullptr;
    QComboBox* m_mechanic = nullptr;
};
