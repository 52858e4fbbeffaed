#pragma once
#include "lanviklong.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the card-labeling machine's longitudinal paper-input
// transport.
class ParLanvikLongDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit ParLanvikLongDlg(QWidget* parent = nullptr)
        : ParameterEditorDialog(LanvikLongDescription(), parent)
    {
    }
};
