#pragma once
#include <QDialog>
#include <string>

class QLabel;

// The station tests' yes/no question. The caller sets the question and runs it: 1 for
// Yes (also Enter), 2 for No, Escape or the close box. The question replaces the
// template's text even when it is empty.
class CConfirmationDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConfirmationDlg(QWidget* parent = nullptr);

    std::string m_question;

    int DoModal();

private:
    QLabel* m_text;
};
