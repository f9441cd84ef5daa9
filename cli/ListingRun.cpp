/*
 * Turns the run's links into items. A link that names a listing is fetched one tab page at a time,
 * and each continuation is POSTed until the state names no more. The listing is then replaced by
 * one watch-link item per video, each video only once across its tabs. PlaceInListing lets the
 * listing's title stand in for a video's page, and ListedVideoText writes the --list-videos lines.
 * ListingTally counts each source's listed items when it is built, so Ended can return one summary
 * when the last of them ends; it keeps a reference to the items, which must outlive it.
 */
#include "ListingRun.h"

#include "JsonText.h"
#include "TerminalText.h"
#include "VideoLink.h"

#include "platform/Ascii.h"
#include "platform/Errors.h"

#include <array>
#include <set>

namespace quillane {

namespace {

// Compares without case against the four hosts ListingOfLink accepts; a redirect to any other host
// passes only if it is the page host.
bool IsServiceHost(std::string_view host)
{
    static constexpr std::array<std::string_view, 4> kHosts = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                                               "music.youtube.com"};
    for (std::string_view h : kHosts)
        if (EqualsNoCase(host, h)) return true;
    return false;
}

// Cuts at the first ':', so "localhost:8443" gives "localhost", and a host with no port comes back
// whole.
std::string HostWithoutPort(const std::string& hostAndPort)
{
    return hostAndPort.substr(0, hostAndPort.find(':'));
}

std::string AsText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

FetchedListing FetchListing(const ListingLink& listing, const std::string& pageHost, LinkServices& services)
{
    const std::string pageHostName = HostWithoutPort(pageHost);
    // Only the page requests follow redirects: at most kMaxListingRedirects of them, over HTTPS
    // only. The page host is compared without its port, because a target is matched on its host
    // alone.
    const std::unique_ptr<HttpClient> pageClient = services.Client([&pageHostName](HttpSettings& settings) {
        settings.redirects.maxRedirects = kMaxListingRedirects;
        settings.redirects.httpsOnly = true;
        settings.redirects.allow = [pageHostName](const RedirectTarget& target) {
            return IsServiceHost(target.host) || EqualsNoCase(target.host, pageHostName);
        };
    });
    // The continuation POSTs use a client whose settings are left as the services make them.
    const std::unique_ptr<HttpClient> browseClient = services.Client(nullptr);
    const String browse = Utf8ToString(ContinuationAddress(pageHost));

    FetchedListing fetched;
    std::set<std::string> seen;
    bool first = true;
    for (const std::string& link : ListingPageLinks(pageHost, listing)) {
        Bytes body;
        services.Fetch(*pageClient, Utf8ToString(link), body);
        ListingPage page = ReadListingPage(AsText(body));
        // The title and id come from the first tab's page alone; later tabs of the same channel
        // never overwrite them.
        if (first) {
            fetched.title = page.title;
            fetched.id = page.playlistId.empty() ? page.channelId : page.playlistId;
            first = false;
        }
        ListingState state;
        state.Take(std::move(page.first));
        // Each answer goes back into the same state, which hands out the next token until the
        // listing has none left.
        while (const std::optional<std::string> token = state.NextToken()) {
            Bytes answer;
            services.Post(*browseClient, browse, "application/json", ContinuationBody(page.client, *token), answer);
            state.Take(ReadContinuationAnswer(AsText(answer)));
        }
        // seen spans every tab, so a video listed on two tabs keeps only its first place, and the
        // tab order the link names decides which place that is.
        for (const ListedVideo& video : state.Videos())
            if (seen.insert(video.id).second) fetched.videos.push_back(video);
    }
    return fetched;
}

std::vector<RunItem> RunItems(const std::vector<std::string>& links, const RunSettings& settings,
                              const std::function<LinkServices&(std::size_t source)>& services)
{
    std::vector<RunItem> items;
    for (std::size_t source = 0; source < links.size(); ++source) {
        const std::string& link = links[source];
        // --exact-link skips both the listing and the refusal, so the link runs exactly as given.
        const std::optional<ListingLink> listing =
            settings.network.exactLink ? std::nullopt : ListingOfLink(link);
        if (!listing) {
            // A channel's or a playlist's link that names no listing fails in its own words, never runs as a page.
            std::optional<std::string> refusal = settings.network.exactLink ? std::nullopt : ListingRefusal(link);
            items.push_back({link, std::nullopt, std::move(refusal), source});
            continue;
        }
        FetchedListing fetched;
        try {
            fetched = FetchListing(*listing, settings.network.pageHost, services(source));
        } catch (const std::exception& e) {
            // A listing that cannot be fetched becomes one failing item for its link, and the loop
            // goes on to the next link.
            items.push_back({link, std::nullopt, StringToUtf8(InnermostMessage(e)), source});
            continue;
        }
        const std::size_t count = fetched.videos.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Positions are 1-based. A kept video keeps its place in the whole listing, so with 10
            // videos and items "3" the one item is index 3 of 10.
            if (settings.listing.items && !settings.listing.items->Contains(i + 1, count)) continue;
            const ListedVideo& video = fetched.videos[i];
            ListingPlace place{fetched.title, fetched.id, i + 1, count, video.title, KindName(video.kind),
                               video.unavailable, PictureKind(video.kind)};
            items.push_back({WatchPageLink("www.youtube.com", video.id), std::move(place), std::nullopt, source});
        }
    }
    return items;
}

