// The Download command and the preview run from the window against the local
// stand-in of the video service, and what the window does while a request
// waits.

#include "ShellTestSupport.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include "shell/About_u.h"
#include "shell/HandlerGate.h"
#include "shell/HintEdit.h"
#include "shell/PreviewImage.h"
#include "shell/ProgressBar.h"
#include "shell/SpeedButton.h"
#include "shell/StartUp.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace quillane;
using namespace quillane::test;

namespace {

/// The platform pointed at the stand-in, with a hook into the moment the
/// picture is saved, which comes after the picture request has ended.
class StandInServices : public TestServices {
public:
    std::function<void()> onSave;
    void SaveToFile(const Bytes& bytes, const String& path) override
    {
        if (onSave) onSave();
        TestServices::SaveToFile(bytes, path);
    }
};

std::string Page(const std::string& imageLink, const std::string& title)
{
    return "<html><head><meta property=\"og:title\" content=\"" + title + "\">" +
           "<meta property=\"og:image\" content=\"" + imageLink + "\"></head><body></body></html>";
}

}  // namespace

class RequestsThroughWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxedRoots> m_roots;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<HttpsStandIn> m_standIn;
    StandInServices m_services;
    SettableMonth m_month;
    MainWindows m_windows;
    std::string m_picture;

    TForm1& Form() { return *m_windows.Form1; }
    QString Link() const { return QString::fromStdString(m_standIn->Origin() + "/watch?v=abc"); }
    std::string ImageLink() const { return m_standIn->Origin() + "/vi/abc/maxresdefault.jpg"; }
    // The link in the field, no preview, and a picture answer that waits a
    // while after its headers, so that events arrive during the request.
    void LinkWithASlowPicture()
    {
        Form().CheckBox4->setChecked(true);
        Form().Edit1->setText(Link());
        StandInResponse slow;
        slow.headers = {{"Content-Type", "image/jpeg"}};
        slow.body = m_picture;
        slow.stallAfterHeaders = std::chrono::milliseconds(300);
        m_standIn->Serve("/vi/abc/maxresdefault.jpg", slow);
    }

