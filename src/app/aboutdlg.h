#pragma once
#include <QDialog>

// Help/About: program name, a line about the program, version and release date, and the
// logo (the partner's in the partner variant).
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
