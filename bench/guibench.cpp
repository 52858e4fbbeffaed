/*
 * Makes the bench's one QApplication on first use, on the offscreen platform unless the
 * environment already names another. When QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set, it runs an
 * event loop until QAccessible turns active or ten seconds pass.
 */
#include "guibench.h"

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

namespace {

// The bridge connects to the AT-SPI bus after the application is made.
class BridgeUp : public QAccessible::ActivationObserver {
public:
    explicit BridgeUp(QEventLoop& loop) : m_loop(loop) {}
    // Ends the waiting loop as soon as accessibility turns active.
    void accessibilityActiveChanged(bool active) override
    {
        if (active) m_loop.quit();
    }

private:
    QEventLoop& m_loop;
};

void awaitAccessibilityBridge()
{
    // Returns at once when the bridge is not asked for or is already up.
    if (!std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") || QAccessible::isActive()) return;
    QEventLoop loop;
    BridgeUp observer(loop);
    QAccessible::installActivationObserver(&observer);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // no bus: measured without it
    // Checked again after the observer is installed, so an activation just before it would not
    // leave the loop waiting the full ten seconds.
    if (!QAccessible::isActive()) loop.exec();
    QAccessible::removeActivationObserver(&observer);
}

} // namespace

QApplication& BenchApplication()
{
    // Static because QApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "quorvel-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The 0 leaves any QT_QPA_PLATFORM already set in place.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* made = new QApplication(argc, argv);
        awaitAccessibilityBridge();
        return made;
    }();
    return *app;
}

std::string BenchWindowConditions()
{
    BenchApplication();
    std::string conditions = QGuiApplication::platformName().toStdString();
    if (QAccessible::isActive()) conditions += ", accessibility on";
    return conditions;
}
