#pragma once
#include "cardlabelerv3.h"
#include "parametereditordialog.h"

// The generation-3 editor of the card labeler and the sorter meter.
class CParCardLabelerV3Dlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParCardLabelerV3Dlg(QWidget* parent = nullptr)
        : ParameterEditorDialog(CardLabelerV3Description(), parent)
    {
    }
};
