// The About window: its controls, where it shows, and that it only hides.

#include "ShellTestSupport.h"
#include "support/TempFolder.h"

#include "shell/AboutPlacement.h"
#include "shell/About_u.h"
#include "shell/ImageBox.h"
#include "shell/StartUp.h"

#include <QLabel>
#include <QScreen>
#include <QtTest>

using namespace quillane;
using namespace quillane::test;

// Tests FirstAboutPlace's arithmetic on its own, the About window's controls and fixed-size frame,
// and that its first showing is placed over the main window while later showings keep where it
// last was.
class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void firstPlace_data()
    {
        // Each row gives the main window's frame, the About frame's size, the screen's available
        // area and the top-left point FirstAboutPlace must return; the centring offsets of the
        // first row are added to the main window's position in the others.
        QTest::addColumn<QRect>("mainFrame");
        QTest::addColumn<QSize>("aboutFrame");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("expected");

        const QRect screen(0, 0, 1024, 768);
        const QSize about(427, 236);
        // (630 - 427) / 2 = 101 and (367 - 236) / 2 = 65, both truncated.
        QTest::newRow("centred over the main window") << QRect(0, 0, 630, 367) << about << screen << QPoint(101, 65);
        // The main window moved to (200, 150) carries the offsets with it: 200 + 101 = 301 and 150
        // + 65 = 215.
        QTest::newRow("moved main window") << QRect(200, 150, 630, 367) << about << screen << QPoint(301, 215);
        // -300 + 101 = -199 lies left of the work area's left edge 0, so x is pulled to 0; y is
        // 100 + 65 = 165 and stays.
        QTest::newRow("left of the work area: left edge") << QRect(-300, 100, 630, 367) << about << screen << QPoint(0, 165);
        // y would be -200 + 65 = -135, above the top edge, so it becomes 0; x is 100 + 101 = 201.
        QTest::newRow("above the work area: top edge") << QRect(100, -200, 630, 367) << about << screen << QPoint(201, 0);
        QTest::newRow("both clamped") << QRect(-500, -500, 630, 367) << about << screen << QPoint(0, 0);
        // x would be -50 + 101 = 51, left of the work area's edge at 60, so it is clamped to 60; y
        // is 0 + 65 = 65, below the top edge at 30, so it is kept.
        QTest::newRow("work area not at the origin") << QRect(-50, 0, 630, 367) << about << QRect(60, 30, 964, 738) << QPoint(60, 65);
        // 900 + 101 = 1001 and 700 + 65 = 765 run past the 1024x768 screen's right and bottom, yet
        // the point is returned unchanged: only the left and top edges clamp.
        QTest::newRow("right and bottom edges not kept") << QRect(900, 700, 630, 367) << about << screen << QPoint(1001, 765);
        // An About frame wider and taller than the main window gives (400 - 411) / 2 = -5.5 and
        // (200 - 211) / 2 = -5.5, both truncated to -5, so the point is 10 - 5 = 5 on each axis.
        QTest::newRow("negative half truncates toward zero") << QRect(10, 10, 400, 200) << QSize(411, 211) << screen << QPoint(5, 5);
        // 1100 + 101 = 1201 and 20 + 65 = 85 lie inside a work area starting at x 1024, so neither
        // edge clamps.
        QTest::newRow("second monitor") << QRect(1100, 20, 630, 367) << about << QRect(1024, 0, 1280, 1024) << QPoint(1201, 85);
    }

    void firstPlace()
    {
        QFETCH(QRect, mainFrame);
        QFETCH(QSize, aboutFrame);
        QFETCH(QRect, workArea);
        QFETCH(QPoint, expected);
        // Only the pure placement function is called here; no window is created.
        QCOMPARE(FirstAboutPlace(mainFrame, aboutFrame, workArea), expected);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        // Images give their full rectangle, which is compared whole.
        QTest::addColumn<QRect>("geometry");  // labels: width and height -1, sized to their text
        QTest::addColumn<QString>("text");

        QTest::newRow("Label1") << "Label1" << QRect(70, 18, -1, -1) << "Quillane";
        QTest::newRow("Image1") << "Image1" << QRect(24, 8, 40, 40) << "";
        QTest::newRow("Label4") << "Label4" << QRect(125, 47, -1, -1) << "\u00A9 2026 the Quillane developers";
        QTest::newRow("Label2") << "Label2" << QRect(189, 66, -1, -1) << "v1";
        QTest::newRow("Label3") << "Label3" << QRect(136, 148, -1, -1) << "Made by the Quillane developers";
        QTest::newRow("Image2") << "Image2" << QRect(173, 93, 49, 49) << "";
        QTest::newRow("Label5") << "Label5" << QRect(187, 167, -1, -1) << "<3";
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget owner;
        // The window is given an owner as its parent, as the application's main window would be.
        TAbout about(&owner);
        // Labels are sized to their texts when the window is first shown.
        ShowAbout(about, owner);
        auto* control = about.findChild<QWidget*>(name);
        QVERIFY(control);
        // Every listed control, label or image, must take no keyboard focus.
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), geometry.topLeft());
            // The label is at least as wide as its text in its own font, and its right edge stays
            // inside the window.
            QVERIFY(label->width() >= label->fontMetrics().boundingRect(text).width());
            QVERIFY(label->geometry().right() < about.width());
        } else {
            // Any control that is not a QLabel is taken as an ImageBox, whose whole rectangle must
            // match and which must hold a picture.
            QCOMPARE(control->geometry(), geometry);
            QVERIFY(!static_cast<ImageBox*>(control)->pixmap().isNull());
        }
    }

    void window()
    {
        QWidget owner;
        TAbout about(&owner);
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        // Equal minimum and maximum sizes keep the window from being resized by the user.
        QCOMPARE(about.size(), QSize(411, 197));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(about.isWindow());
        QCOMPARE(about.parentWidget(), &owner);
        const Qt::WindowFlags flags = about.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // A freshly built About window starts hidden until ShowAbout is called.
        QVERIFY(!about.isVisible());
        // Image1 keeps its picture's proportions while Image2 stretches to fill; ImageBoxTest
        // checks what each fit draws.
        QCOMPARE(about.Image1->fit(), ImageBox::Fit::Proportional);
        QCOMPARE(about.Image2->fit(), ImageBox::Fit::Stretch);
        QCOMPARE(about.Label1->font().pointSize(), 14);
        // QFontInfo reports the family actually matched, so this fails if Tahoma cannot be
        // resolved on the machine running the test.
        QCOMPARE(QFontInfo(about.Label1->font()).family(), QStringLiteral("Tahoma"));
    }

    void firstShowingCentresLaterOnesStay()
    {
        SandboxedRoots roots;
        DialogRecorder dialogs;
        TestServices services;
        SettableMonth month;
        // Form1 and About are built together, sharing the services and the month's clock, and
        // About is shown with Form1 as its owner.
        MainWindows windows = CreateMainWindows(services, month.Clock());
        TForm1& form = *windows.Form1;
        TAbout& about = *windows.About;
        form.move(120, 90);
        form.show();
        // Waiting for exposure lets the main window's frameGeometry include its decorations before
        // the About position is worked out from it.
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        ShowAbout(about, form);
        QVERIFY(about.isVisible());
        const QRect frame = form.frameGeometry();
        // About's frame size is taken as its client size plus the main window's decoration size,
        // frame minus client, on the assumption that both windows get the same decorations.
        const QSize aboutFrame = about.size() + (frame.size() - form.size());
        QCOMPARE(about.pos(), FirstAboutPlace(frame, aboutFrame, form.screen()->availableGeometry()));

        about.close();  // closing only hides it
        QVERIFY(!about.isVisible());
        QVERIFY(form.isVisible());
        // The position after the first showing is what a later showing must keep.
        const QPoint lastPlace = about.pos();
        // Moving the main window does not re-centre the About window: the second ShowAbout leaves
        // it where it was.
        form.move(300, 250);
        ShowAbout(about, form);
        QCOMPARE(about.pos(), lastPlace);
        // No message box was raised anywhere in the sequence.
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
