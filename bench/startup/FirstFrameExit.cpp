#include "FirstFrameExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace quillane::bench {

namespace {

class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                m_seen = true;
                // Queued: runs once the whole window has been painted and
                // handed to the platform, the paint of its children included.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [] {
                        std::fflush(nullptr);
                        std::_Exit(0);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

}  // namespace

void ExitAfterFirstFrame()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstFrameWatcher(app));
}

}  // namespace quillane::bench

namespace {
// As the application object is made, before the program's own start-up.
void WatchForFirstFrame()
{
    quillane::bench::ExitAfterFirstFrame();
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WatchForFirstFrame)
