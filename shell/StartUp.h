#pragma once
// The start-up routine and the pieces of it that tests drive.

#include "JUB_u.h"

#include <memory>

class QIcon;
class QWidget;

namespace quillane {

class PlatformServices;
class TAbout;

/// Makes "Tahoma" available (from the Wine font files when the system has no
/// font of that name) and sets Tahoma 8 pt as the application's font.
void UseTahomaFont();

/// The program's windows: Form1, the main window and taskbar entry, and About,
/// owned by it.
struct MainWindows {
    std::unique_ptr<TForm1> Form1;
    TAbout* About = nullptr;
};

/// Gives the HTTP clients of `services` the window's request wait hook (the
/// windows keep painting while a request waits; clients made elsewhere do not
/// touch the event loop), creates Form1 on them (its FormCreate runs, and is
/// reported, before anything shows), then About hidden. Shows nothing.
MainWindows CreateMainWindows(PlatformServices& services, MonthClock monthNow);

/// The program icon: the logo at 16, 32, 48, 64, 128 and 256 pixels, each size
/// decoded only when a pixmap needing it is first asked for.
QIcon ProgramIcon();

/// Form1's first showing, as the show command the program was started with
/// asks (StartupShowCommand): maximized, minimized without activation, or
/// shown as usual.
void ShowFirstTime(QWidget& form);

/// The whole program: the application object, the font, the built-in
/// resources and icon, the "Carbon" theme, the two windows, the message loop.
/// Returns the program's exit code once Form1 has closed.
int RunQuillane(int argc, char** argv);

}  // namespace quillane