private slots:
    void initTestCase() { PrepareApplication(); }

    void init()
    {
        m_roots = std::make_unique<SandboxedRoots>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_standIn = std::make_unique<HttpsStandIn>();
        m_services.httpSettings = StandInSettings();
        m_services.thumbnailHost = Utf8ToString("localhost:" + std::to_string(m_standIn->Port()));
        m_services.onSave = {};
        m_picture = MakeJpeg(320, 180);
        m_standIn->ServePage("/watch?v=abc", Page(ImageLink(), "A title"));
        m_standIn->ServeBytes("/vi/abc/maxresdefault.jpg", m_picture);
        m_windows = CreateMainWindows(m_services, m_month.Clock());
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    }

    void cleanup()
    {
        m_windows = {};
        m_standIn.reset();
        m_dialogs.reset();
        m_roots.reset();
    }

    void downloadClick()
    {
        Form().CheckBox4->setChecked(true);  // this test makes no preview
        Form().CheckBox2->setChecked(true);
        Form().Edit1->setText(Link());
        QCOMPARE(m_standIn->RequestCount(), size_t(0));

        QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);

        QCOMPARE(Form().state->text(), QStringLiteral("Currently: Finished Download Sucessfully"));
        QCOMPARE(Form().ProgressBar1->Position(), 100);
        QCOMPARE(Form().ProgressBar1->State(), ProgressState::pbsNormal);
        QCOMPARE(Form().ProgressBar2->Max(), int(m_picture.size()));
        QCOMPARE(Form().ProgressBar2->Position(), int(m_picture.size()));
        QVERIFY(!Form().previm->picture().Empty());
        QVERIFY(!Form().previm->drawnImage().isNull());
        QVERIFY(!Form().Label5->isVisibleTo(&Form()));
        QVERIFY(Form().SpeedButton3->isEnabled());
        QVERIFY(Form().SpeedButton4->isEnabled());
        QCOMPARE(Form().LastSuccessDownloaded, String(u"image1.jpg"));
        QCOMPARE(ReadWholeFile(m_roots->CurrentFolder() + "/image1.jpg"), m_picture);
        QCOMPARE(m_dialogs->inputBoxes.size(), 1);
        QCOMPARE(m_dialogs->inputBoxes.front().caption, QStringLiteral("Image Link"));
        QCOMPARE(m_dialogs->inputBoxes.front().prompt, QStringLiteral("Thumbnail Link:"));
        QCOMPARE(m_dialogs->inputBoxes.front().text, QString::fromStdString(ImageLink()));
        QVERIFY(m_dialogs->messages.isEmpty());

        QTest::mouseClick(Form().SpeedButton4, Qt::LeftButton);  // "Delete File"
        QVERIFY(!HostFileExists(m_roots->CurrentFolder() + "/image1.jpg"));
        QVERIFY(!Form().SpeedButton3->isEnabled());
        QVERIFY(!Form().SpeedButton4->isEnabled());
    }

    void failedDownloadShowsOnlyItsState()
    {
        Form().CheckBox4->setChecked(true);
        StandInResponse notFound;
        notFound.statusLine = "HTTP/1.1 404 Not Found";
        notFound.body = "gone";
        m_standIn->Serve("/vi/abc/maxresdefault.jpg", notFound);
        Form().Edit1->setText(Link());
        QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);
        QCOMPARE(Form().state->text(), QStringLiteral("Currently: Stopped due to error"));
        QCOMPARE(Form().ProgressBar1->Position(), 100);
        QCOMPARE(Form().ProgressBar1->State(), ProgressState::pbsError);
        QCOMPARE(Form().ProgressBar2->Position(), 4);  // the error answer's body
        QVERIFY(!Form().SpeedButton3->isEnabled());
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void pastingALinkShowsItsPreview()
    {
        Form().Edit1->setText(Link());
        QVERIFY(!Form().previm->picture().Empty());
        QCOMPARE(Form().previm->picture().Width(), 320);
        QCOMPARE(Form().state->text(), QStringLiteral("Currently: "));
        QCOMPARE(Form().ProgressBar2->Position(), int(m_picture.size()));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    void previmClickReportsAnAnswerThatIsNoJpeg()
    {
        Form().CheckBox4->setChecked(true);
        m_standIn->ServeBytes("/vi/abc/maxresdefault.jpg", "<html>not a picture</html>", "text/html");
        Form().Edit1->setText(Link());
        QTest::mouseClick(Form().previm, Qt::LeftButton);
        QCOMPARE(m_dialogs->MessageTexts(), QStringList{"JPEG error #53."});
        QVERIFY(Form().previm->picture().Empty());
    }

    void inputDuringARequestIsHandledAfterIt()
    {
        LinkWithASlowPicture();

        // Fires from inside the request's wait: the window keeps handling
        // events other than input while it waits.
        bool firedDuringRequest = false;
        QTimer::singleShot(0, this, [&] {
            firedDuringRequest = HandlerBusy();
            QTest::mouseClick(Form().Label6, Qt::LeftButton);  // a click that arrives meanwhile
            Form().close();                                  // and a close request
        });
        bool aboutShownBeforeSave = true;
        bool openBeforeSave = false;
        m_services.onSave = [&] {
            aboutShownBeforeSave = m_windows.About->isVisible();
            openBeforeSave = Form().isVisible();
        };

        QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);

        QVERIFY(firedDuringRequest);
        QVERIFY(!aboutShownBeforeSave);
        QVERIFY(openBeforeSave);
        QCOMPARE(Form().state->text(), QStringLiteral("Currently: Finished Download Sucessfully"));
        QVERIFY(m_windows.About->isVisible());  // the click, handled once the command ended
        QTRY_VERIFY(!Form().isVisible());       // then the close
        QVERIFY(HostFileExists(m_roots->ProgramData() + "/JUB/oldposition"));
        QVERIFY(m_dialogs->messages.isEmpty());
    }

    // Only the window's clients turn its event loop while they wait: a client
    // made with other settings, while the window is up, leaves a due timer to
    // the loop's next turn.
    void aClientMadeElsewhereLeavesTheEventLoopAlone()
    {
        StandInResponse slow;
        slow.body = "late";
        slow.stallAfterHeaders = std::chrono::milliseconds(200);
        m_standIn->Serve("/slow", slow);
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        HttpClient client(StandInSettings());
        Bytes body;

        client.Get(Utf8ToString(m_standIn->Origin() + "/slow"), body);

        QCOMPARE(std::string(body.begin(), body.end()), std::string("late"));
        QVERIFY(!fired);
        QTRY_VERIFY(fired);
    }

    void keysDuringARequestWaitAndAreHandledAfterIt()
    {
        LinkWithASlowPicture();

        // Typed into the link field while the picture request waits: a letter,
        // F1, and a key without a handler's code.
        QString textMeanwhile;
        bool aboutMeanwhile = true;
        QTimer::singleShot(0, this, [&] {
            QTest::keyClick(Form().Edit1, Qt::Key_A);
            QTest::keyClick(Form().Edit1, Qt::Key_F1);
            QTest::keyClick(Form().Edit1, Qt::Key_Period);
            textMeanwhile = Form().Edit1->text();
            aboutMeanwhile = m_windows.About->isVisible();
        });
        QString textAtSave;
        m_services.onSave = [&] { textAtSave = Form().Edit1->text(); };

        QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);

        // Nothing of the keys reached the field or the handler during the
        // request; afterwards all did, in the order typed.
        QCOMPARE(textMeanwhile, Link());
        QVERIFY(!aboutMeanwhile);
        QCOMPARE(textAtSave, Link());
        QCOMPARE(Form().state->text(), QStringLiteral("Currently: Finished Download Sucessfully"));
        QCOMPARE(Form().Edit1->text(), Link() + QStringLiteral("a."));
        QVERIFY(m_windows.About->isVisible());
        QVERIFY(m_dialogs->messages.isEmpty());
    }
};

QTEST_MAIN(RequestsThroughWindowTest)
#include "RequestsThroughWindowTest.moc"
