#pragma once
#include <QWidget>

class PagePainter;
class QPrinter;

// The start picture with its frame and, in the normal variant, the two slogan lines,
// drawn into the rectangle (left, top, right, bottom) in page units (0.1 mm, y up).
void DrawStartPage(PagePainter& page, int left, int top, int right, int bottom, bool partnerVariant);

// The main window's client area: the start picture. File/Print prints it.
class CQuorvelView : public QWidget {
    Q_OBJECT
public:
    explicit CQuorvelView(QWidget* parent = nullptr);

    // Prints the view as it is on screen, fitted into the printable area; false when the
    // page could not be printed (the caller reports it).
    bool printOn(QPrinter& printer);

protected:
    void paintEvent(QPaintEvent* e) override;
};
