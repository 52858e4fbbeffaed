#pragma once
#include "flashwidgets.h"
#include "tooldialog.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCloseEvent;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The control ids of a flash dialog's shared controls (the Exit button is always 1).
struct FlashDialogIds {
    int file = 0;
    int select = 0;
    int port = 0;
    int status = 0;
    int square = 0;
    int progress = 0;
    int flash = 0;
};

// What a flash dialog's shared controls look like.
struct FlashDialogLook {
    QString title;  // the window title
    QString family; // on the tool's icon
    FlashDialogIds ids;
    bool readOnlyLines = false; // file and status lines read-only instead of disabled
};

// The dialog of a flash tool: the firmware file line and "Select", the port combo and the
// tool's own choices beside it, the run's status line and square, the progress bar,
// "Flash" and "Exit". The buttons go to the tool's engine; "Exit" stays live during a run
// to ask it to stop, and the close box and Escape ask the engine first.
class FlashToolDialog : public ToolDialog {
    Q_OBJECT
public:
    ~FlashToolDialog() override;

    void reject() override;

protected:
    explicit FlashToolDialog(QWidget* parent);

    // Builds the controls (call from the constructor). addOptions adds the tool's own
    // controls to the port row of the grid, from column 2 on, and gives the columns used.
    void buildControls(const FlashDialogLook& look, const std::function<int(QGridLayout*)>& addOptions);

    void closeEvent(QCloseEvent* e) override;

    // The engine's handlers.
    virtual bool engineOK() = 0;
    virtual void engineFlash() = 0;
    virtual void engineSelectFile() = 0;
    virtual bool engineClose() = 0;

    // The probed ports into the port combo.
    void showPorts(const std::vector<int>& ports);
    void readShared(std::string& portText, std::string& firmwareFile) const;
    void showShared(const std::string& portText, const std::string& firmwareFile, const std::string& status,
                    int progress, FlashLamp lamp);
    // A run starts or ends: "Flash" and "Select" off or on, "Abort" or "Exit".
    void showRunning(bool running);

private:
    void OnOK();
    void OnFlash();
    void OnSelectFile();

    QPushButton* m_exit = nullptr;
    QPushButton* m_flash = nullptr;
    QPushButton* m_select = nullptr;
    QProgressBar* m_progress = nullptr;
    QComboBox* m_port = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_status = nullptr;
    QLabel* m_square = nullptr;
};

// A flash dialog over its engine Tool, whose view it is for the Members the controls show.
// The tool's dialog adds its own controls and their members.
template <class Tool, class Members>
class FlashDialogOf : public FlashToolDialog, private FlashView<Members> {
public:
    // Probes the ports and shows the stored choices; call before exec().
    void OnInitDialog()
    {
        LoadFlashSquares();
        m_tool.OnInitDialog();
        showPorts(m_tool.ports());
        showMembers(m_tool.members());
    }
    Tool& tool() { return m_tool; }

protected:
    explicit FlashDialogOf(QWidget* parent) : FlashToolDialog(parent), m_tool(*this) {}

    // The tool's own controls into the members and back.
    virtual void readOptions(Members& members) = 0;
    virtual void showOptions(const Members& members) = 0;

    Tool m_tool;

private:
    bool engineOK() override { return m_tool.OnOK(); }
    void engineFlash() override { m_tool.OnFlash(); }
    void engineSelectFile() override { m_tool.OnSelectFile(); }
    bool engineClose() override { return m_tool.OnClose(); }

    void readControls(Members& members) override
    {
        readShared(members.portText, members.firmwareFile);
        readOptions(members);
    }
    void showMembers(const Members& members) override
    {
        showShared(members.portText, members.firmwareFile, members.status, members.progress, members.lamp);
        showOptions(members);
    }
    void setRunning(bool running) override { showRunning(running); }
};
