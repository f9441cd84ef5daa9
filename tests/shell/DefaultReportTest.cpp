// The default report, the application title, the one way into every handler,
// and the key codes the key handlers see.

#include "ShellTestSupport.h"

#include "platform/Errors.h"
#include "shell/DefaultReport.h"
#include "shell/HandlerGate.h"
#include "shell/KeyCodes.h"

#include <QtTest>

#include <stdexcept>

using namespace quillane;
using namespace quillane::test;

// Registering std::exception_ptr lets it be a QTest data column, so one column can hold failures
// of different exception types.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Make turns any exception value into an exception_ptr, so rows can hold library exceptions,
// nested chains and std::runtime_error alike.
template <class E>
std::exception_ptr Make(E e)
{
    return std::make_exception_ptr(std::move(e));
}

}  // namespace

class DefaultReportTest : public QObject {
    Q_OBJECT

private slots:
    void reportText_data()
    {
        // Each row gives a failure, whether a message box is expected for it, and the box's text.
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");

        // EAbort produces no box at all.
        QTest::newRow("EAbort is silent") << Make(EAbort()) << false << "";
        // An empty message gets no full stop; in the rows that follow, a full stop is added only
        // when the last character's code is above '.'.
        QTest::newRow("empty text stays empty") << Make(Exception(u"")) << true << "";
        QTest::newRow("abc gets a full stop") << Make(Exception(u"abc")) << true << "abc.";
        QTest::newRow("abc. stays") << Make(Exception(u"abc.")) << true << "abc.";
        // '!' and ' ' have codes below '.', so nothing is added, while '/', 'c' and 'é' are above
        // it and get one.
        QTest::newRow("abc! stays, ! is below .") << Make(Exception(u"abc!")) << true << "abc!";
        QTest::newRow("trailing space stays") << Make(Exception(u"abc ")) << true << "abc ";
        QTest::newRow("slash is above .") << Make(Exception(u"a/")) << true << "a/.";
        QTest::newRow("non-ASCII last letter") << Make(Exception(u"caf\u00E9")) << true << "caf\u00E9.";
        // When the failure wraps an inner one, the inner text is shown; EInOutError(3) is expected
        // to read "Invalid filename.".
        QTest::newRow("inner text preferred")
            << Make(Exception(u"outer", Make(EInOutError(3)))) << true << "Invalid filename.";
        // An inner failure with empty text falls back to the outer text, which then gets its full
        // stop.
        QTest::newRow("empty inner text: the outer one")
            << Make(Exception(u"outer", Make(Exception(u"")))) << true << "outer.";
        QTest::newRow("innermost of three")
            << Make(Exception(u"a", Make(Exception(u"b", Make(Exception(u"c")))))) << true << "c.";
        QTest::newRow("conversion message")
            << Make(EConvertError(u"'42 ' is not a valid integer value")) << true << "'42 ' is not a valid integer value.";
        // A standard exception's what() text is used like any other message.
        QTest::newRow("standard exception") << Make(std::runtime_error("boom")) << true << "boom.";
    }

