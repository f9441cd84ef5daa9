// The program's own start-up (RunQuillane, unchanged), ended after the main
// window's first frame. The watcher goes in as the application object is made.
#include "startup/FirstFrameExit.h"
#include "shell/StartUp.h"

#include <QCoreApplication>

namespace {
void WatchForFirstFrame()
{
    quillane::bench::ExitAfterFirstFrame();
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WatchForFirstFrame)

int main(int argc, char** argv)
{
    return quillane::RunQuillane(argc, argv);
}
