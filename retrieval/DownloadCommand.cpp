/*
 * Runs the Download command against the main window's controls. Window adapts MainWindowControls
 * to the StepObserver the steps report to: the page client is held in FHTTP and the picture client
 * in IdHTTP1, and the picture's transfer is forwarded to the window's progress handlers.
 * Button1Click calls FetchPage, ClaimWindowName, PictureFetch::Fetch and SavePicture in that
 * order, filling a DownloadOutcome as each step completes, so that a failure can report how far
 * the run got.
 */
#include "DownloadCommand.h"

#include "DownloadSteps.h"
#include "FileNaming.h"

namespace quillane {

namespace {

// The main window as the steps see it, in its own terms: the clients held in
// FHTTP and IdHTTP1 while they exist, the picture's transfer through the
// window's handlers.
class Window : public StepObserver {
public:
    explicit Window(MainWindowControls& ui) : m_ui(ui) {}

    void state(const String& caption) { m_ui.SetStateCaption(caption); }
    ProgressBarControl& ProgressBar1() { return m_ui.ProgressBar1(); }
    String Edit1() const { return m_ui.Edit1Text(); }
    bool CheckBox1() const { return m_ui.CheckBox1Checked(); }
    bool CheckBox2() const { return m_ui.CheckBox2Checked(); }
    bool CheckBox3() const { return m_ui.CheckBox3Checked(); }
    void InputBox(const String& caption, const String& prompt, const String& text) { m_ui.InputBox(caption, prompt, text); }
    void previm(const JpegPicture& picture) { m_ui.SetPrevimPicture(picture); }
    String& LastSuccessDownloaded() { return m_ui.LastSuccessDownloaded; }
    void SpeedButton3(bool enabled) { m_ui.SetSpeedButton3Enabled(enabled); }
    void SpeedButton4(bool enabled) { m_ui.SetSpeedButton4Enabled(enabled); }

    void ClientMade(ClientRole role, HttpClient& client) override { Field(role) = &client; }
    void ClientGone(ClientRole role) noexcept override { Field(role) = nullptr; }
    // Always reported as wmRead, since these clients only read.
    void TransferBegun(HttpClient& client, std::int64_t declared) override { m_ui.IdHTTPWorkBegin(&client, wmRead, declared); }
    void TransferMoved(HttpClient& client, std::int64_t count) override { m_ui.IdHTTPWork(&client, wmRead, count); }

private:
    // Every role other than page maps to IdHTTP1, so the picture client lands there.
    HttpClient*& Field(ClientRole role) { return role == ClientRole::page ? m_ui.FHTTP : m_ui.IdHTTP1; }

    MainWindowControls& m_ui;
};

}  // namespace

void Button1Click(MainWindowControls& ui, Services& services)
{
    Window window(ui);
    // These first steps run outside the try, so a failure in them leaves the command.
    window.state(u"Currently: Attempting to acess link");
    window.ProgressBar1().SetState(ProgressState::pbsNormal);
    window.ProgressBar1().SetPosition(10);

    DownloadOutcome outcome;
    try {
        // The window is the observer, so FHTTP points at the page client only for the page's one
        // request.
        const PageFacts page = FetchPage(services, window.Edit1(), window);
        outcome.thumbnailLink = page.thumbnailLink;
        outcome.title = page.title;
        outcome.imageMarkerFound = page.imageMarkerFound;
        // The box is modal, so the run waits for it to close before moving on.
        if (window.CheckBox2()) window.InputBox(u"Image Link", u"Thumbnail Link:", page.thumbnailLink);
        window.ProgressBar1().SetPosition(30);

        const String downloadsFolder = DownloadsFolderPath(services.UserName());
        String fileName;
        {
            // The block ends the picture client's life, which clears IdHTTP1, before the picture
            // is shown; fileName is declared outside it to outlive it.
            PictureFetch picture(services, window);
            window.ProgressBar1().SetPosition(50);
            window.state(u"obtaining file name");
            const ClaimedName name = ClaimWindowName(
                services, {page.title.Written(), window.CheckBox1(), window.CheckBox3(), downloadsFolder, u".jpg"});
            window.state(u"Attempting Download");
            // No sizes are asked for, so the page's thumbnail link is the only candidate and any
            // HTTP error on it is rethrown.
            const PictureAnswer answer = picture.Fetch(ChoosePictures(page, {}));
            const SavedPicture saved = SavePicture(services, answer.bytes, name);
            fileName = saved.file;
            outcome.file = saved.file;
            outcome.bytes = saved.bytes;
            window.ProgressBar1().SetPosition(70);
        }

        window.ProgressBar1().SetPosition(100);
        // Loading can fail after the save; outcome.file is then already set, while
        // LastSuccessDownloaded and the buttons keep their previous values.
        window.previm(services.LoadPictureFromFile(fileName));
        window.LastSuccessDownloaded() = fileName;
        window.SpeedButton4(true);
        window.SpeedButton3(true);
        window.state(u"Currently: Finished Download Sucessfully");
    } catch (...) {
        // Every failure of the guarded steps ends here and only here; its text
        // is never shown in the window.
        window.ProgressBar1().SetPosition(100);
        window.state(u"Currently: Stopped due to error");
        window.ProgressBar1().SetState(ProgressState::pbsError);
        // outcome holds only the fields filled before the failure.
        ui.DownloadFailed(std::current_exception(), outcome);
        return;
    }
    // Reached only when every guarded step succeeded.
    ui.DownloadSucceeded(outcome);
}

}  // namespace quillane
