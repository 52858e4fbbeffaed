#pragma once
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QEvent;

// The borderless start window with the start picture and the release text. It lies
// centred on the screen for about one and a half seconds, or until the first key or
// mouse-button press, which it swallows.
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSplashWnd(QWidget* parent);
    ~CSplashWnd() override;

    // The release text it shows: "Rel. 05.05 - 16.04.2024" (the partner's date form in
    // the partner variant).
    static QString releaseText();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_picture;
    QTimer m_timer;
};

// Whether the splash may be shown at all.
void EnableSplash(bool enable);
// Shows the splash once, unless it is disabled or already up.
void ShowSplash(QWidget* parent);
// Removes the splash when it is up and repaints the main window.
void HideSplash();
// While the splash is up, a key or mouse-button press hides it and is swallowed (true);
// every other event passes (false). The application filters every event through it.
bool FilterSplashMessage(QEvent* event);
// The splash window while it exists, else nullptr.
CSplashWnd* SplashWindow();

// How long the splash stays without input.
constexpr int kSplashShowMs = 1510;
