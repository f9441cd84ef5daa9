// The floor of start-up: a bare Qt 6 program that shows one 614 x 328 window
// and ends after its first frame, as the measured program does (the watcher
// of startup/FirstFrameExit.cpp).
// Built with QUILLANE_ONE_LINE_OF_TEXT it is the reference beside the floor:
// the same window with one line of text in it, so that the fixed cost of
// drawing any text at all (the font database, fontconfig reading its
// configuration, the first glyphs) is seen apart.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(614, 328);
#ifdef QUILLANE_ONE_LINE_OF_TEXT
    QLabel text(QStringLiteral("Currently: "), &window);
    text.move(8, 8);
#endif
    window.show();
    return QApplication::exec();
}
