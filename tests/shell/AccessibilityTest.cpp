// What a screen reader reads of both windows: every control's name, and where
// one has them, its description, role and value.

#include "ShellTestSupport.h"
#include "support/TempFolder.h"

#include "shell/About_u.h"
#include "shell/ProgressBar.h"
#include "shell/StartUp.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QtTest>

#include <memory>

using namespace quillane;
using namespace quillane::test;

// Every test gets freshly built windows in init and drops them in cleanup, so no caption or bar
// value set in one test is seen by the next.
class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxedRoots> m_roots;
    // The services and clock belong to the test object and are handed to every test's windows.
    TestServices m_services;
    SettableMonth m_month;
    MainWindows m_windows;

    // "About" selects the About window; any other name selects Form1.
    QWidget* Window(const QString& which)
    {
        return which == QLatin1String("About") ? static_cast<QWidget*>(m_windows.About) : m_windows.Form1.get();
    }
    // An empty control name means the window itself; otherwise findChild searches all descendants
    // by object name and gives null when none matches.
    QWidget* Control(const QString& window, const QString& name)
    {
        QWidget* w = Window(window);
        return name.isEmpty() ? w : w->findChild<QWidget*>(name);
    }

private slots:
    void initTestCase() { PrepareApplication(); }

    // The sandbox is created before the windows so they are built inside it.
    void init()
    {
        m_roots = std::make_unique<SandboxedRoots>();
        m_windows = CreateMainWindows(m_services, m_month.Clock());
    }

    // The windows are released before the sandbox is reset, so they are gone while the sandboxed
    // roots still exist.
    void cleanup()
    {
        m_windows = {};
        m_roots.reset();
    }

    void everyControlHasItsName_data()
    {
        // Each row names the window, the control's object name (empty for the window itself), and
        // the accessible name, description and role expected.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("role");

        const QString copyright = QStringLiteral("\u00A9 2026 the Quillane developers");
        // A role of -1 is skipped by the role check in everyControlHasItsName, for controls whose
        // role is not pinned down.
        const int any = -1;
        // Window and control names are plain ASCII literals, so Latin-1 conversion keeps them as
        // written.
        auto row = [](const char* title, const char* window, const char* control, const QString& name,
                      const QString& description, int role) {
            QTest::newRow(title) << QString::fromLatin1(window) << QString::fromLatin1(control) << name << description
                                 << role;
        };
        row("main window", "Form1", "", QStringLiteral("Quillane"), QString(), any);
        // The link field is the only control besides the picture area that also has a description.
        row("link field", "Form1", "Edit1", QStringLiteral("Link"), QStringLiteral("Paste Link Here"),
            QAccessible::EditableText);
        row("download stage bar", "Form1", "ProgressBar1", QStringLiteral("Progress"), QString(), QAccessible::ProgressBar);
        row("transfer bar", "Form1", "ProgressBar2", QStringLiteral("Web content load"), QString(),
            QAccessible::ProgressBar);
        // The picture area's role is left unchecked, but it must carry a description.
        row("picture area", "Form1", "previm", QStringLiteral("Image"), QStringLiteral("Click to load preview"), any);
        row("Download", "Form1", "SpeedButton1", QStringLiteral("Download"), QString(), QAccessible::PushButton);
        row("Open Directory", "Form1", "SpeedButton2", QStringLiteral("Open Directory"), QString(), QAccessible::PushButton);
        row("Open Picture", "Form1", "SpeedButton3", QStringLiteral("Open Picture"), QString(), QAccessible::PushButton);
        row("Delete File", "Form1", "SpeedButton4", QStringLiteral("Delete File"), QString(), QAccessible::PushButton);
        row("title-name option", "Form1", "CheckBox1", QStringLiteral("Use Video Name as Filename"), QString(),
            QAccessible::CheckBox);
        row("show-link option", "Form1", "CheckBox2", QStringLiteral("Show Link Message"), QString(), QAccessible::CheckBox);
        row("Downloads option", "Form1", "CheckBox3", QStringLiteral("Save in Downloads Folder"), QString(),
            QAccessible::CheckBox);
        row("preview option", "Form1", "CheckBox4", QStringLiteral("Disable Automatic Preview"), QString(),
            QAccessible::CheckBox);
        // The status line's name is its shown text; before any status is set that text is just the
        // prefix.
        row("status line", "Form1", "state", QStringLiteral("Currently: "), QString(), any);
        row("options frame", "Form1", "Options", QStringLiteral("Options"), QString(), QAccessible::Grouping);
        row("image frame", "Form1", "GroupBox1", QStringLiteral("Image"), QString(), QAccessible::Grouping);
        row("actions frame", "Form1", "GroupBox2", QStringLiteral("Actions"), QString(), QAccessible::Grouping);
        row("title", "Form1", "Label1", QStringLiteral("Quillane"), QString(), any);
        row("link caption", "Form1", "Label2", QStringLiteral("Link"), QString(), any);
        row("progress caption", "Form1", "Label3", QStringLiteral("Progress"), QString(), any);
        row("copyright", "Form1", "Label4", copyright, QString(), any);
        row("empty picture text", "Form1", "Label5", QStringLiteral("nothing here yet"), QString(), any);
        row("version label", "Form1", "Label6", QStringLiteral("v1"), QString(), any);
        row("transfer caption", "Form1", "Label7", QStringLiteral("Web content load"), QString(), any);
        row("logo", "Form1", "Image1", QStringLiteral("Logo"), QString(), any);
        row("seasonal logo", "Form1", "Image2", QStringLiteral("Seasonal logo"), QString(), any);
        row("About window", "About", "", QStringLiteral("About"), QString(), any);
        row("About title", "About", "Label1", QStringLiteral("Quillane"), QString(), any);
        row("About logo", "About", "Image1", QStringLiteral("Logo"), QString(), any);
        row("About copyright", "About", "Label4", copyright, QString(), any);
        row("About version", "About", "Label2", QStringLiteral("v1"), QString(), any);
        row("About credit", "About", "Label3", QStringLiteral("Made by the Quillane developers"), QString(), any);
        row("About picture", "About", "Image2", QStringLiteral("About picture"), QString(), any);
        row("About heart", "About", "Label5", QStringLiteral("<3"), QString(), any);
    }

    void everyControlHasItsName()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(int, role);
        QWidget* widget = Control(window, control);
        QVERIFY(widget);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), name);
        // Descriptions are compared exactly, so a control with none must report an empty
        // description.
        QCOMPARE(a->text(QAccessible::Description), description);
        if (role >= 0) QCOMPARE(int(a->role()), role);
    }

    // No control of either window is left without a name.
    void noControlIsNameless()
    {
        // Both windows are walked, and findChildren reaches nested controls such as those inside
        // group boxes.
        for (QWidget* window : {Window(QStringLiteral("Form1")), Window(QStringLiteral("About"))}) {
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                // Qt's own parts, such as a line edit's buttons, are not the window's controls.
                if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
                // On failure the message names the control that lacks a name.
                QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
            }
        }
    }

    void statusLineSpeaksWhatItShows()
    {
        // The accessible name must follow the caption set after the window was built, not just its
        // initial text.
        m_windows.Form1->SetStateCaption(u"Currently: Stopped due to error");
        QCOMPARE(QAccessible::queryAccessibleInterface(m_windows.Form1->state)->text(QAccessible::Name),
                 QStringLiteral("Currently: Stopped due to error"));
    }

    void barsReadTheirRangeAndPosition()
    {
        // ProgressBar2 is the transfer bar; its range and position are set directly.
        ProgressBar& bar = *m_windows.Form1->ProgressBar2;
        bar.SetMax(2000);
        bar.SetPosition(500);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&bar);
        QAccessibleValueInterface* value = a->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 2000);
        QCOMPARE(value->currentValue().toInt(), 500);
        // 500 of the range 0 to 2000 is one quarter, read out as 25%.
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("25%"));
        value->setCurrentValue(1500);  // a reader cannot move it
        // The bar's position stays at 500 after the reader's attempt to set it.
        QCOMPARE(bar.Position(), 500);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
