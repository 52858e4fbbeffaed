#pragma once
#include "globalv3.h"
#include "parametereditordialog.h"

// The generation-3 editor of the input and inline modules.
class CParGlobalV3Dlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParGlobalV3Dlg(QWidget* parent = nullptr) : ParameterEditorDialog(GlobalV3Description(), parent)
    {
    }
};
