#include "ConsoleDownload.h"

#include "cli/output/ConsoleProgressBar.h"
#include "cli/output/TerminalText.h"

#include "platform/Ascii.h"
#include "platform/Errors.h"
#include "platform/JpegPicture.h"
#include "retrieval/DownloadSteps.h"
#include "retrieval/FileNaming.h"
#include "retrieval/PictureHeader.h"
#include "retrieval/TransferProgress.h"

#include <optional>

namespace quillane {

namespace {

// The run as the console tells it: status lines, the thumbnail link, the
// transfer bar; and the picture tried last, for the report.
class ConsoleStages : public StepObserver {
public:
    ConsoleStages(std::FILE* out, std::FILE* err, ConsoleStyle style, DownloadOutcome& outcome)
        : m_out(out), m_style(style), m_bar(err, style.progressBar), m_outcome(outcome)
    {
    }

    void Caption(const std::string& caption)
    {
        m_bar.Finish();
        if (m_style.stageLines) Line(caption);
    }
    void ThumbnailLink(const String& link)
    {
        if (m_style.linkLines) Line("Thumbnail Link: " + MessageText(StringToUtf8(link)));
    }
    const std::string& Held() const { return m_held; }

    void TransferBegun(HttpClient&, std::int64_t declared) override { IdHTTPWorkBegin(m_bar, declared); }
    void TransferMoved(HttpClient&, std::int64_t count) override { IdHTTPWork(m_bar, count); }
    void PictureRequested(const String& link) override { m_outcome.thumbnailLink = link; }

private:
    void Line(const std::string& text)
    {
        if (!m_out) {
            m_held += text;
            m_held += '\n';
            return;
        }
        std::fprintf(m_out, "%s\n", text.c_str());
        std::fflush(m_out);
    }

    std::FILE* m_out;
    ConsoleStyle m_style;
    ConsoleProgressBar m_bar;
    DownloadOutcome& m_outcome;
    std::string m_held;
};

// The pixel size of the saved picture, from its bytes: a JPEG's header read
// by the decoder, as loading the file would; the kind by the name, or by the
// bytes for a name of the user's own, which says nothing of the picture.
void ReadSavedPicture(const Bytes& bytes, const String& file, bool ownName)
{
    if (ownName) {
        if (PictureExtension(bytes) == "jpg") {
            JpegPicture::FromBytes(bytes);
            return;
        }
        if (!PicturePixelSize(bytes)) throw EJPEGError(0, u"Not a JPEG, WebP or PNG picture");
        return;
    }
    if (file.size() >= 5 && EqualsNoCase(StringView(file).substr(file.size() - 5), u".webp")) {
        // No WebP decoder here: the header is read, as a JPEG's would be.
        if (!WebpPixelSize(bytes)) throw EJPEGError(0, u"Not a WebP picture");
        return;
    }
    JpegPicture::FromBytes(bytes);
}

// A channel's picture as uploaded may be refused where its sizes are not.
bool IsClientError(const EHTTPError& e)
{
    return e.Status() >= 400 && e.Status() < 500;
}

std::string FailureText(std::exception_ptr failure, const DownloadOutcome& soFar, bool pictureNotFromPage)
{
    // Without the marker the cut text is no link, and its failure no reason.
    if (soFar.thumbnailLink && !soFar.imageMarkerFound && !pictureNotFromPage)
        return "the page has no og:image (a consent page, an unavailable video, or not a watch page)";
    // An empty link fails as a link without a host, which says nothing of the page.
    if (soFar.thumbnailLink && soFar.thumbnailLink->empty() && !pictureNotFromPage) return "the page's og:image is empty";
    std::string text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        text = StringToUtf8(InnermostMessage(e));
    } catch (...) {
    }
    return text.empty() ? "unknown failure" : text;
}

}  // namespace

ConsoleRun RunLink(const LinkPlan& given, const SaveMode& save, Services& services,
                   const std::function<String(const PictureToName&)>& fileName, ConsoleStyle style, std::FILE* out,
                   std::FILE* err, const ReadFirst& readFirst)
{
    ConsoleRun run;
    DownloadOutcome& outcome = run.outcome;
    ConsoleStages stages(out, err, style, outcome);
    stages.Caption("Currently: Attempting to acess link");
    bool pictureNotFromPage = !given.pictures.empty();
    try {
        if (readFirst) {
            run.readPlan = given;
            readFirst(*run.readPlan);
        }
        const LinkPlan& plan = run.readPlan ? *run.readPlan : given;
        pictureNotFromPage = !plan.pictures.empty();
        PageFacts page;
        if (plan.readPage) {
            page = FetchPage(services, plan.page ? Utf8ToString(*plan.page) : String(), stages);
            outcome.title = page.title;
            outcome.imageMarkerFound = page.imageMarkerFound;
        } else if (plan.knownTitle) {
            page.title = *plan.knownTitle;
            outcome.title = page.title;
        }
        const std::vector<String> pictures = ChoosePictures(page, plan.pictures);
        outcome.thumbnailLink = pictures.front();
        // Of several pictures to try, the one that answers is told, once it has.
        const bool showLinkNow = save.showLink && pictures.size() == 1;
        if (showLinkNow) stages.ThumbnailLink(pictures.front());

        const String downloadsFolder = DownloadsFolderPath(services.UserName());
        const String folder = save.downloads ? downloadsFolder : String();
        std::optional<Bytes> saved;
        String file;
        {
            PictureFetch picture(services, stages);
            stages.Caption("obtaining file name");
            std::optional<ClaimedName> name;
            const bool titleName = std::holds_alternative<TitleNames>(save.naming);
            const auto claimWindowName = [&](StringView extension) {
                name.emplace(ClaimWindowName(
                    services, {page.title.Written(), titleName, save.downloads, downloadsFolder, extension}));
            };
            // A name of the picture's own kind waits for the picture.
            if (!fileName && !plan.extension.empty()) claimWindowName(plan.extension);
            stages.Caption("Attempting Download");
            PictureAnswer answer = picture.Fetch(pictures, plan.channel ? PictureMoveOn(IsClientError) : nullptr);
            for (const String& why : answer.passedOver) run.passedOver.push_back(StringToUtf8(why));
            if (save.showLink && !showLinkNow) stages.ThumbnailLink(answer.link);
            if (fileName)
                name.emplace(ClaimName(
                    services, [&] { return fileName({plan, page.title.Written(), answer.link, answer.bytes, folder}); }));
            else if (!name)
                claimWindowName(u"." + AsciiToString(PictureExtension(answer.bytes)));
            const SavedPicture written = SavePicture(services, answer.bytes, *name);
            outcome.file = file = written.file;
            outcome.bytes = written.bytes;
            saved = std::move(answer.bytes);
        }
        ReadSavedPicture(*saved, file, fileName || plan.extension.empty());
        stages.Caption("Currently: Finished Download Sucessfully");
        run.succeeded = true;
    } catch (...) {
        stages.Caption("Currently: Stopped due to error");
        run.failure = FailureText(std::current_exception(), outcome, pictureNotFromPage);
    }
    run.heldLines = stages.Held();
    return run;
}

}  // namespace quillane
