// The floor of start-up: a bare Qt 6 program that shows one 614 x 328 window
// and ends after its first frame, as the measured program does.
#include "startup/FirstFrameExit.h"

#include <QApplication>
#include <QWidget>

namespace {
void WatchForFirstFrame()
{
    quillane::bench::ExitAfterFirstFrame();
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WatchForFirstFrame)

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(614, 328);
    window.show();
    return QApplication::exec();
}
