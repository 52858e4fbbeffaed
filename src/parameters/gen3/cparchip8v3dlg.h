#pragma once
#include "chip8v3.h"
#include "parametereditordialog.h"

// The generation-3 editor of the multichip station.
class CParChip8V3Dlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParChip8V3Dlg(QWidget* parent = nullptr) : ParameterEditorDialog(Chip8V3Description(), parent)
    {
    }
};
