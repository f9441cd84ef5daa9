// The main window's controls, focus, keys, seasonal logo, progress bars and
// preview image.

#include "ShellTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include "platform/JpegPicture.h"
#include "shell/About_u.h"
#include "shell/HintEdit.h"
#include "shell/ImageBox.h"
#include "shell/PreviewImage.h"
#include "shell/ProgressBar.h"
#include "shell/SpeedButton.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace quillane;
using namespace quillane::test;

namespace {

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Encoded by libjpeg, as the programs decode: a Qt built without its JPEG
// plugin (the static Windows one) cannot write one.
JpegPicture SolidJpeg(QColor colour, int w = 64, int h = 32)
{
    // Builds a packed RGB buffer with three bytes per pixel in red, green, blue order; for the
    // default 64 x 32 that is 6144 bytes, all of one colour.
    std::vector<unsigned char> rgb;
    // The cast widens w to size_t before it is multiplied, so the reserved size is computed
    // without int overflow for any dimensions the tests use.
    rgb.reserve(static_cast<size_t>(w) * h * 3);
    for (int i = 0; i < w * h; ++i)
        for (int c : {colour.red(), colour.green(), colour.blue()}) rgb.push_back(static_cast<unsigned char>(c));
    // A high quality keeps the decoded colour close to the requested one, so the Near checks in
    // the previm tests hold despite lossy compression.
    const std::string data = test::EncodeJpeg(w, h, rgb.data(), 95);
    // The encoded string is copied into Bytes and parsed into the picture type that
    // SetPrevimPicture takes.
    return JpegPicture::FromBytes(Bytes(data.begin(), data.end()));
}

// Wine says so through a function of its own in ntdll.
bool UnderWine()
{
#ifdef _WIN32
    // GetModuleHandleW only looks up a module that is already loaded; it loads nothing.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Only Wine's ntdll exports wine_get_version; on Windows the lookup returns null and the
    // result is false.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    // Off Windows nothing is skipped.
    return false;
#endif
}

// Compares red, green and blue separately and ignores alpha; e.g. (220,30,30) and (200,45,10)
// differ by 20, 15 and 20, so they are near at the default 24 but not at 2.
bool Near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

// QtTest runs each private slot as a test, with init before and cleanup after every one, so each
// test gets new windows, a new sandbox and a new dialog recorder.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxedRoots> m_roots;
    // Records message boxes and input boxes; most tests check that messages is empty to prove that
    // no dialog came up.
    std::unique_ptr<DialogRecorder> m_dialogs;
    // Not rebuilt in init, so a field such as thumbnailHost set by one test stays for the tests
    // run after it.
    TestServices m_services;
    // The windows read the month through this clock; init sets June, so the seasonal logo stays
    // hidden unless a test picks another month.
    SettableMonth m_month;
    // Owns the main form and the About window; assigning {} destroys both.
    MainWindows m_windows;

    // Dereferences without a check, so it is valid only between init and cleanup.
    TForm1& Form() { return *m_windows.Form1; }

    // Keyboard focus and key events need an active window, so every focus or key test calls this
    // first.
    void ShowActive()
    {
        Form().show();
        // On failure QVERIFY returns only from this helper; the failure is recorded, but the
        // calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
    }

private slots:
    // Runs once, before the first test.
    void initTestCase() { PrepareApplication(); }

    void init()
    {
        // The sandbox and the recorder exist before the windows are created, and cleanup removes
        // them only after the windows are gone.
        m_roots = std::make_unique<SandboxedRoots>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_month.month = 6;
        // Created after the month is set, because the logo is chosen from the clock at creation.
        m_windows = CreateMainWindows(m_services, m_month.Clock());
    }

    void cleanup()
    {
        // The windows go first, before the recorder and the sandbox they may still use.
        m_windows = {};
        m_dialogs.reset();
        m_roots.reset();
    }

