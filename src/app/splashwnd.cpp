/*
 * Shows a borderless splash with the start picture and release text, and removes it after
 * kSplashShowMs or on the first key or mouse-button press. File-level globals hold the state:
 * g_SplashWnd tracks the window, g_SplashShown says whether it still counts as up, and
 * g_SwallowNextKey carries a shortcut's press past the hide. ShowSplash installs one
 * application-wide filter that routes every event through FilterSplashMessage, so input anywhere
 * ends the splash.
 */
#include "splashwnd.h"

#include "globals.h"
#include "pictures.h"
#include "version.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

bool g_SplashEnabled = false;
QPointer<CSplashWnd> g_SplashWnd;
bool g_SplashShown = false;
// A key whose shortcut check already hid the splash: its press is swallowed as well.
bool g_SwallowNextKey = false;

class SplashFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return FilterSplashMessage(event); }
};

void installFilterOnce()
{
    // The static pointer makes the install happen once; parenting to qApp lets the application
    // delete the filter.
    static SplashFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new SplashFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(StartPicture(g_VariantActive != 0))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_picture.size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [] { HideSplash(); });
    m_timer.start(kSplashShowMs);
}

CSplashWnd::~CSplashWnd()
{
    if (g_SplashWnd == this) g_SplashWnd = nullptr;
}

QString CSplashWnd::releaseText()
{
    return QStringLiteral("Rel. %1").arg(QString::fromLatin1(ReleaseDateText(g_VariantActive != 0)));
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    const QString text = releaseText();
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    // The text ends 50 pixels from the picture's right edge; its top lies below the middle, e.g. a
    // 270-pixel picture and 30-pixel text height give (270 + 30 + 85) / 2 = 192.
    const QRect box(m_picture.width() - tw - 50, (m_picture.height() + th + 85) / 2, tw, th);
    p.fillRect(box, QColor(190, 190, 190));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

void EnableSplash(bool enable)
{
    g_SplashEnabled = enable;
}

void ShowSplash(QWidget* parent)
{
    if (!g_SplashEnabled || g_SplashWnd) return;
    installFilterOnce();
    g_SplashWnd = new CSplashWnd(parent);
    g_SplashWnd->show();
    // repaint paints at once, so the splash is visible even before the event loop runs.
    g_SplashWnd->repaint();
    g_SplashShown = true;
}

void HideSplash()
{
    if (!g_SplashShown) return;
    g_SplashShown = false;
    QWidget* owner = g_SplashWnd ? g_SplashWnd->parentWidget() : nullptr;
    if (g_SplashWnd) {
        CSplashWnd* w = g_SplashWnd;
        // The global is cleared before hiding, so a nested call finds no window; deleteLater
        // defers deletion because this may run inside the splash's own timer signal.
        g_SplashWnd = nullptr;
        w->hide();
        w->deleteLater();
    }
    if (owner) owner->update();
}

bool FilterSplashMessage(QEvent* event)
{
    if (!event) return false;
    // Checked before g_SplashShown, because the splash is already hidden when the swallowed press
    // arrives.
    if (event->type() == QEvent::KeyPress && g_SwallowNextKey) {
        g_SwallowNextKey = false;
        return true;
    }
    if (!g_SplashShown) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken here, a shortcut key would start its command before its press arrives.
        event->accept();
        g_SwallowNextKey = true;
        HideSplash();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplash();
        return true;
    default:
        return false;
    }
}

CSplashWnd* SplashWindow()
{
    return g_SplashWnd;
}
