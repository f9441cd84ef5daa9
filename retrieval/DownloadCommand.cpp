#include "DownloadCommand.h"

#include "CharacterReferences.h"
#include "ClientField.h"
#include "FileNaming.h"
#include "PageBody.h"
#include "TransferProgress.h"

#include "platform/Errors.h"

#include <optional>

namespace quillane {

namespace {

constexpr char16_t kImageMarker[] = u"og:image\" content=\"";
constexpr char16_t kTitleMarker[] = u"og:title\" content=\"";
constexpr char16_t kQuote[] = u"\"";

// Holds a chosen file name (Services::ClaimFileName) until the save has ended.
class HeldFileName {
public:
    HeldFileName(Services& services, String name) : m_services(services), m_name(std::move(name)) {}
    ~HeldFileName() { m_services.ReleaseFileName(m_name); }
    HeldFileName(const HeldFileName&) = delete;
    HeldFileName& operator=(const HeldFileName&) = delete;

private:
    Services& m_services;
    String m_name;
};

void Fail(MainWindowControls& ui)
{
    ui.ProgressBar1().SetPosition(100);
    ui.SetStateCaption(u"Currently: Stopped due to error");
    ui.ProgressBar1().SetState(ProgressState::pbsError);
}

// Whether the server said the picture is not there: 404 or 410. Any other
// failure, a 429 or 503 that outlasted its retries included, says nothing
// about the picture.
bool PictureMissing(const EHTTPError& e)
{
    return e.Status() == 404 || e.Status() == 410;
}

// The one answer of a picture to save: the first of the candidates answered
// with a 2xx; a candidate that is missing moves on to the next.
void FetchPicture(Services& services, HttpClient& client, const std::vector<String>& candidates, Bytes& response,
                  DownloadOutcome& outcome)
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        outcome.thumbnailLink = candidates[i];
        try {
            services.Fetch(client, candidates[i], response);
            return;
        } catch (const EHTTPError& e) {
            if (!PictureMissing(e) || i + 1 == candidates.size()) throw;
        }
    }
}

}  // namespace

void Button1Click(MainWindowControls& ui, Services& services)
{
    RunDownload(ui, services, DownloadPlan());
}

void RunDownload(MainWindowControls& ui, Services& services, const DownloadPlan& plan)
{
    ui.SetStateCaption(u"Currently: Attempting to acess link");
    ui.ProgressBar1().SetState(ProgressState::pbsNormal);
    ui.ProgressBar1().SetPosition(10);

    DownloadOutcome outcome;
    try {
        String thumbnailLink, title;
        if (plan.readPage) {
            Bytes page;
            std::string contentType;
            {
                // The page client lives for its one request only.
                std::unique_ptr<HttpClient> pageClient = services.NewHttpClient();
                ClientField field(ui.FHTTP, *pageClient);
                services.Fetch(*pageClient, ui.Edit1Text(), page);
                contentType = pageClient->ContentType();
            }

            // What Parse cuts from the page's text, without decoding all of it.
            const PageBody body(page, contentType);
            // The attribute's value as the page means it: "&amp;" between
            // the query's parameters is "&". The title keeps its references.
            thumbnailLink = DecodeCharacterReferences(body.Parse(kImageMarker, kQuote));
            title = body.Parse(kTitleMarker, kQuote);
            outcome.title = title;
            outcome.imageMarkerFound = body.Holds(kImageMarker);
        }
        const std::vector<String> pictures = plan.pictures.empty() ? std::vector<String>{thumbnailLink} : plan.pictures;
        outcome.thumbnailLink = pictures.front();

        // Of several pictures to try, the one that answers is shown, once it has.
        const bool showLinkNow = ui.CheckBox2Checked() && pictures.size() == 1;
        if (showLinkNow) ui.InputBox(u"Image Link", u"Thumbnail Link:", pictures.front());
        ui.ProgressBar1().SetPosition(30);

        const String downloadsFolder = DownloadsFolderPath(services.UserName());

        String fileName;
        {
            std::unique_ptr<HttpClient> pictureClient = services.NewPictureClient();
            ClientField field(ui.IdHTTP1, *pictureClient);
            AttachTransferHandlers(*pictureClient, ui);
            Bytes response;

            ui.ProgressBar1().SetPosition(50);
            ui.SetStateCaption(u"obtaining file name");

            const bool downloadsOption = ui.CheckBox3Checked();
            const String folder = downloadsOption ? downloadsFolder : String();
            std::optional<HeldFileName> held;
            if (!plan.fileName) {
                fileName = services.ClaimFileName([&] {
                    for (;;) {
                        FileNameChoice choice = ChooseFile(title, ui.CheckBox1Checked(), downloadsOption,
                                                           downloadsFolder, services.FolderNameLimit(folder),
                                                           services.FileExistsProbe(folder), plan.extension);
                        // Another process may have taken the free name since its check: the
                        // choice then runs again, and sees it taken.
                        if (!choice.numbered || services.ClaimNewFile(choice.name)) return std::move(choice.name);
                    }
                });
                held.emplace(services, fileName);
            }

            ui.SetStateCaption(u"Attempting Download");
            FetchPicture(services, *pictureClient, pictures, response, outcome);
            if (ui.CheckBox2Checked() && !showLinkNow)
                ui.InputBox(u"Image Link", u"Thumbnail Link:", *outcome.thumbnailLink);
            if (plan.fileName) {
                fileName = services.ClaimFileName(
                    [&] { return plan.fileName({title, *outcome.thumbnailLink, response, folder}); });
                held.emplace(services, fileName);
            }
            services.SaveToFile(response, fileName);
            outcome.file = fileName;
            outcome.bytes = response.size();
            ui.ProgressBar1().SetPosition(70);
        }

        ui.ProgressBar1().SetPosition(100);
        ui.SetPrevimPicture(services.LoadPictureFromFile(fileName));
        ui.LastSuccessDownloaded = fileName;
        ui.SetSpeedButton4Enabled(true);
        ui.SetSpeedButton3Enabled(true);
        ui.SetStateCaption(u"Currently: Finished Download Sucessfully");
    } catch (...) {
        // Every failure of the guarded steps ends here and only here; its text
        // is never shown in the window.
        Fail(ui);
        ui.DownloadFailed(std::current_exception(), outcome);
        return;
    }
    ui.DownloadSucceeded(outcome);
}

}  // namespace quillane
