// The program's own start-up (RunQuillane, unchanged), ended after the main
// window's first frame by the watcher that startup/FirstFrameExit.cpp puts in
// as the application object is made.
#include "shell/StartUp.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    return quillane::RunQuillane(argc, argv);
}
