#pragma once
#include "ombrel.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the card-mailing machine.
class CParOmbrelDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParOmbrelDlg(QWidget* parent = nullptr) : ParameterEditorDialog(OmbrelDescription(), parent) {}
};
