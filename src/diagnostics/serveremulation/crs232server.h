#pragma once
#include "serveremulation.h"
#include "tooldialog.h"

class QPushButton;

// "Simulate RS232-Server": Start runs the server loop inside its handler on the main line
// (g_ComHandle, opened by the main frame); button 1 reads "close", "Stop" while the loop
// runs and "Close" after a run. Stop, Escape and the close box end the loop; Escape and
// the close box then close the window too, Stop leaves it open.
class CRS232Server : public ToolDialog {
    Q_OBJECT
public:
    explicit CRS232Server(QWidget* parent = nullptr);

    // Clears the loop's flags and takes the system's default printer as the sheet printer
    // (none when there is no default printer).
    void OnInitDialog();

    ServerEmulation& engine() { return m_engine; }

public slots:
    void OnStart(); // button 1575
    void OnOK();    // button 1 and Enter
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ServerEmulation m_engine;
    QPushButton* m_start = nullptr;
    QPushButton* m_close = nullptr;
};
