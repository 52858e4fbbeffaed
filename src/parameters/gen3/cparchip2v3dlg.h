#pragma once
#include "chip2v3.h"
#include "parametereditordialog.h"

// The generation-3 editor of the two-chip station.
class CParChip2V3Dlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParChip2V3Dlg(QWidget* parent = nullptr) : ParameterEditorDialog(Chip2V3Description(), parent)
    {
    }
};
