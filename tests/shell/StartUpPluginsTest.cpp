// The program's own pictures are read by their format alone: showing the
// windows under the Carbon theme and drawing every picture on them loads no
// image plugin. Qt's guessing reader loads each plugin installed to ask it
// about a file, which costs start-up a library load for every one of them. A
// process of its own, so that no other test has read a picture before.

#include "ShellTestSupport.h"
#include "support/TempFolder.h"

#include "shell/About_u.h"
#include "shell/CarbonTheme.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

using namespace quillane;
using namespace quillane::test;

namespace {

// The image plugins mapped into this process, by file name.
QStringList LoadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int at = line.indexOf("/imageformats/");
        if (at < 0) continue;
        const QString name = QString::fromUtf8(line.mid(at + 14));
        if (!plugins.contains(name)) plugins << name;
    }
    return plugins;
}

}  // namespace

class StartUpPluginsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program starts: the font, the program icon, the theme.
        PrepareApplication();
        QApplication::setWindowIcon(ProgramIcon());
        QVERIFY(ApplyTheme(*qApp, QStringLiteral("Carbon")));
    }

    void picturesLoadNoImagePlugin_data()
    {
        QTest::addColumn<int>("month");
        QTest::newRow("seasonal logo") << 12;
        QTest::newRow("no seasonal logo") << 6;
    }

    void picturesLoadNoImagePlugin()
    {
        QFETCH(int, month);
        SandboxedRoots roots;
        TestServices services;
        SettableMonth clock;
        clock.month = month;
        MainWindows windows = CreateMainWindows(services, clock.Clock());
        windows.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Form1.get()));
        ShowAbout(*windows.About, *windows.Form1);
        QVERIFY(QTest::qWaitForWindowExposed(windows.About));
        // Every picture drawn, the window icon at each of its sizes too.
        windows.Form1->grab();
        windows.About->grab();
        for (int size : {16, 32, 48, 64, 128, 256}) QVERIFY(!windows.Form1->windowIcon().pixmap(size).isNull());
        QCOMPARE(LoadedImagePlugins(), QStringList());
    }
};

QTEST_MAIN(StartUpPluginsTest)
#include "StartUpPluginsTest.moc"
