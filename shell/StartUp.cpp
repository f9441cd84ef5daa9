#include "StartUp.h"

#include "About_u.h"
#include "CarbonTheme.h"
#include "HandlerGate.h"
#include "SizedFilesIconEngine.h"
#include "platform/LocalDate.h"
#include "platform/ShowCommand.h"
#include "resources/Resources.h"
#include "retrieval/Services.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>

namespace quillane {

void UseTahomaFont()
{
    const QString tahoma = QStringLiteral("Tahoma");
    if (!QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive)) {
        for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    QFont font(tahoma);
    font.setPointSize(8);
    QApplication::setFont(font);
}

MainWindows CreateMainWindows(PlatformServices& services, MonthClock monthNow)
{
    services.httpSettings.waitHook = RequestWaitHook();
    MainWindows windows;
    windows.Form1 = std::make_unique<TForm1>(services, std::move(monthNow));
    windows.About = new TAbout(windows.Form1.get());
    windows.Form1->SetAboutWindow(windows.About);
    return windows;
}

QIcon ProgramIcon()
{
    // QIcon::addFile decodes each file as it is added, all six before the
    // first frame, when a window system asks for a few sizes, often none.
    QStringList files;
    for (int size : {16, 32, 48, 64, 128, 256}) files << QStringLiteral(":/icons/quillane-%1.png").arg(size);
    return QIcon(new SizedFilesIconEngine(files));
}

void ShowFirstTime(QWidget& form)
{
    switch (StartupShowCommand()) {
    case ShowCommand::Maximized: form.showMaximized(); return;
    case ShowCommand::MinimizedWithoutActivating:
        // Qt shows a window that first appears minimized with
        // SW_SHOWMINNOACTIVE itself. Qt::WA_ShowWithoutActivating would
        // turn that into SW_SHOWNOACTIVATE, a window that is not minimized.
        form.showMinimized();
        return;
    case ShowCommand::Normal: break;
    }
    form.show();
}

int RunQuillane(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseTahomaFont();
    quillane_init_resources();

    QApplication::setWindowIcon(ProgramIcon());

    ApplyTheme(app, QStringLiteral("Carbon"));

    PlatformServices services;
    MainWindows windows = CreateMainWindows(services, LocalMonthNow);
    ShowFirstTime(*windows.Form1);
    return QApplication::exec();
}

}  // namespace quillane
