#pragma once
#include "cardlabeler.h"
#include "parametereditordialog.h"

// The earlier controllers' editor of the card labeler and the sorter meter.
class CParCardLabelerDlg : public ParameterEditorDialog {
    Q_OBJECT
public:
    explicit CParCardLabelerDlg(QWidget* parent = nullptr)
        : ParameterEditorDialog(CardLabelerDescription(), parent)
    {
    }
};
