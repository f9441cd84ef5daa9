// The settings handlers as the window runs them: the restore in FormCreate,
// the marker files behind CheckBox1 and CheckBox3, and the position at close.

#include "ShellTestSupport.h"
#include "support/TempFolder.h"

#include "shell/StartUp.h"

#include <QCheckBox>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace quillane;
using namespace quillane::test;
namespace fs = std::filesystem;

// Each test gets fresh sandboxed roots and a fresh dialog recorder, made in init and dropped in
// cleanup, so marker files and recorded messages never carry over from one test to the next.
class SettingsThroughWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxedRoots> m_roots;
    std::unique_ptr<DialogRecorder> m_dialogs;
    TestServices m_services;
    SettableMonth m_month;

    // With no name this gives the JUB folder itself, ending in a slash; Jub("dwnfld") gives
    // <ProgramData>/JUB/dwnfld.
    std::string Jub(const std::string& name = {}) const { return m_roots->ProgramData() + "/JUB/" + name; }

    // Uses m_month, which stays at its default of 6 because no test here changes it.
    MainWindows Start() { return CreateMainWindows(m_services, m_month.Clock()); }

private slots:
    void initTestCase() { PrepareApplication(); }

    void init()
    {
        m_roots = std::make_unique<SandboxedRoots>();
        m_dialogs = std::make_unique<DialogRecorder>();
    }

    void cleanup()
    {
        m_dialogs.reset();
        m_roots.reset();
    }

    // With no JUB folder present, starting creates it empty, leaves the window at 0,0 with both
    // boxes off, and reports nothing.
    void firstRunCreatesTheEmptyFolder()
    {
        MainWindows windows = Start();
        QVERIFY(fs::is_directory(Jub()));
        QVERIFY(fs::is_empty(Jub()));
        QCOMPARE(windows.Form1->pos(), QPoint(0, 0));
        QVERIFY(!windows.Form1->CheckBox1->isChecked());
        QVERIFY(!windows.Form1->CheckBox3->isChecked());
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // Any vidname file, even one with content, turns CheckBox1 on, and dwnfld turns CheckBox3 on.
    // The restore then writes vidname again, so its leftover bytes end up empty. The position file
    // holds left and top as CRLF-ended integers, here -8 and 120.
    void restoreSwitchesTheBoxesOnAndRewritesTheMarkers()
    {
        fs::create_directories(Jub());
        WriteWholeFile(Jub("vidname"), "leftover bytes");
        WriteWholeFile(Jub("dwnfld"), "");
        WriteWholeFile(Jub("oldposition"), "-8\r\n120\r\n");

        MainWindows windows = Start();
        QVERIFY(m_dialogs->messages.isEmpty());
        QCOMPARE(windows.Form1->pos(), QPoint(-8, 120));
        QVERIFY(windows.Form1->CheckBox1->isChecked());
        QVERIFY(windows.Form1->CheckBox3->isChecked());
        QVERIFY(!windows.Form1->CheckBox2->isChecked());
        QVERIFY(!windows.Form1->CheckBox4->isChecked());
        QCOMPARE(ReadWholeFile(Jub("vidname")), std::string());
        QVERIFY(HostFileExists(Jub("dwnfld")));
    }

    // Only a regular file counts as a marker: a directory named vidname leaves CheckBox1 off and
    // raises no report.
    void aFolderIsNoMarker()
    {
        fs::create_directories(Jub("vidname"));
        MainWindows windows = Start();
        QVERIFY(!windows.Form1->CheckBox1->isChecked());
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // '42 ' with its trailing space is not accepted as an integer, and the message quotes the line
    // exactly. It arrives while no window is visible, and the restore goes no further: the
    // position stays 0,0 and CheckBox3 stays off even though dwnfld exists.
    void badPositionLineStopsTheRestore()
    {
        fs::create_directories(Jub());
        WriteWholeFile(Jub("oldposition"), "42 \r\n7\r\n");
        WriteWholeFile(Jub("dwnfld"), "");
        MainWindows windows = Start();
        QCOMPARE(m_dialogs->MessageTexts(), QStringList{"'42 ' is not a valid integer value."});
        QCOMPARE(m_dialogs->windowVisibleAtMessage, QList<bool>{false});
        QCOMPARE(windows.Form1->pos(), QPoint(0, 0));
        QVERIFY(!windows.Form1->CheckBox3->isChecked());
    }

    void markersFollowTheBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("marker");
        QTest::newRow("CheckBox1") << "CheckBox1" << "vidname";
        QTest::newRow("CheckBox3") << "CheckBox3" << "dwnfld";
    }

    // Checking a box writes an empty marker and unchecking it deletes the marker, whether the
    // change comes from a click or from setChecked. The final setChecked(false), made after the
    // file was removed by hand, changes nothing, so no delete is attempted and no error about a
    // missing file is reported.
    void markersFollowTheBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, marker);
        MainWindows windows = Start();
        auto* check = windows.Form1->findChild<QCheckBox*>(box);
        const std::string path = Jub(marker.toStdString());

        windows.Form1->show();
        // Mouse clicks only reach the box once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(windows.Form1.get()));
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QCOMPARE(ReadWholeFile(path), std::string());
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!HostFileExists(path));
        check->setChecked(true);  // a change made by code fires the handler too
        QVERIFY(HostFileExists(path));
        check->setChecked(false);
        fs::remove(path);
        check->setChecked(false);  // already off: nothing happens, nothing is reported
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // With JUB removed after start, vidname cannot be written. The failure is reported as 'Invalid
    // filename.', yet the box keeps its new checked state.
    void aMarkerThatCannotBeWrittenIsReportedAndTheBoxStaysOn()
    {
        MainWindows windows = Start();
        fs::remove_all(Jub());
        windows.Form1->CheckBox1->setChecked(true);
        QCOMPARE(m_dialogs->MessageTexts(), QStringList{"Invalid filename."});
        QVERIFY(windows.Form1->CheckBox1->isChecked());
    }

    // Close writes left and top as CRLF-ended lines, the same form the restore reads, so a second
    // Start places its window at -8,120.
    void closeWritesThePosition()
    {
        MainWindows windows = Start();
        windows.Form1->move(-8, 120);
        windows.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Form1.get()));
        QVERIFY(windows.Form1->close());
        QCOMPARE(ReadWholeFile(Jub("oldposition")), std::string("-8\r\n120\r\n"));
        QVERIFY(!windows.Form1->isVisible());

        MainWindows next = Start();
        QCOMPARE(next.Form1->pos(), QPoint(-8, 120));
    }

    // Even with JUB gone, close() still returns true and hides the window after the report.
    void aFailedCloseIsReportedAndStillCloses()
    {
        MainWindows windows = Start();
        windows.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Form1.get()));
        fs::remove_all(Jub());
        QVERIFY(windows.Form1->close());
        QCOMPARE(m_dialogs->MessageTexts(), QStringList{"Invalid filename."});
        QVERIFY(!windows.Form1->isVisible());
    }
};

QTEST_MAIN(SettingsThroughWindowTest)
#include "SettingsThroughWindowTest.moc"