    void reportText()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        // The recorder captures message boxes instead of showing them, so each failure can be
        // checked for whether a box appeared and what it held.
        DialogRecorder dialogs;
        ReportException(failure);
        QCOMPARE(dialogs.messages.size(), shown ? 1 : 0);
        if (!shown) return;
        const MessageRequest& box = dialogs.messages.front();
        QCOMPARE(box.text, text);
        // The box always uses the critical icon, offers only OK and is captioned with the
        // application title.
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.caption, ApplicationTitle());
    }

    void applicationTitle_data()
    {
        // The title is the file name after the last / or \, cut at its first dot, with every
        // letter after the first lowered and the first kept as given.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("Linux program") << "/usr/local/bin/quillane" << "quillane";
        QTest::newRow("Windows program") << "C:\\Program Files\\Quillane\\Quillane.exe" << "Quillane";
        QTest::newRow("upper case") << "C:\\Q\\QUILLANE.EXE" << "Quillane";
        QTest::newRow("cut at the first dot") << "/opt/My.Tool.v2.exe" << "My";
        QTest::newRow("first letter kept as it is") << "/opt/quillaNE" << "quillane";
        QTest::newRow("mixed separators") << "C:/x\\y/Tool.exe" << "Tool";
        QTest::newRow("one letter") << "/bin/Q.exe" << "Q";
        // A name starting with a dot is cut to nothing, leaving an empty title.
        QTest::newRow("name starts with a dot") << "/bin/.hidden" << "";
    }

    void applicationTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    // With no path, the running program's own name is used, and the same rule turns this test
    // program's name into "Defaultreporttest".
    void thisProgramsTitle() { QCOMPARE(ApplicationTitle(), QStringLiteral("Defaultreporttest")); }

    void aFailingHandlerIsReportedAndTheProgramGoesOn()
    {
        DialogRecorder dialogs;
        // RunHandler reports a failure and returns false; a handler that runs cleanly returns
        // true.
        QVERIFY(!RunHandler([] { throw EInOutError(5); }));
        QVERIFY(RunHandler([] {}));
        QCOMPARE(dialogs.MessageTexts(), QStringList{"File access denied."});
        // Once no handler is running, HandlerBusy is false again.
        QVERIFY(!HandlerBusy());
    }

    void aNestedFailureEndsTheCodeThatStartedIt()
    {
        DialogRecorder dialogs;
        QStringList ran;
        // The nested RunHandler fails and returns false, and ThrowIfNestedHandlerFailed then
        // rethrows in the outer handler, so "after" never runs and only one message appears.
        RunHandler([&] {
            ran << "outer";
            QVERIFY(!RunHandler([&] {
                ran << "nested";
                throw EInOutError(3);
            }));
            ThrowIfNestedHandlerFailed();
            ran << "after";
        });
        QCOMPARE(ran, (QStringList{"outer", "nested"}));
        QCOMPARE(dialogs.MessageTexts(), QStringList{"Invalid filename."});
    }

    void anUnclaimedNestedFailureIsReportedWhenTheHandlerEnds()
    {
        DialogRecorder dialogs;
        // A nested failure that nothing claims with ThrowIfNestedHandlerFailed is still reported,
        // once, when the outer handler ends.
        RunHandler([&] { RunHandler([] { throw EInOutError(32); }); });
        QCOMPARE(dialogs.MessageTexts(), QStringList{"I/O error 32."});
        ThrowIfNestedHandlerFailed();  // nothing is left over
    }

    void entriesWhileWaitingRunAfterTheHandlerInOrder()
    {
        DialogRecorder dialogs;
        QStringList ran;
        // Handlers started inside a WaitScope are queued and run after the outer handler finishes,
        // in the order they were started; idle callbacks run after all of them, even one queued
        // between the two.
        RunHandler([&] {
            {
                WaitScope waiting;
                RunHandler([&] { ran << "first"; });
                WhenHandlersIdle([&] { ran << "idle"; });
                RunHandler([&] { ran << "second"; });
                // Inside the outer handler HandlerBusy is true, which is why the entries wait.
                QVERIFY(HandlerBusy());
            }
            ran << "handler";
        });
        QCOMPARE(ran, (QStringList{"handler", "first", "second", "idle"}));
    }

    void aWaitOutsideAnyHandlerRunsItsEntriesWhenItEnds()
    {
        QStringList ran;
        {
            // With no handler running, the queued entry still waits, and it runs when the
            // WaitScope ends.
            WaitScope waiting;
            RunHandler([&] { ran << "queued"; });
            QVERIFY(ran.isEmpty());
        }
        QCOMPARE(ran, QStringList{"queued"});
    }

    void virtualKeys_data()
    {
        // F1 to F24 map to the consecutive codes 112 to 135 (112 + 23 = 135), letters and digits
        // to their ASCII codes, and a key with no code to 0.
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("vk");
        QTest::newRow("F1") << int(Qt::Key_F1) << 112;
        QTest::newRow("F12") << int(Qt::Key_F12) << 123;
        QTest::newRow("F24") << int(Qt::Key_F24) << 135;
        QTest::newRow("A") << int(Qt::Key_A) << 65;
        QTest::newRow("9") << int(Qt::Key_9) << 57;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 27;
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << 13;
        QTest::newRow("no code") << int(Qt::Key_Launch0) << 0;
    }

    void virtualKeys()
    {
        QFETCH(int, qtKey);
        QFETCH(int, vk);
        QCOMPARE(int(VirtualKeyFromQt(qtKey)), vk);
    }

    void shiftState()
    {
        // Keyboard modifiers and mouse buttons are merged into one TShiftState; with neither, the
        // set is empty.
        QCOMPARE(ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier, Qt::NoButton), TShiftState(ssShift | ssCtrl));
        QCOMPARE(ShiftStateFromQt(Qt::AltModifier, Qt::LeftButton | Qt::MiddleButton), TShiftState(ssAlt | ssLeft | ssMiddle));
        QCOMPARE(ShiftStateFromQt(Qt::NoModifier, Qt::NoButton), TShiftState(0));
    }
};

QTEST_MAIN(DefaultReportTest)
#include "DefaultReportTest.moc"