    // Equal minimum, maximum and current sizes make the window fixed, which the missing maximize
    // button matches.
    void window()
    {
        QCOMPARE(Form().windowTitle(), QStringLiteral("Quillane"));
        QCOMPARE(Form().size(), QSize(614, 328));
        QCOMPARE(Form().minimumSize(), QSize(614, 328));
        QCOMPARE(Form().maximumSize(), QSize(614, 328));
        QCOMPARE(Form().pos(), QPoint(0, 0));
        const Qt::WindowFlags flags = Form().windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // QFontInfo reports the font actually resolved, so this fails when Tahoma is not
        // installed, not only when it is not requested.
        QCOMPARE(QFontInfo(Form().font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(Form().font().pointSize(), 8);
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // One row per control: object name, parent's object name, geometry, caption, enabled, visible,
    // check state and focus policy.
    void initialControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");  // a label's size is that of its text: width and height -1
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("checked");  // -1: not a check box
        QTest::addColumn<Qt::FocusPolicy>("focus");

        // Only a label's top-left corner is compared; its size is checked against its text in
        // initialControls.
        const auto label = [](int x, int y) { return QRect(x, y, -1, -1); };
        const Qt::FocusPolicy none = Qt::NoFocus, strong = Qt::StrongFocus;
        // clang-format off
        QTest::newRow("Label1") << "Label1" << "Form1" << label(64, 15) << "Quillane" << true << true << -1 << none;
        QTest::newRow("Label2") << "Label2" << "Form1" << label(16, 92) << "Link" << true << true << -1 << none;
        QTest::newRow("Label3") << "Label3" << "Form1" << label(16, 138) << "Progress" << true << true << -1 << none;
        QTest::newRow("Label4") << "Label4" << "Form1" << label(448, 307) << "\u00A9 2026 the Quillane developers" << true << true << -1 << none;
        QTest::newRow("state") << "state" << "Form1" << label(16, 307) << "Currently: " << true << true << -1 << none;
        QTest::newRow("Image1") << "Image1" << "Form1" << QRect(8, 8, 40, 40) << "" << true << true << -1 << none;
        // Image2 lies exactly on Image1 and is hidden because init uses June.
        QTest::newRow("Image2") << "Image2" << "Form1" << QRect(8, 8, 40, 40) << "" << true << false << -1 << none;
        QTest::newRow("SpeedButton1") << "SpeedButton1" << "Form1" << QRect(287, 107, 98, 22) << "Download" << true << true << -1 << none;
        QTest::newRow("Label6") << "Label6" << "Form1" << label(300, 307) << "v1" << true << true << -1 << none;
        QTest::newRow("Label7") << "Label7" << "Form1" << label(17, 184) << "Web content load" << true << true << -1 << none;
        QTest::newRow("ProgressBar1") << "ProgressBar1" << "Form1" << QRect(16, 153, 369, 25) << "" << true << true << -1 << none;
        // Edit1 and the four check boxes are the only controls with StrongFocus, which is why the
        // tab order in focusAndTabOrder visits just these five.
        QTest::newRow("Edit1") << "Edit1" << "Form1" << QRect(16, 107, 265, 21) << "" << true << true << -1 << strong;
        QTest::newRow("Options") << "Options" << "Form1" << QRect(404, 198, 201, 103) << "Options" << true << true << -1 << none;
        QTest::newRow("CheckBox1") << "CheckBox1" << "Options" << QRect(16, 16, 166, 17) << "Use Video Name as Filename" << true << true << 0 << strong;
        QTest::newRow("CheckBox2") << "CheckBox2" << "Options" << QRect(16, 39, 166, 17) << "Show Link Message" << true << true << 0 << strong;
        QTest::newRow("CheckBox3") << "CheckBox3" << "Options" << QRect(16, 62, 166, 17) << "Save in Downloads Folder" << true << true << 0 << strong;
        QTest::newRow("CheckBox4") << "CheckBox4" << "Options" << QRect(16, 83, 169, 17) << "Disable Automatic Preview" << true << true << 0 << strong;
        QTest::newRow("GroupBox1") << "GroupBox1" << "Form1" << QRect(404, 88, 197, 104) << "Image" << true << true << -1 << none;
        QTest::newRow("Label5") << "Label5" << "GroupBox1" << label(56, 48) << "nothing here yet" << true << true << -1 << none;
        // previm covers the group box area where Label5 sits, since (56,48) lies inside 8..190 by
        // 16..96.
        QTest::newRow("previm") << "previm" << "GroupBox1" << QRect(8, 16, 182, 80) << "" << true << true << -1 << none;
        QTest::newRow("GroupBox2") << "GroupBox2" << "Form1" << QRect(16, 224, 369, 64) << "Actions" << true << true << -1 << none;
        QTest::newRow("SpeedButton2") << "SpeedButton2" << "GroupBox2" << QRect(11, 24, 110, 25) << "Open Directory" << true << true << -1 << none;
        // Open Picture and Delete File start disabled; a successful download enables them.
        QTest::newRow("SpeedButton3") << "SpeedButton3" << "GroupBox2" << QRect(127, 24, 110, 25) << "Open Picture" << false << true << -1 << none;
        QTest::newRow("SpeedButton4") << "SpeedButton4" << "GroupBox2" << QRect(243, 24, 110, 25) << "Delete File" << false << true << -1 << none;
        QTest::newRow("ProgressBar2") << "ProgressBar2" << "Form1" << QRect(16, 200, 369, 17) << "" << true << true << -1 << none;
        // clang-format on
    }

    // Runs once for each row of initialControls_data.
    void initialControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);
        QFETCH(int, checked);
        QFETCH(Qt::FocusPolicy, focus);

        auto* control = Form().findChild<QWidget*>(name);
        QVERIFY(control);
        // Check boxes are compared against the Options group box, which is their parent rather
        // than the form.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->isEnabled(), enabled);
        // isVisibleTo is relative to the form, so it works without showing the window.
        QCOMPARE(control->isVisibleTo(&Form()), shown);
        QCOMPARE(control->focusPolicy(), focus);

        // Labels size themselves, so only their position is compared exactly, and their size must
        // cover the bounding rectangle of the text.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), geometry.topLeft());
            // Sized to its text: nothing of it is cut off.
            const QRect needed = label->fontMetrics().boundingRect(text);
            QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(label->width()).arg(label->height())));
        } else {
            // Every other control must have exactly the row's geometry.
            QCOMPARE(control->geometry(), geometry);
        }
        // Each control's caption is compared through the property its type uses: button text,
        // group box title or line edit text.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), text);
        if (auto* box = qobject_cast<QGroupBox*>(control)) QCOMPARE(box->title(), text);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), text);
        // Only check boxes reach this comparison, so the -1 of the other rows is never compared.
        if (auto* box = qobject_cast<QCheckBox*>(control)) QCOMPARE(int(box->isChecked()), checked);
        // Buttons that are neither default nor autoDefault cannot be fired by Return in Edit1, as
        // enterInEdit1StartsNothing requires; each must also carry an icon.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->isDefault());
            QVERIFY(!button->icon().isNull());
        }
    }

    void textsFitTheirControls()
    {
        // Check boxes and buttons have fixed sizes; their captions must fit in Tahoma 8 pt.
        if (UnderWine()) QSKIP("Wine draws its Tahoma wider than Windows does (tests/windows/excluded.txt)");
        for (QCheckBox* box : {Form().CheckBox1, Form().CheckBox2, Form().CheckBox3, Form().CheckBox4})
            QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
        for (QPushButton* button : {static_cast<QPushButton*>(Form().SpeedButton1), static_cast<QPushButton*>(Form().SpeedButton2),
                                    static_cast<QPushButton*>(Form().SpeedButton3), static_cast<QPushButton*>(Form().SpeedButton4)}) {
            // The text's advance plus 24 pixels must fit in the width less 4; at width 98
            // SpeedButton1 allows text up to 70 pixels, and the 110-wide buttons allow up to 82.
            const int needed = 20 + 4 + button->fontMetrics().horizontalAdvance(button->text());
            QVERIFY2(needed <= button->width() - 4, qPrintable(button->text()));
        }
        QCOMPARE(QFontInfo(Form().Label1->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(Form().Label1->font().pointSize(), 20);
        // Label4 starts at x = 448, so its text must end before x = 614.
        QVERIFY(Form().Label4->geometry().right() < Form().width());
    }

    // At start ProgressBar1 is full and paused, and ProgressBar2 is empty and in the normal state.
    void progressBarsAtStart()
    {
        QCOMPARE(Form().ProgressBar1->Max(), 100);
        QCOMPARE(Form().ProgressBar1->Position(), 100);
        QCOMPARE(Form().ProgressBar1->State(), ProgressState::pbsPaused);
        QCOMPARE(Form().ProgressBar2->Max(), 100);
        QCOMPARE(Form().ProgressBar2->Position(), 0);
        QCOMPARE(Form().ProgressBar2->State(), ProgressState::pbsNormal);
    }

    // children() lists widgets in creation order, and a later sibling paints over an earlier one.
    void stackingOfOverlappingControls()
    {
        // The later control lies on top: previm over Label5, Image2 over Image1.
        const QObjectList& inGroup = Form().GroupBox1->children();
        QVERIFY(inGroup.indexOf(Form().previm) > inGroup.indexOf(Form().Label5));
        const QObjectList& onWindow = Form().children();
        QVERIFY(onWindow.indexOf(Form().Image2) > onWindow.indexOf(Form().Image1));
        // Both logos fit their pixmaps proportionally, and both hold a pixmap even while Image2 is
        // hidden.
        QCOMPARE(Form().Image1->fit(), ImageBox::Fit::Proportional);
        QCOMPARE(Form().Image2->fit(), ImageBox::Fit::Proportional);
        QVERIFY(!Form().Image1->pixmap().isNull());
        QVERIFY(!Form().Image2->pixmap().isNull());
    }

    void label6AndPrevimHints()
    {
        QCOMPARE(Form().Label6->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(Form().previm->toolTip(), QStringLiteral("Click to load preview"));
        // The tooltip duration is in milliseconds.
        QCOMPARE(Form().previm->toolTipDuration(), 2500);
    }

    // Edit1 has the focus on showing; Tab runs through the check boxes, then Edit1, then wraps to
    // CheckBox1, skipping every NoFocus button.
    void focusAndTabOrder()
    {
        ShowActive();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form().Edit1));
        const QList<QWidget*> expected{Form().CheckBox1, Form().CheckBox2, Form().CheckBox3, Form().CheckBox4, Form().Edit1,
                                       Form().CheckBox1};
        for (QWidget* next : expected) {
            // Each Tab goes to whichever widget holds the focus at that moment.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // SpeedButton2 has NoFocus, so clicking it leaves the focus in Edit1; its single open request
    // is recorded in m_services.opened.
    void clickingAButtonLeavesTheFocus()
    {
        ShowActive();
        QTest::mouseClick(Form().SpeedButton2, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form().Edit1));
        QCOMPARE(m_services.opened.size(), size_t(1));
    }

    // Return and keypad Enter both reach Edit1; without a default button neither starts a
    // download, so the state label and ProgressBar1 stay as at start.
    void enterInEdit1StartsNothing()
    {
        ShowActive();
        QTest::keyClicks(Form().Edit1, QStringLiteral("no link"));
        QTest::keyClick(Form().Edit1, Qt::Key_Return);
        QTest::keyClick(Form().Edit1, Qt::Key_Enter);
        QCOMPARE(Form().state->text(), QStringLiteral("Currently: "));
        QCOMPARE(Form().ProgressBar1->State(), ProgressState::pbsPaused);
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // The hint shows only while Edit1 is empty and unfocused, and it starts out focused.
    void hintShowsOnlyWhileEmptyAndUnfocused()
    {
        ShowActive();
        QVERIFY(Form().Edit1->placeholderText().isEmpty());
        Form().CheckBox2->setFocus(Qt::TabFocusReason);
        QCOMPARE(Form().Edit1->placeholderText(), QStringLiteral("Paste Link Here"));
        Form().Edit1->setFocus(Qt::TabFocusReason);
        QVERIFY(Form().Edit1->placeholderText().isEmpty());
    }

    void textChangedFiresForEveryChange()
    {
        // Each change of a text that begins with "https://" starts its own preview;
        // the preview host refuses, so each ends silently with nothing shown.
        m_services.thumbnailHost = u"127.0.0.1:1";
        int changes = 0;
        // Counts textChanged emissions: setText, insert and backspace each change the text, giving
        // 3.
        connect(Form().Edit1, &QLineEdit::textChanged, this, [&] { ++changes; });
        Form().Edit1->setText(QStringLiteral("https://x/watch?v=a"));
        Form().Edit1->insert(QStringLiteral("b"));
        Form().Edit1->backspace();
        QCOMPARE(changes, 3);
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(Form().previm->picture().Empty());
    }

    void f1_data()
    {
        QTest::addColumn<QString>("focused");  // empty: no control holds the focus
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("aboutShown");

        // F1 opens About with any modifier; F2 does not, nor does F1 while a check box holds the
        // focus.
        QTest::newRow("F1 in Edit1") << "Edit1" << int(Qt::Key_F1) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Shift+F1 in Edit1") << "Edit1" << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+F1 in Edit1") << "Edit1" << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
        QTest::newRow("Alt+F1 in Edit1") << "Edit1" << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
        QTest::newRow("F2 in Edit1") << "Edit1" << int(Qt::Key_F2) << Qt::KeyboardModifiers() << false;
        QTest::newRow("F1 with a check box focused") << "CheckBox3" << int(Qt::Key_F1) << Qt::KeyboardModifiers() << false;
        QTest::newRow("F1 on the window itself") << "" << int(Qt::Key_F1) << Qt::KeyboardModifiers() << true;
    }

    void f1()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, aboutShown);

        ShowActive();
        QWidget* target = &Form();
        // With no focused widget the key goes to the form itself.
        if (focused.isEmpty()) {
            Form().Edit1->clearFocus();
            QVERIFY(!QApplication::focusWidget());
        } else {
            target = Form().findChild<QWidget*>(focused);
            target->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), target);
        }
        // The key column is stored as int and cast back here.
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCOMPARE(m_windows.About->isVisible(), aboutShown);
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void oneAboutWindowHowEverOpened()
    {
        ShowActive();
        QTest::keyClick(Form().Edit1, Qt::Key_F1);
        QVERIFY(m_windows.About->isVisible());
        // The moved position shows that later presses neither recreate nor reposition the window.
        m_windows.About->move(m_windows.About->pos() + QPoint(37, 21));
        const QPoint moved = m_windows.About->pos();

        QTest::keyClick(Form().Edit1, Qt::Key_F1);
        QTest::keyClick(Form().Edit1, Qt::Key_F1, Qt::NoModifier);
        // A press, a synthetic auto-repeat press, and a release.
        QTest::keyPress(Form().Edit1, Qt::Key_F1);  // held down: auto-repeat presses
        // The final true marks the event as auto-repeated.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Form().Edit1, &repeat);
        QTest::keyRelease(Form().Edit1, Qt::Key_F1);
        // A left click on Label6 also opens About.
        QTest::mouseClick(Form().Label6, Qt::LeftButton);

        // Exactly one TAbout exists under the form however often it was asked for.
        QCOMPARE(Form().findChildren<TAbout*>().size(), 1);
        QVERIFY(m_windows.About->isVisible());
        QCOMPARE(m_windows.About->pos(), moved);

        // F1 while the About window itself is active goes nowhere else.
        QVERIFY(QTest::qWaitForWindowActive(m_windows.About));
        QTest::keyClick(m_windows.About, Qt::Key_F1);
        QCOMPARE(Form().findChildren<TAbout*>().size(), 1);
        QCOMPARE(m_windows.About->pos(), moved);
    }

    // A press on Label6 released outside it at (-5,-5) is no click, and a right click opens
    // nothing; only a full left click shows About.
    void label6ClickNeedsPressAndReleaseOverIt()
    {
        ShowActive();
        QTest::mousePress(Form().Label6, Qt::LeftButton);
        QTest::mouseRelease(Form().Label6, Qt::LeftButton, {}, QPoint(-5, -5));
        QVERIFY(!m_windows.About->isVisible());
        QTest::mouseClick(Form().Label6, Qt::RightButton);
        QVERIFY(!m_windows.About->isVisible());
        QTest::mouseClick(Form().Label6, Qt::LeftButton);
        QVERIFY(m_windows.About->isVisible());
    }

    void seasonalLogo_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("seasonal");
        for (int month = 1; month <= 12; ++month)
            QTest::addRow("month %d", month) << month << (month == 12 || month == 1);
    }

    void seasonalLogo()
    {
        QFETCH(int, month);
        QFETCH(bool, seasonal);
        m_month.month = month;
        // Builds windows of its own with that month, alongside those made by init.
        MainWindows windows = CreateMainWindows(m_services, m_month.Clock());
        QCOMPARE(windows.Form1->Image2->isVisibleTo(windows.Form1.get()), seasonal);
        QVERIFY(windows.Form1->Image1->isVisibleTo(windows.Form1.get()));
    }

    void seasonalLogoStaysIntoFebruary()
    {
        m_month.month = 1;
        MainWindows windows = CreateMainWindows(m_services, m_month.Clock());
        m_month.month = 2;  // midnight of 31 January passes
        windows.Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows.Form1.get()));
        // The logo chosen at creation is kept through showing and a click, even though the clock
        // now reads February.
        QTest::mouseClick(windows.Form1->Label6, Qt::LeftButton);
        QVERIFY(windows.Form1->Image2->isVisible());
    }

    void progressBarRange_data()
    {
        // Each pair is an operation code followed by its value.
        QTest::addColumn<QList<int>>("steps");  // pairs: (0 = SetMax | 1 = SetPosition, value)
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("position");

        QTest::newRow("within range") << QList<int>{0, 200, 1, 150} << 200 << 150;
        QTest::newRow("above range clamps to max") << QList<int>{0, 100, 1, 150} << 100 << 100;
        QTest::newRow("below range clamps to 0") << QList<int>{1, -5} << 100 << 0;
        // With a maximum of 0, setting the position to 10 clamps it to 0.
        QTest::newRow("maximum 0 accepted") << QList<int>{0, 0, 1, 10} << 0 << 0;
        // Position 80 is set first; lowering the maximum to 50 pulls it down to 50.
        QTest::newRow("smaller maximum clamps the position") << QList<int>{1, 80, 0, 50} << 50 << 50;
        // Position 30, then maximum -1 is taken as 0, which clamps the position to 0.
        QTest::newRow("negative maximum taken as 0") << QList<int>{1, 30, 0, -1} << 0 << 0;
    }

    void progressBarRange()
    {
        QFETCH(QList<int>, steps);
        QFETCH(int, max);
        QFETCH(int, position);
        // A standalone bar: the "below range" row expects its default maximum of 100.
        ProgressBar bar;
        // Stepping by two with i + 1 < size ignores a trailing unpaired value.
        for (qsizetype i = 0; i + 1 < steps.size(); i += 2) {
            if (steps[i] == 0)
                bar.SetMax(steps[i + 1]);
            else
                bar.SetPosition(steps[i + 1]);
        }
        QCOMPARE(bar.Max(), max);
        QCOMPARE(bar.Position(), position);
    }

    void progressBarDrawsAFillAlikeInEveryState()
    {
        ProgressBar& bar = *Form().ProgressBar1;
        bar.SetMax(200);
        bar.SetPosition(50);
        bar.SetState(ProgressState::pbsNormal);
        // grab renders the widget even though the form is not shown.
        const QImage normal = bar.grab().toImage();
        bar.SetState(ProgressState::pbsPaused);
        // QImage equality compares pixels, so none of the three states may change the drawing.
        QCOMPARE(bar.grab().toImage(), normal);
        bar.SetState(ProgressState::pbsError);
        QCOMPARE(bar.grab().toImage(), normal);

        // A quarter of the inner width is filled.
        const QColor fill = bar.palette().color(QPalette::Highlight);
        // The middle row avoids the border at the top and bottom.
        const int row = normal.height() / 2;
        int filled = 0;
        // Tolerance 2 counts only pixels in the highlight colour.
        for (int x = 0; x < normal.width(); ++x) filled += Near(normal.pixelColor(x, row), fill, 2);
        const int inner = bar.width() - 4;
        // The width of 369 gives an inner width of 365; 50 of 200 is a quarter, 91, so between 90
        // and 92 filled pixels pass.
        QVERIFY2(std::abs(filled - inner / 4) <= 1, qPrintable(QString::number(filled)));
    }

    void previmStretchesItsPicture()
    {
        // A tall 40 x 120 picture must fill the whole 182 x 80 box, not keep its aspect ratio.
        Form().SetPrevimPicture(SolidJpeg(QColor(220, 30, 30), 40, 120));
        // Label5 is hidden once previm holds a picture.
        QVERIFY(!Form().Label5->isVisibleTo(&Form()));
        const QImage drawn = Form().previm->grab().toImage();
        QCOMPARE(drawn.size(), QSize(182, 80));
        // All four corners and the centre must be red, which only a stretched, unletterboxed
        // picture gives.
        for (QPoint corner : {QPoint(1, 1), QPoint(180, 1), QPoint(1, 78), QPoint(180, 78), QPoint(91, 40)})
            QVERIFY2(Near(drawn.pixelColor(corner), QColor(220, 30, 30)), qPrintable(drawn.pixelColor(corner).name()));
    }

    void previmDecodesAtDrawTimeForItsPictureOnly()
    {
        Form().SetPrevimPicture(SolidJpeg(Qt::blue));
        const QImage first = Form().previm->drawnImage();
        QVERIFY(!first.isNull());
        // The same pixel buffer on a second call shows the decoded image is cached.
        QCOMPARE(Form().previm->drawnImage().constBits(), first.constBits());  // kept, not decoded again
        // A new picture replaces the cached image.
        Form().SetPrevimPicture(SolidJpeg(Qt::green));
        QVERIFY(Near(Form().previm->drawnImage().pixelColor(0, 0), Qt::green));
    }

    void previmWithoutDrawableDataShowsNothing_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty picture") << true;
        // A header that reads well but whose first Huffman table has more codes
        // of length 1 than there are: the decoder fails only when it draws.
        QTest::newRow("data that fails when drawn") << false;
    }

    void previmWithoutDrawableDataShowsNothing()
    {
        QFETCH(bool, empty);
        JpegPicture picture;
        if (!empty) {
            std::string bytes = MakeJpeg(64, 64);
            // Finds the first define-Huffman-table marker.
            const std::size_t table = bytes.find("\xFF\xC4");
            QVERIFY(table != std::string::npos);
            // Skipping two marker bytes, two length bytes and the class/id byte leaves
            // counts[0..15], the numbers of codes of length 1 to 16.
            char* counts = bytes.data() + table + 5;  // marker, length, class and id
            int longer = 1;
            while (longer < 16 && counts[longer] < 3) ++longer;
            // If no such length exists, this data cannot be built.
            QVERIFY(longer < 16);
            // Moving 3 codes to length 1 keeps the total count, so the segment length and symbol
            // list still match and only decoding fails.
            counts[0] = char(counts[0] + 3);
            counts[longer] = char(counts[longer] - 3);
            picture = JpegPicture::FromBytes(ToBytes(bytes));
            // The header still parses, so the picture is not empty.
            QVERIFY(!picture.Empty());
        }
        Form().SetPrevimPicture(picture);
        // Label5 comes back only for an empty picture; for broken data it stays hidden although
        // nothing is drawn.
        QCOMPARE(Form().Label5->isVisibleTo(&Form()), picture.Empty());
        // Neither case yields a drawable image.
        QVERIFY(Form().previm->drawnImage().isNull());
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
        // repaint paints at once, so a decode failure during paint shows up here.
        Form().repaint();  // must not throw or crash
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void previmClickWithAFailedRequestShowsNothing()
    {
        // Nothing answers at the thumbnail host: the preview ends silently.
        m_services.thumbnailHost = u"127.0.0.1:1";
        ShowActive();
        // A click on previm starts a preview request.
        QTest::mouseClick(Form().previm, Qt::LeftButton);
        QVERIFY(m_dialogs->messages.isEmpty());  // the request failed: silent
        QVERIFY(Form().previm->picture().Empty());
    }

    void stateLabelFollowsItsCaption()
    {
        Form().SetStateCaption(u"Currently: Finished Download Sucessfully");
        QCOMPARE(Form().state->text(), QStringLiteral("Currently: Finished Download Sucessfully"));
        // The state label widens to fit its new caption.
        QVERIFY(Form().state->width() >= Form().state->fontMetrics().boundingRect(Form().state->text()).width());
    }

    void minimizingHidesTheAboutWindow()
    {
        ShowActive();
        QTest::mouseClick(Form().Label6, Qt::LeftButton);
        QVERIFY(m_windows.About->isVisible());
        Form().showMinimized();
        // QTRY_VERIFY waits, since window-state changes arrive asynchronously.
        QTRY_VERIFY(!m_windows.About->isVisible());
        Form().showNormal();
        QTRY_VERIFY(m_windows.About->isVisible());
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
