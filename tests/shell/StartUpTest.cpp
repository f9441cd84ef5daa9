// Start-up: the font, the theme by name, the order of FormCreate's report and
// the first showing, and the input box.

#include "ShellTestSupport.h"
#include "support/TempFolder.h"

#include "shell/About_u.h"
#include "shell/CarbonTheme.h"
#include "shell/Dialogs.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <filesystem>

using namespace quillane;
using namespace quillane::test;

// All tests share one application. themeByName resets the style, palette and style sheet itself
// before each row, and carbonReachesDialogsToo applies Carbon again rather than relying on an
// earlier test.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // QFontInfo reports the family that was actually matched, so this fails when Tahoma is not
    // resolved, not only when it was not requested. The bold check needs a real bold face.
    void tahomaEightPoint()
    {
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QApplication::font().pointSize(), 8);
        QFont bold(QStringLiteral("Tahoma"), 8, QFont::Bold);
        QVERIFY(QFontInfo(bold).bold());
    }

    void themeByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("as written") << "Carbon" << true;
        QTest::newRow("lower case") << "carbon" << true;
        QTest::newRow("upper case") << "CARBON" << true;
        QTest::newRow("unknown") << "Graphite" << false;
        QTest::newRow("empty") << "" << false;
    }

    // Each row starts from the Windows style with its standard palette and no style sheet, so a
    // Carbon applied by an earlier row cannot pass for this one. A known name, in any letter case,
    // gives a dark window (lightness under 80), light text (over 180), a style sheet and a 500 ms
    // tooltip delay. An unknown or empty name gives one Close-only 'Style '<name>' not found'
    // message and leaves the palette and style sheet as they were.
    void themeByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        DialogRecorder dialogs;
        QApplication::setStyle(QStringLiteral("Windows"));
        QApplication::setPalette(QApplication::style()->standardPalette());
        qApp->setStyleSheet(QString());
        const QColor before = QApplication::palette().color(QPalette::Window);

        QCOMPARE(ApplyTheme(*qApp, name), found);
        if (found) {
            QVERIFY(dialogs.messages.isEmpty());
            QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);
            QVERIFY(QApplication::palette().color(QPalette::WindowText).lightness() > 180);
            QVERIFY(!qApp->styleSheet().isEmpty());
            QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.front().text, QStringLiteral("Style '%1' not found").arg(name));
            QCOMPARE(dialogs.messages.front().buttons, QMessageBox::StandardButtons(QMessageBox::Close));
            QCOMPARE(QApplication::palette().color(QPalette::Window), before);
            QVERIFY(qApp->styleSheet().isEmpty());
        }
    }

    // The Carbon palette reaches a newly made QMessageBox and the input box's line edit, so
    // dialogs are dark as well.
    void carbonReachesDialogsToo()
    {
        QVERIFY(ApplyTheme(*qApp, QStringLiteral("Carbon")));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok);
        QVERIFY(box.palette().color(QPalette::Window).lightness() < 80);
        auto input = MakeInputBox({QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("t")}, nullptr);
        QVERIFY(input->findChild<QLineEdit*>()->palette().color(QPalette::Base).lightness() < 80);
    }

    // The bad position is reported during CreateMainWindows, before any window is visible, and
    // showing the main window afterwards still leaves About hidden.
    void failingFormCreateIsReportedBeforeTheWindowShows()
    {
        SandboxedRoots roots;
        std::filesystem::create_directories(roots.ProgramData() + "/JUB");
        WriteWholeFile(roots.ProgramData() + "/JUB/oldposition", "12\r\nnope\r\n");
        DialogRecorder dialogs;
        TestServices services;
        SettableMonth month;

        MainWindows windows = CreateMainWindows(services, month.Clock());
        QCOMPARE(dialogs.MessageTexts(), QStringList{"'nope' is not a valid integer value."});
        QCOMPARE(dialogs.windowVisibleAtMessage, QList<bool>{false});
        QCOMPARE(windows.Form1->pos(), QPoint(12, 0));  // Left set before line 2 failed

        windows.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Form1.get()));
        QVERIFY(!windows.About->isVisible());
    }

    // Checks the title, modality, the prompt above the edit and the link given with all of it
    // selected, OK as the default beside Cancel, the frame centred on the primary screen's
    // available area, focus on the edit, and Escape rejecting.
    void inputBox()
    {
        const QString link = QStringLiteral("https://i.ytimg.com/vi/abc/maxresdefault.jpg");
        auto dialog = MakeInputBox({QStringLiteral("Image Link"), QStringLiteral("Thumbnail Link:"), link}, nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Image Link"));
        QVERIFY(dialog->isModal());
        auto* prompt = dialog->findChild<QLabel*>();
        auto* edit = dialog->findChild<QLineEdit*>();
        QCOMPARE(prompt->text(), QStringLiteral("Thumbnail Link:"));
        // Both geometries are in the dialog's own coordinates, so this puts the prompt's bottom
        // edge above the edit's top.
        QVERIFY(prompt->geometry().bottom() < edit->geometry().top());
        QCOMPARE(edit->text(), link);
        QCOMPARE(edit->selectedText(), link);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->buttons().size(), 2);
        QVERIFY(buttons->button(QDialogButtonBox::Ok)->isDefault());
        QVERIFY(buttons->button(QDialogButtonBox::Cancel));

        // The centring is checked before show(), so the dialog is already placed when it is made.
        const QRect frame = dialog->frameGeometry();
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // A tolerance of 2 pixels in Manhattan length allows for rounding when an odd size is
        // halved.
        QVERIFY((frame.center() - screenCentre).manhattanLength() <= 2);

        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        // The selection survives the focus given on showing, so typing replaces the whole link.
        QCOMPARE(edit->selectedText(), link);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // Return pressed in the line edit triggers the default OK button and accepts the dialog.
    void inputBoxEnterIsOk()
    {
        auto dialog = MakeInputBox({QStringLiteral("Image Link"), QStringLiteral("Thumbnail Link:"), QStringLiteral("x")}, nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
