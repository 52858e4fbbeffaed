#pragma once
#include "lanvikcc.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the card-labeling machine's card channel.
class CParLanvikCCDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParLanvikCCDlg(QWidget* parent = nullptr) : ParameterEditorDialog(LanvikCCDescription(), parent)
    {
    }
};
