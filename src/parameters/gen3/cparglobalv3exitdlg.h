#pragma once
#include "globalv3exit.h"
#include "parametereditordialog.h"

// The generation-3 editor of the output modules.
class CParGlobalV3ExitDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParGlobalV3ExitDlg(QWidget* parent = nullptr)
        : ParameterEditorDialog(GlobalV3ExitDescription(), parent)
    {
    }
};
