#pragma once
#include "global.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the input and inline modules.
class CParGlobalDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParGlobalDlg(QWidget* parent = nullptr) : ParameterEditorDialog(GlobalDescription(), parent) {}
};
