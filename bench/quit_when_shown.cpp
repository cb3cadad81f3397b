// Linked into the start-up benchmark's programs: ends the program as soon
// as its first window has been exposed and painted, so that a run measures
// the start up to the window on screen.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

namespace {

class QuitWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Expose && watched->isWindowType()
            && static_cast<QWindow*>(watched)->isExposed()) {
            done_ = true;
            // After this event, in which the window paints itself.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool done_ = false;
};

void Install() { qApp->installEventFilter(new QuitWhenShown); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
