#include "StartUp.h"

#include "About_u.h"
#include "CarbonTheme.h"
#include "HandlerGate.h"
#include "platform/LocalDate.h"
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

MainWindows CreateMainWindows(Services& services, MonthClock monthNow)
{
    InstallRequestWaitHook();
    MainWindows windows;
    windows.Form1 = std::make_unique<TForm1>(services, std::move(monthNow));
    windows.About = new TAbout(windows.Form1.get());
    windows.Form1->SetAboutWindow(windows.About);
    return windows;
}

int RunQuillane(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseTahomaFont();
    quillane_init_resources();

    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillane-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    ApplyTheme(app, QStringLiteral("Carbon"));

    PlatformServices services;
    MainWindows windows = CreateMainWindows(services, LocalMonthNow);
    windows.Form1->show();
    return QApplication::exec();
}

}  // namespace quillane
