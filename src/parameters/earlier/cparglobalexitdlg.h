#pragma once
#include "globalexit.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the output transports and collectors.
class CParGlobalExitDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParGlobalExitDlg(QWidget* parent = nullptr) : ParameterEditorDialog(GlobalExitDescription(), parent)
    {
    }
};
