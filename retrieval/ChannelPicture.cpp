/*
 * Turns the picture links a channel page names into https links on the picture hosts and ranks
 * them, and reads the one page of a channel those links come from. ChooseChannelPicture passes
 * each named link through ChannelPictureLink, keeps each normalized link once, sorts the kept ones
 * by area and derives the uploaded-size link from the first with AsUploadedLink. ReadChannel tries
 * its candidate pages in order and returns the facts of the first one that reads.
 */
#include "ChannelPicture.h"

#include "ServiceHosts.h"

#include "platform/Ascii.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstdint>

namespace quillane {

namespace {

// A byte a link of the page may hold as it is: printable ASCII less what a
// link never holds unescaped.
bool IsLinkByte(char c)
{
    // Space, quote and the rest are refused although printable, and "#" with them, so a link with
    // a fragment is rejected rather than trimmed.
    static constexpr std::string_view kNever = " \"<>\\^`{|}#";
    return c > 0x20 && c < 0x7F && kNever.find(c) == std::string_view::npos;
}

std::int64_t Area(const NamedPicture& picture)
{
    // Widened before multiplying, so two large int dimensions cannot overflow; a picture without a
    // size has area 0 and so sorts last.
    return std::int64_t{picture.width} * picture.height;
}

}  // namespace

const char* ChannelPictureName(ChannelPictureKind kind)
{
    return kind == ChannelPictureKind::Banner ? "banner" : "avatar";
}

std::optional<std::string> ChannelPictureLink(std::string_view named)
{
    std::string_view rest;
    if (StartsWithNoCase(named, "https://"))
        rest = named.substr(8);
    else if (named.starts_with("//"))
        rest = named.substr(2);
    else
        return std::nullopt;
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash + 1 >= rest.size()) return std::nullopt;
    const std::string host = AsciiLowered(rest.substr(0, slash));
    if (!IsChannelPictureHost(host)) return std::nullopt;
    const std::string_view path = rest.substr(slash);
    if (!std::all_of(path.begin(), path.end(), IsLinkByte)) return std::nullopt;
    return "https://" + host + std::string(path);
}

std::optional<std::string> AsUploadedLink(std::string_view link)
{
    const std::string_view path = link.substr(0, link.find('?'));
    const std::size_t segment = path.rfind('/');
    const std::size_t equals = path.find('=', segment == std::string_view::npos ? 0 : segment);
    if (equals == std::string_view::npos) return std::nullopt;
    return std::string(path.substr(0, equals)) + "=s0";
}

ChannelPictureChoice ChooseChannelPicture(const std::vector<NamedPicture>& named)
{
    ChannelPictureChoice choice;
    for (const NamedPicture& picture : named) {
        std::optional<std::string> link = ChannelPictureLink(picture.link);
        if (!link) {
            ++choice.leftOut;
            continue;
        }
        const bool again = std::any_of(choice.named.begin(), choice.named.end(),
                                       [&](const NamedPicture& taken) { return taken.link == *link; });
        if (!again) choice.named.push_back({std::move(*link), picture.width, picture.height});
    }
    // Stable, so pictures of equal area keep the page's order.
    std::stable_sort(choice.named.begin(), choice.named.end(),
                     [](const NamedPicture& a, const NamedPicture& b) { return Area(a) > Area(b); });
    if (!choice.named.empty()) choice.asUploaded = AsUploadedLink(choice.named.front().link);
    return choice;
}

ChannelFacts ReadChannel(const ListingLink& listing, const std::string& pageHost, NetworkServices& services)
{
    ListingLink own = listing;
    // At most the first tab is kept, so the list holds that tab's page, and the channel's own page
    // pushed next serves as its fallback.
    own.tabs.resize(std::min<std::size_t>(own.tabs.size(), 1));
    std::vector<std::string> pages = ListingPageLinks(pageHost, own);
    // The channel's own page: its first tab's link without the tab.
    if (!pages.empty() && !own.tabs.empty()) pages.push_back(pages.front().substr(0, pages.front().rfind('/')));

    std::unique_ptr<HttpClient> client = NewListingPageClient(services, pageHost);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ListingPage read;
        try {
            Bytes body;
            services.Fetch(*client, Utf8ToString(pages[i]), body);
            read = ReadListingPage(std::string(body.begin(), body.end()));
        } catch (const EHTTPError& e) {
            // Only a 404 on a page with another after it moves on; a 404 on the last page, like
            // any other failure, ends the run with its reason.
            if (e.Status() == 404 && i + 1 < pages.size()) continue;
            throw Exception(Utf8ToString(ListingFailureReason(e)));
        } catch (const std::exception& e) {
            throw Exception(Utf8ToString(ListingFailureReason(e)));
        }
        // Thrown outside the try, so this text reaches the caller as it is.
        if (read.channelId.empty() && read.avatar.empty() && read.banner.empty())
            throw Exception(u"the page is no channel's");
        return {std::move(read.title), std::move(read.channelId), pages[i], std::move(read.avatar),
                std::move(read.banner)};
    }
    throw Exception(u"no page of the channel to read");
}

}  // namespace quillane
