/*
 * Maps each motor-check kind to its dialog class, builds that dialog on the heap and runs it
 * modally; the dialog is destroyed when the launcher returns.
 */
#include "motortools.h"

#include "motordialog.h"
#include "toolhooks.h"

#include <memory>

void InstallMotorCheckTools()
{
    toolHooks().motorCheck = [](MotorCheckKind kind) {
        std::unique_ptr<MotorCheckDialog> dialog;
        switch (kind) {
        case MotorCheckKind::Generation1:
            dialog = std::make_unique<CMotorDlg>();
            break;
        case MotorCheckKind::Generation3:
            dialog = std::make_unique<MotorV3Dlg>();
            break;
        case MotorCheckKind::MailingController:
            dialog = std::make_unique<CMotorOmbrixDlg>();
            break;
        case MotorCheckKind::MailingBoards:
            dialog = std::make_unique<CMotorOmbrelDlg>();
            break;
        }
        // A kind outside the four cases leaves the pointer empty, so nothing is shown.
        if (dialog) dialog->run();
    };
}
