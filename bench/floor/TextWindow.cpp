// A reference beside the start-up floor: the bare window with one line of text
// in it, so that the fixed cost of drawing any text at all (the font database,
// fontconfig reading its configuration, the first glyphs) is seen apart.
#include "startup/FirstFrameExit.h"

#include <QApplication>
#include <QLabel>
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
    QLabel text(QStringLiteral("Currently: "), &window);
    text.move(8, 8);
    window.show();
    return QApplication::exec();
}