void PlaceInListing(LinkPlan& plan, const ListingPlace& place)
{
    plan.listing = place;
    // Without pictures to try, only the place is recorded and the page is read as planned. With
    // pictures, the listing's title takes the page's place, and the page is neither read nor kept.
    if (plan.pictures.empty()) return;
    std::string title;
    // Only '&' is escaped, so "Tom & Jerry" is stored as "Tom &amp; Jerry".
    for (char c : place.videoTitle) {
        if (c == '&')
            title += "&amp;";
        else
            title += c;
    }
    plan.knownTitle = Utf8ToString(title);
    plan.readPage = false;
    plan.page.reset();
}

std::string ListedVideoText(const ListingPlace& place, const LinkPlan& plan, bool json, bool placeShown)
{
    const std::string id = plan.id.value_or(std::string());
    // Index 3, id "abc", kind "short" and title "Cat" give "3 abc short Cat\n", or "abc short
    // Cat\n" when the place is shown already; a plan without an id leaves that field empty.
    if (!json)
        return (placeShown ? std::string() : std::to_string(place.index) + " ") + id + " " + place.kind + " " +
               MessageText(place.videoTitle) + "\n";
    JsonObject object;
    object.Add("playlist", place.title).Add("playlist_id", place.id).Add("playlist_index", place.index);
    object.Add("id", id).Add("title", place.videoTitle).Add("kind", place.kind);
    object.Add("unavailable", place.unavailable);
    return object.Text() + "\n";
}

ListingTally::ListingTally(const std::vector<RunItem>& items) : m_items(items)
{
    // Only listed items are counted, so a plain link or a failed listing has no entry here.
    for (const RunItem& item : items)
        if (item.listing) ++m_bySource[item.source].left;
}

std::string ListingTally::Ended(std::size_t index, End end)
{
    const RunItem& item = m_items[index];
    // Plain links return before the lock, so they never wait on other jobs.
    if (!item.listing) return {};
    std::lock_guard lock(m_mutex);
    Counts& counts = m_bySource[item.source];
    // ends is indexed in End's order (Saved, Skipped, Unavailable, Failed), the same order the
    // summary prints.
    ++counts.ends[static_cast<int>(end)];
    // Only the call that brings left to zero returns the summary, so each listing's line comes
    // once, from whichever job ends its last video.
    if (--counts.left > 0) return {};
    return MessageText(item.listing->title) + ": " + std::to_string(counts.ends[0]) + " saved, " +
           std::to_string(counts.ends[1]) + " skipped, " + std::to_string(counts.ends[2]) + " unavailable, " +
           std::to_string(counts.ends[3]) + " failed\n";
}

std::string EachLinePrefixed(const std::string& text, const std::string& prefix)
{
    std::string prefixed;
    for (std::size_t at = 0; at < text.size();) {
        // A last line with no newline runs to the text's end: "a\nb" with "> " gives "> a\n> b",
        // and empty text gives an empty result.
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        prefixed += prefix + text.substr(at, end - at);
        at = end;
    }
    return prefixed;
}

VideoKind PictureKind(ListedKind kind)
{
    switch (kind) {
    case ListedKind::Short:
        return VideoKind::Short;
    case ListedKind::Live:
        return VideoKind::Live;
    case ListedKind::Video:
        break;
    }
    // ListedKind::Video, and any value the switch does not name, gives Video.
    return VideoKind::Video;
}

std::string KindName(ListedKind kind)
{
    switch (kind) {
    case ListedKind::Short: return "short";
    case ListedKind::Live: return "live";
    case ListedKind::Video: break;
    }
    return "video";
}

std::string PaddedIndex(std::size_t index, std::size_t count)
{
    std::string text = std::to_string(index);
    const std::size_t width = std::to_string(count).size();
    // Zeros pad the index to count's digits: index 7 of 120 gives "007", and an index already that
    // wide is left as it is.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace quillane
