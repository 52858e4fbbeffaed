#pragma once
#include "chip2.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the double-chip station.
class CParChip2Dlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParChip2Dlg(QWidget* parent = nullptr) : ParameterEditorDialog(Chip2Description(), parent) {}
};
