#pragma once
#include "chip8.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the multichip station.
class ParChip8Dlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit ParChip8Dlg(QWidget* parent = nullptr) : ParameterEditorDialog(Chip8Description(), parent) {}
};
