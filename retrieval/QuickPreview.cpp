#include "QuickPreview.h"

#include "ClientField.h"
#include "TransferProgress.h"
#include "platform/Errors.h"

#include <array>
#include <optional>

namespace quillane {

namespace {

constexpr std::size_t kMaxIdLength = 100;

// The id of a path-style link ("youtu.be/<id>", "/shorts/<id>", ...): the text
// after the first such marker up to the next "/", "?", "&" or "#". Empty
// optional when the link has none of the forms.
std::optional<String> IdFromPath(StringView link)
{
    static constexpr std::array<StringView, 5> markers = {
        u"youtu.be/", u"/shorts/", u"/embed/", u"/live/", u"/v/"};
    std::size_t best = StringView::npos;
    std::size_t bestEnd = 0;
    for (StringView marker : markers) {
        std::size_t at = link.find(marker);
        if (at != StringView::npos && at < best) {
            best = at;
            bestEnd = at + marker.size();
        }
    }
    if (best == StringView::npos) return std::nullopt;
    StringView rest = link.substr(bestEnd);
    std::size_t end = rest.find_first_of(u"/?&#");
    if (end != StringView::npos) rest = rest.substr(0, end);
    return String(rest.substr(0, kMaxIdLength));
}

}  // namespace

bool StartsAutomaticPreview(StringView link, bool checkBox4Checked)
{
    return !checkBox4Checked && link.substr(0, 8) == u"https://";
}

String VideoIdFromLink(StringView link)
{
    std::size_t at = link.find(u"v=");
    if (at != StringView::npos) return String(link.substr(at + 2, kMaxIdLength));
    if (auto id = IdFromPath(link)) return *id;
    // No "v=" and no path form: the id starts at the link's second character.
    return String(link.substr(std::min<std::size_t>(1, link.size()), kMaxIdLength));
}

String ThumbnailAddress(StringView host, StringView videoId)
{
    return u"https://" + String(host) + u"/vi/" + String(videoId) + u"/maxresdefault.jpg";
}

void LoadIMGPreview(MainWindowControls& ui, Services& services)
{
    std::unique_ptr<HttpClient> client = services.NewHttpClient();
    ClientField field(ui.LKIm, *client);
    AttachTransferHandlers(*client, ui);
    Bytes response;

    try {
        const String address = ThumbnailAddress(services.ThumbnailHost(), VideoIdFromLink(ui.Edit1Text()));
        client->Get(address, response);
    } catch (...) {
        return;  // a failed request ends the preview silently; previm keeps its picture
    }

    // Raises for a body that is no JPEG; previm is then left as it was.
    ui.SetPrevimPicture(JpegPicture::FromBytes(std::move(response)));
}

void Edit1Change(MainWindowControls& ui, const std::function<void()>& loadIMGPreview)
{
    if (!StartsAutomaticPreview(ui.Edit1Text(), ui.CheckBox4Checked())) return;
    try {
        loadIMGPreview();
    } catch (...) {
        // The automatic preview never bothers the user.
    }
}

}  // namespace quillane
