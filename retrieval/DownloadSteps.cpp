#include "DownloadSteps.h"

#include "CharacterReferences.h"
#include "FileNaming.h"
#include "PageBody.h"

#include "platform/Errors.h"

namespace quillane {

namespace {

constexpr char16_t kImageMarker[] = u"og:image\" content=\"";
constexpr char16_t kTitleMarker[] = u"og:title\" content=\"";
constexpr char16_t kQuote[] = u"\"";

// Tells the observer of a client for as long as it exists; made right after
// the client, gone before it.
class ToldClient {
public:
    ToldClient(StepObserver& observer, ClientRole role, HttpClient& client) : m_observer(observer), m_role(role)
    {
        m_observer.ClientMade(m_role, client);
    }
    ~ToldClient() { m_observer.ClientGone(m_role); }
    ToldClient(const ToldClient&) = delete;
    ToldClient& operator=(const ToldClient&) = delete;

private:
    StepObserver& m_observer;
    ClientRole m_role;
};

// Whether the server said the picture is not there: 404 or 410. Any other
// failure, a 429 or 503 that outlasted its retries included, says nothing
// about the picture.
bool PictureMissing(const EHTTPError& e)
{
    return e.Status() == 404 || e.Status() == 410;
}

}  // namespace

PageFacts FetchPage(NetworkServices& services, const String& link, StepObserver& observer)
{
    Bytes page;
    std::string contentType;
    {
        // The page client lives for its one request only.
        std::unique_ptr<HttpClient> client = services.NewHttpClient();
        const ToldClient told(observer, ClientRole::page, *client);
        services.Fetch(*client, link, page);
        contentType = client->ContentType();
    }

    // What Parse cuts from the page's text, without decoding all of it.
    const PageBody body(page, contentType);
    PageFacts facts;
    // The attribute's value as the page means it: "&amp;" between the
    // query's parameters is "&". The title keeps its references.
    facts.thumbnailLink = DecodeCharacterReferences(body.Parse(kImageMarker, kQuote));
    facts.title = PageTitle(body.Parse(kTitleMarker, kQuote));
    facts.imageMarkerFound = body.Holds(kImageMarker);
    return facts;
}

std::vector<String> ChoosePictures(const PageFacts& page, const std::vector<String>& sizes)
{
    return sizes.empty() ? std::vector<String>{page.thumbnailLink} : sizes;
}

PictureFetch::PictureFetch(NetworkServices& services, StepObserver& observer)
    : m_services(services), m_observer(observer), m_client(services.NewPictureClient())
{
    HttpClient& client = *m_client;
    m_observer.ClientMade(ClientRole::picture, client);
    client.OnWorkBegin = [&client, &observer](std::int64_t declared) { observer.TransferBegun(client, declared); };
    client.OnWork = [&client, &observer](std::int64_t count) { observer.TransferMoved(client, count); };
}

PictureFetch::~PictureFetch()
{
    m_observer.ClientGone(ClientRole::picture);
}

PictureAnswer PictureFetch::Fetch(const std::vector<String>& candidates, const PictureMoveOn& moveOn)
{
    PictureAnswer answer;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        m_observer.PictureRequested(candidates[i]);
        try {
            m_services.Fetch(*m_client, candidates[i], answer.bytes);
            answer.link = candidates[i];
            answer.status = m_client->Status();
            return answer;
        } catch (const EHTTPError& e) {
            const bool movesOn = moveOn ? moveOn(e) : PictureMissing(e);
            if (!movesOn || i + 1 == candidates.size()) throw;
            answer.passedOver.push_back(e.Message());
        }
    }
    throw Exception(u"no picture to fetch");
}

ClaimedName ClaimWindowName(DiskServices& services, const NameRequest& request)
{
    const String folder = request.downloadsOption ? String(request.downloadsFolder) : String();
    String name = services.ClaimFileName([&] {
        for (;;) {
            FileNameChoice choice = ChooseFile(request.title, request.titleNameOption, request.downloadsOption,
                                               request.downloadsFolder, services.FolderNameLimit(folder),
                                               services.FileExistsProbe(folder), request.extension);
            // Another process may have taken the free name since its check:
            // the choice then runs again, and sees it taken.
            if (!choice.numbered || services.ClaimNewFile(choice.name)) return std::move(choice.name);
        }
    });
    return ClaimedName(services, std::move(name));
}

ClaimedName ClaimName(DiskServices& services, const std::function<String()>& choose)
{
    return ClaimedName(services, services.ClaimFileName(choose));
}

SavedPicture SavePicture(DiskServices& services, const Bytes& picture, const ClaimedName& name)
{
    services.SaveToFile(picture, name.Name());
    return {name.Name(), picture.size()};
}

}  // namespace quillane
