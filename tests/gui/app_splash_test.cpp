/*
 * Checks the splash window against a plain widget that counts the key and mouse presses reaching
 * it. The splash shows only when enabled and appears once. It hides on the first key or mouse
 * press and swallows that press, and it goes away by itself after kSplashShowMs. init shows and
 * focuses a fresh owner so that test events have a target. cleanup hides the splash and lets the
 * loop delete it before the owner goes.
 */
#include "globals.h"
#include "splashwnd.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

namespace {

// The main window's stand-in: counts the presses that reach it.
class PressCounter : public QWidget {
public:
    int keys = 0;
    int mouse = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++mouse; }
};

// Polls pred every 10 ms while events keep running, so timers and deferred deletes can happen; it
// returns false once more than timeoutMs has passed without pred holding.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

class SplashTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetSharedState();
        m_owner = std::make_unique<PressCounter>();
        m_owner->resize(300, 200);
        m_owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
        m_owner->activateWindow();
        m_owner->setFocus();
    }
    void cleanup()
    {
        HideSplash();
        QTest::qWait(20); // the hidden splash is deleted on the next pass of the loop
        m_owner.reset();
        EnableSplash(false);
    }

    void disabledSplashIsNeverShown()
    {
        EnableSplash(false);
        ShowSplash(m_owner.get());
        QVERIFY(!SplashWindow());
    }

    void showsTheReleaseTextOnce()
    {
        EnableSplash(true);
        ShowSplash(m_owner.get());
        CSplashWnd* splash = SplashWindow();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->size(), QSize(680, 270));
        QCOMPARE(CSplashWnd::releaseText(), QStringLiteral("Rel. 05.05 - 16.04.2024"));
        // A second ShowSplash while one is up keeps the same window.
        ShowSplash(m_owner.get());
        QCOMPARE(SplashWindow(), splash);
        // The variant flag changes the release text at once, with the date written month first.
        g_VariantActive = 1;
        QCOMPARE(CSplashWnd::releaseText(), QStringLiteral("Rel. 05.05 - 04-16-2024"));
    }

    void keyPressHidesItAndIsSwallowed()
    {
        EnableSplash(true);
        ShowSplash(m_owner.get());
        QVERIFY(SplashWindow());
        QTest::keyClick(m_owner.get(), Qt::Key_A);
        QVERIFY(!SplashWindow());
        QCOMPARE(m_owner->keys, 0);
        // Once it is gone, keys reach the window again.
        QTest::keyClick(m_owner.get(), Qt::Key_B);
        QCOMPARE(m_owner->keys, 1);
    }

    void mousePressHidesItAndIsSwallowed()
    {
        EnableSplash(true);
        ShowSplash(m_owner.get());
        QVERIFY(SplashWindow());
        QTest::mouseClick(m_owner.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!SplashWindow());
        QCOMPARE(m_owner->mouse, 0);
        QTest::mouseClick(m_owner.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_owner->mouse, 1);
    }

    void goesByItselfAfterItsTime()
    {
        EnableSplash(true);
        QElapsedTimer shown;
        shown.start();
        ShowSplash(m_owner.get());
        QVERIFY(SplashWindow());
        // Up to four times the show time, so a slow machine still passes.
        QVERIFY(waitUntil([] { return SplashWindow() == nullptr; }, kSplashShowMs * 4));
        // Not before its time (a coarse window timer may end up to 5 % early); a busy
        // machine only makes it later.
        QVERIFY2(shown.elapsed() >= kSplashShowMs - kSplashShowMs / 20,
                 qPrintable(QString::number(shown.elapsed())));
    }

private:
    std::unique_ptr<PressCounter> m_owner;
};

QTEST_MAIN(SplashTest)
#include "app_splash_test.moc"
