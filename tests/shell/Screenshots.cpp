// Draws the two windows into PNG files, for looking at them:
//   shell_screenshots <folder> [--seasonal] [--picture] [--live] [--screen]
// writes <folder>/main-window.png and <folder>/about-window.png; --screen also
// grabs the whole screen (useful on a real display) to <folder>/screen.png.
// --live plays the video service with the HTTPS stand-in on loopback: a link is
// pasted (its preview is fetched and shown), then "Download" is clicked, and
// the window is drawn after the paste (main-window-preview.png) and after the
// real run. Settings go to a throwaway folder;
// nothing but the stand-in is ever fetched.

#include "ShellTestSupport.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include "shell/About_u.h"
#include "shell/CarbonTheme.h"
#include "shell/HintEdit.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace quillane;
using namespace quillane::test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: shell_screenshots <folder> [--seasonal] [--picture] [--live] [--screen]\n");
        return 2;
    }
    // Made absolute first: the sandbox below moves the current folder.
    const QString folder = QDir(args.front()).absolutePath();
    QDir().mkpath(folder);

    PrepareApplication();
    ApplyTheme(app, QStringLiteral("Carbon"));
    SandboxedRoots roots;
    TestServices services;
    services.thumbnailHost = u"127.0.0.1:1";  // the preview a link starts finds nothing there
    const bool live = args.contains(QStringLiteral("--live"));
    std::unique_ptr<HttpsStandIn> server;
    if (live) {
        server = std::make_unique<HttpsStandIn>();
        services.httpSettings = StandInSettings();
        services.thumbnailHost = Utf8ToString("localhost:" + std::to_string(server->Port()));
        server->ServeBytes("/vi/dQw4w9WgXcQ/maxresdefault.jpg", MakeJpeg(1280, 720));
        server->ServeBytes("/saved/maxresdefault.jpg", MakeJpeg(640, 360));
        server->ServePage("/watch?v=dQw4w9WgXcQ",
                          "<meta property=\"og:title\" content=\"A stand-in video\">"
                          "<meta property=\"og:image\" content=\"" + server->Origin() + "/saved/maxresdefault.jpg\">");
    }
    SettableMonth month;
    month.month = args.contains(QStringLiteral("--seasonal")) ? 12 : 6;
    MainWindows windows = CreateMainWindows(services, month.Clock());
    TForm1& form = *windows.Form1;

    if (args.contains(QStringLiteral("--picture"))) {
        const std::string jpeg = MakeJpeg(1280, 720);
        form.Edit1->setText(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        form.SetPrevimPicture(JpegPicture::FromBytes(Bytes(jpeg.begin(), jpeg.end())));
        form.SetStateCaption(u"Currently: Finished Download Sucessfully");
        form.SetSpeedButton3Enabled(true);
        form.SetSpeedButton4Enabled(true);
        form.CheckBox1->setChecked(true);
        form.CheckBox3->setChecked(true);
    }

    form.move(40, 40);
    form.show();
    if (live) {
        form.Edit1->setText(QString::fromStdString(server->Origin() + "/watch?v=dQw4w9WgXcQ"));
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!form.grab().save(folder + QStringLiteral("/main-window-preview.png"))) return 1;
        form.Button1Click(nullptr);
    }
    form.activateWindow();
    ShowAbout(*windows.About, form);

    // Let the windows map and paint before grabbing them.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }

    bool ok = form.grab().save(folder + QStringLiteral("/main-window.png"));
    ok = windows.About->grab().save(folder + QStringLiteral("/about-window.png")) && ok;
    if (args.contains(QStringLiteral("--screen")) && QGuiApplication::primaryScreen())
        ok = QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/screen.png")) && ok;
    return ok ? 0 : 1;
}
