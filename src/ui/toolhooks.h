#pragma once
#include <functional>

// The tools the main frame starts. Each tool library installs its launchers at start-up;
// a menu command whose launcher is not installed stays disabled. The main frame runs its
// port guard, busy flag and identification before calling a launcher, which then runs
// its dialog on the open g_ComHandle.
enum class MotorCheckKind { Generation1, Generation3, MailingController, MailingBoards };

struct ToolHooks {
    std::function<void()> sensorCheck;              // CSensorDlg
    std::function<void(MotorCheckKind)> motorCheck; // CMotorDlg, MotorV3Dlg, CMotorOmbrixDlg, CMotorOmbrelDlg
    std::function<void(bool isV3)> adcCheck;        // CAdcDlg with its generation flag
    std::function<void()> parameterEditor;          // OpenParameterEditor
    std::function<void()> flashC165;                // CFlashC165Dlg (opens its own port)
    std::function<void()> serviceDialog;            // CPasswordDlg (Setup/SF, no port opened)
    std::function<void()> chipTest;                 // CChipDlg
    std::function<void()> rs232CommandLine;         // CRS232CommandLineDlg on the open port
    std::function<void()> rs232Sniffer;             // CSnifferSetupDlg, which opens its own ports
    std::function<void()> rs232Server;              // CRS232Server on the open port
    std::function<void()> mailingLine;              // OmbraxDlg (opens its own ports)
};

ToolHooks& toolHooks();
