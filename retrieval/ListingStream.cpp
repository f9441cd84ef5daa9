/*
 * Reads a listing page by page. Run fetches each page of the source with one page client and reads
 * it with ReadListingPage, then ReadPage follows that page's continuation tokens by POST and hands
 * each part's new videos to the observer through Take. ListingReading holds what every page
 * shares: the outcome, the heading of the first page read, the ids already handed out and whether
 * any page said unavailable videos are hidden. After the last page, Run adds the failures that
 * need the whole listing: a playlist shorter than its shown count, items in no known form, and
 * nothing listed.
 */
#include "ListingStream.h"

#include "VideoId.h"

#include "platform/Ascii.h"
#include "platform/Errors.h"
#include "platform/Text.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

namespace quillane {

namespace {

// The browser the service's web client runs in, as most of the program's
// users run it.
constexpr const char* kBrowserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
    "Safari/537.36";

// Cuts at the first colon, so "host:8443" gives "host"; with no colon find gives npos and substr
// keeps the whole string.
std::string HostWithoutPort(const std::string& hostAndPort) { return hostAndPort.substr(0, hostAndPort.find(':')); }

// "streams" is named "Live"; otherwise only a lowercase ASCII first letter is raised, so "shorts"
// gives "Shorts" and an empty tab stays empty.
std::string TabTitle(const std::string& tab)
{
    if (tab == "streams") return "Live";
    std::string title = tab;
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

// Swapping with an empty buffer frees the bytes at once, so an answer of up to kMaxListingBytes is
// not held twice while it is read.
std::string AsText(Bytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    Bytes().swap(bytes);
    return text;
}

// std::min only lowers a larger limit and never raises a smaller one; the message gives the limit
// in MiB (32 << 20, shifted back by 20, is 32).
void Limit(HttpSettings& settings)
{
    settings.maxBodyBytes = std::min(settings.maxBodyBytes, kMaxListingBytes);
    settings.tooLargeText = u"the answer is larger than " + IntToStr(kMaxListingBytes >> 20) + u" MiB";
}

// A token is remembered by its hash alone: tokens may be long, and one seen
// again only ends the list.
std::size_t TokenKey(const std::string& token) { return std::hash<std::string>()(token) ^ token.size(); }

// One reading of one source. Run moves its outcome out and resets nothing, so it is called once,
// as ReadListing does.
class ListingReading {
public:
    ListingReading(const ListingSource& source, NetworkServices& services, ListingObserver& observer)
        : m_source(source), m_services(services), m_observer(observer)
    {
    }

    ListingOutcome Run()
    {
        m_pageClient = NewListingPageClient(m_services, m_source.pageHost);
        for (std::size_t page = 0; page < m_source.pages.size() && !m_outcome.stopped; ++page) ReadPage(page);

        // Only for a playlist with a shown count, no failure yet, not stopped, and no alert of
        // hidden videos. It compares entries (repeats and id-less entries counted), so shown 200
        // with 100 entries read fails.
        if (m_heading && !m_heading->channel && m_heading->shownCount && m_outcome.failures.empty() &&
            !m_outcome.stopped && m_outcome.entries < *m_heading->shownCount && !m_unavailableHidden)
            Failed("the playlist shows " + std::to_string(*m_heading->shownCount) + " videos, but its list ended after " +
                   std::to_string(m_outcome.entries));
        // Taken before the unknown-items failure is added, so that failure alone still lets "lists
        // no videos" follow it.
        const bool whole = m_outcome.failures.empty();
        if (m_outcome.notUnderstood > 0)
            Failed(std::to_string(m_outcome.notUnderstood) + (m_outcome.notUnderstood == 1 ? " item of " : " items of ") +
                   m_source.name + (m_outcome.notUnderstood == 1 ? " is" : " are") +
                   " in a form this version does not read");
        // m_listed counts distinct videos handed out, so a listing whose entries all repeat or
        // lack an id counts as listing nothing.
        if (m_listed == 0 && whole && !m_outcome.stopped)
            Failed(m_source.name + " lists no videos");
        return std::move(m_outcome);
    }

private:
    void Failed(std::string why) { m_outcome.failures.push_back(std::move(why)); }

    // How a message names one page of the listing: its tab when it has several.
    std::string PageName(const ListingSource::Page& page) const
    {
        if (page.tab.empty() || m_source.pages.size() == 1) return m_source.name;
        return "the " + TabTitle(page.tab) + " tab of " + m_source.name;
    }

    // A missing tab adds no entries; the other pages are still read.
    void Missing(const ListingSource::Page& page)
    {
        const std::string words = m_source.name + " has no " + TabTitle(page.tab) + " tab";
        if (m_source.tabNamed)
            Failed(words);
        else
            m_observer.Notice(words);
    }

    void ReadPage(std::size_t index)
    {
        const ListingSource::Page& page = m_source.pages[index];
        ListingPage read;
        try {
            Bytes body;
            m_services.Fetch(*m_pageClient, Utf8ToString(page.link), body);
            read = ReadListingPage(AsText(body));
        } catch (const EHTTPError& e) {
            // A 404 for a tab's page means the channel has no such tab, not a failed read.
            if (!page.tab.empty() && e.Status() == 404) return Missing(page);
            return Failed(m_source.pages.size() > 1 ? "the " + TabTitle(page.tab) + " tab: " + ListingFailureReason(e)
                                                    : ListingFailureReason(e));
        } catch (const std::exception& e) {
            return Failed(m_source.pages.size() > 1 ? "the " + TabTitle(page.tab) + " tab: " + ListingFailureReason(e)
                                                    : ListingFailureReason(e));
        }
        // A channel without the tab shows another (its Home) in its place.
        if (!page.tab.empty() && !read.selectedTab.empty() && AsciiLowered(read.selectedTab) != page.tab)
            return Missing(page);
        // One page's alert is enough to excuse the whole listing's shortfall.
        if (read.unavailableHidden) m_unavailableHidden = true;
        // The heading comes from the first page that reads; a page that failed sets none. It
        // counts as a channel when a channel id is given or no playlist id is, and a channel's
        // shown count is dropped.
        if (!m_heading) {
            m_heading = ListingHeading{read.title, read.playlistId.empty() ? read.channelId : read.playlistId,
                                       !read.channelId.empty() || read.playlistId.empty(), read.shownCount};
            if (m_heading->channel) m_heading->shownCount.reset();
            m_observer.Heading(*m_heading);
        }

        const std::string name = PageName(page);
        // Both are per page. The browse client is made only at the first continuation, because its
        // headers carry this page's client and visitor.
        std::unique_ptr<HttpClient> browse;
        std::unordered_set<std::size_t> requested;
        ListingPart part = std::move(read.first);
        // number is the part just taken. The limits are checked after taking it, so the part that
        // passes maxVideos is kept: with maxParts 10000, part 10000 is handed out and its token
        // fails the page.
        for (std::size_t number = 1;; ++number) {
            if (!Take(part)) return;
            if (part.continuation.empty()) return;
            // insert returns false for a key already present; two different tokens with the same
            // key would also end the list here.
            if (!requested.insert(TokenKey(part.continuation)).second) {
                m_observer.Notice("part " + std::to_string(number) + " of " + name +
                                  " names a continuation already read: its list ends there");
                return;
            }
            if (number >= m_source.maxParts)
                return Failed(name + ": read to its limit of " + std::to_string(m_source.maxParts) + " parts; " +
                              std::to_string(m_outcome.entries) + " videos listed, the rest not read");
            if (m_outcome.entries >= m_source.maxVideos)
                return Failed(name + ": read to its limit of " + std::to_string(m_source.maxVideos) + " videos in " +
                              std::to_string(number) + " parts, the rest not read");
            if (!browse)
                browse = m_services.NewHttpClientWith([&](HttpSettings& settings) {
                    Limit(settings);
                    settings.headers = ListingRequestHeaders(true, read.client, read.visitorData);
                });
            // Told the number of the part about to be requested, from 2 on.
            m_observer.Reading(number + 1, m_outcome.entries);
            try {
                Bytes answer;
                m_services.Post(*browse, Utf8ToString(ContinuationAddress(m_source.pageHost)), "application/json",
                                ContinuationBody(read.client, part.continuation, read.visitorData), answer);
                part = ReadContinuationAnswer(AsText(answer));
            } catch (const std::exception& e) {
                // Ends this page only; Run goes on to the next page, since stopped stays false.
                return Failed("part " + std::to_string(number + 1) + " of " + name + ": " + ListingFailureReason(e));
            }
        }
    }

    // Hands the part's new videos on; false when the observer wants no more.
    bool Take(const ListingPart& part)
    {
        // Insert is true only for an id not yet handed out. place is the entries before this part
        // plus the 1-based entry, so entry 3 after 100 entries is place 103; repeats are skipped
        // but still counted.
        std::vector<ListedEntry> fresh;
        for (const ListedVideo& video : part.videos)
            if (m_seen.Insert(video.id)) fresh.push_back({video, m_outcome.entries + video.entry});
        m_outcome.entries += part.entries;
        m_outcome.notUnderstood += part.notUnderstood;
        m_listed += fresh.size();
        // The observer is called even when no video is new.
        if (!m_observer.Listed(std::move(fresh))) {
            m_outcome.stopped = true;
            return false;
        }
        return true;
    }

    const ListingSource& m_source;
    NetworkServices& m_services;
    ListingObserver& m_observer;
    std::unique_ptr<HttpClient> m_pageClient;
    ListingOutcome m_outcome;
    std::optional<ListingHeading> m_heading;
    VideoIdSet m_seen;
    std::size_t m_listed = 0;
    bool m_unavailableHidden = false;
};

}  // namespace

ListingOutcome ReadListing(const ListingSource& source, NetworkServices& services, ListingObserver& observer)
{
    return ListingReading(source, services, observer).Run();
}

std::unique_ptr<HttpClient> NewListingPageClient(NetworkServices& services, const std::string& pageHost)
{
    // Lowered and cut of its port so that it matches a redirect target's host lowered the same
    // way.
    const std::string pageHostName = AsciiLowered(HostWithoutPort(pageHost));
    return services.NewHttpClientWith([&](HttpSettings& settings) {
        Limit(settings);
        settings.headers = ListingRequestHeaders(false);
        settings.redirects.maxRedirects = kMaxListingRedirects;
        settings.redirects.httpsOnly = true;
        // A redirect is followed only over HTTPS, and only to a service host or the page's own
        // host.
        settings.redirects.allow = [pageHostName](const RedirectTarget& target) {
            const std::string host = AsciiLowered(target.host);
            return IsServiceHost(host) || host == pageHostName;
        };
    });
}

std::string ListingFailureReason(const std::exception& e)
{
    // The service's words are used only for an HTTP status of 400 or more whose body is a service
    // error object; anything else gives the innermost message.
    if (const auto* http = dynamic_cast<const EHTTPError*>(&e); http && http->Status() >= 400)
        if (const std::string words = ServiceErrorMessage(http->Body()); !words.empty())
            return "HTTP " + std::to_string(http->Status()) + ": " + words;
    return StringToUtf8(InnermostMessage(e));
}

std::vector<std::pair<std::string, std::string>> ListingRequestHeaders(bool json, const ListingClient& client,
                                                                       const std::string& visitorData)
{
    std::vector<std::pair<std::string, std::string>> headers = {
        {"User-Agent", kBrowserAgent},
        {"Accept", json ? "*/*" : "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"Accept-Language", "en-US,en;q=0.9"},
    };
    // A page request carries only these three header lines.
    if (!json) return headers;
    headers.emplace_back("Origin", std::string(kWebOrigin));
    // The client sends its name as the number the service knows it by.
    static constexpr std::pair<std::string_view, std::string_view> kClientNumbers[] = {
        {"WEB", "1"}, {"MWEB", "2"}, {"WEB_EMBEDDED_PLAYER", "56"}, {"WEB_CREATOR", "62"}, {"WEB_REMIX", "67"}};
    // A client name not in the table sends no client number and no version.
    for (const auto& [name, number] : kClientNumbers)
        if (client.name == name) {
            headers.emplace_back("X-YouTube-Client-Name", std::string(number));
            headers.emplace_back("X-YouTube-Client-Version", client.version);
        }
    if (!visitorData.empty()) headers.emplace_back("X-Goog-Visitor-Id", visitorData);
    return headers;
}

}  // namespace quillane
