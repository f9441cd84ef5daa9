/*
 * Tests ReadListing, which reads a playlist or a channel's tabs: a GET for each page, then a POST
 * for each continuation token the page or a later answer names, handing each part's entries to an
 * observer. ScriptedService plays the platform as two tables, pages by link and answers by the
 * token in a POST body, and records every request, body and client's settings. Recorder keeps what
 * the observer is told and can refuse further parts. Each test fills the tables with text built by
 * the helpers, runs ReadListing, and checks entries, failures, notices and requests.
 */
#include "retrieval/ListingStream.h"
#include "retrieval/VideoId.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillane {
namespace {

// ---- a listing's answers, small ----

std::string Id(int n)
{
    // Pads the number on the left with 'v' to an eleven-character id, e.g. Id(3) gives
    // "vvvvvvvvvv3" and Id(10) gives "vvvvvvvvv10", so distinct numbers give distinct ids.
    std::string text = std::to_string(n);
    return std::string(11 - text.size(), 'v') + text;
}

std::string Lockup(const std::string& id)
{
    // One video item in the lockupViewModel form, whose contentId is the id and whose title is
    // "Title " plus the id.
    return R"({"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg"}]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":"Title )" +
           id + R"("}}},"contentId":")" + id + R"(","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}})";
}

// Lockups joined by commas, then, when the token is non-empty, a continuationItemViewModel naming
// it; an empty token makes this the last part.
std::string Items(const std::vector<std::string>& ids, const std::string& token)
{
    std::string items;
    // The comma goes only between items, so an empty id list with no token yields an empty string,
    // a list of nothing.
    for (const std::string& id : ids) items += (items.empty() ? "" : ",") + Lockup(id);
    if (!token.empty())
        items += std::string(items.empty() ? "" : ",") +
                 R"({"continuationItemViewModel":{"continuationCommand":{"innertubeCommand":{"continuationCommand":{"token":")" +
                 token + R"("}}}}})";
    return items;
}

// A playlist's page in today's form; `around` adds members beside its contents.
std::string PlaylistPage(const std::vector<std::string>& ids, const std::string& token, const std::string& around = "")
{
    return R"(<script>ytcfg.set({"INNERTUBE_CONTEXT":{"client":{"clientName":"WEB","clientVersion":"2.20260601.00.00"}},"VISITOR_DATA":"CgtWaXNpdG9y"});</script>)"
           R"(<script>var ytInitialData = {"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[)" +
           Items(ids, token) +
           R"(]}}]}}}}]}},"metadata":{"playlistMetadataRenderer":{"title":"Mix"}},"microformat":{"microformatDataRenderer":{"urlCanonical":"http://www.youtube.com/playlist?list=PLmix"}})" +
           around + "};</script>";
}

// A channel tab page: `tab` goes into the endpoint url, which the tabs test uses to show a tab
// other than the one asked for, as a channel shows its Home instead.
std::string ChannelPage(const std::string& tab, const std::vector<std::string>& ids)
{
    std::string grid;
    // Channel grid items are the same lockups, each wrapped in a richItemRenderer.
    for (const std::string& id : ids) grid += std::string(grid.empty() ? "" : ",") + R"({"richItemRenderer":{"content":)" + Lockup(id) + "}}";
    return R"(<script>var ytInitialData = {"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"endpoint":{"commandMetadata":{"webCommandMetadata":{"url":"/@cc/)" +
           tab + R"("}}},"selected":true,"content":{"richGridRenderer":{"contents":[)" + grid +
           R"(]}}}}]}},"metadata":{"channelMetadataRenderer":{"title":"CC","externalId":"UCTwECeGqMZee77BjdoYtI2Q"}}};</script>)";
}

// A continuation answer in the appendContinuationItemsAction form, with the same items and
// optional token as a page.
std::string Answer(const std::vector<std::string>& ids, const std::string& token)
{
    return R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" + Items(ids, token) +
           "]}}]}";
}

// The service as a table: pages by link, answers by the token a POST names;
// anything else a 404. Each request is recorded, each client's settings kept.
class ScriptedService : public Services {
public:
    // Keyed by the exact link given to Fetch; a function, so an entry can throw or give a new text
    // on each call.
    std::map<std::string, std::function<std::string()>> pages;
    // Keyed by the continuation token found in the POST body.
    std::map<std::string, std::function<std::string()>> answers;
    // Each request in order, as "GET <link>" or "POST <token>".
    std::vector<std::string> requests;
    // Settings of each client made through NewHttpClientWith, in order of making: for a playlist,
    // the page's client then the browse client.
    std::vector<HttpSettings> clients;
    // Each POST body as sent, so the JSON the reader builds can be compared whole.
    std::vector<std::string> bodies;

    std::unique_ptr<HttpClient> NewHttpClient() override { return std::make_unique<HttpClient>(); }
    // Applies the caller's adjustment to default settings and records the result before building
    // the client from it.
    std::unique_ptr<HttpClient> NewHttpClientWith(const std::function<void(HttpSettings&)>& adjust) override
    {
        HttpSettings settings;
        if (adjust) adjust(settings);
        clients.push_back(settings);
        return std::make_unique<HttpClient>(settings);
    }
    void Fetch(HttpClient&, const String& url, Bytes& body) override
    {
        const std::string link = StringToUtf8(url);
        requests.push_back("GET " + link);
        Serve(pages, link, body);
    }
    void Post(HttpClient&, const String&, std::string_view, std::string_view body, Bytes& response) override
    {
        bodies.emplace_back(body);
        const std::string key = "\"continuation\":\"";
        // The token is the text from just after "continuation":" up to the next quote.
        const std::size_t at = body.find(key) + key.size();
        const std::string token(body.substr(at, body.find('"', at) - at));
        requests.push_back("POST " + token);
        Serve(answers, token, response);
    }
    String UserName() override { return u"ann"; }
    bool FileExists(const String&) override { return false; }
    void SaveToFile(const Bytes&, const String&) override {}
    JpegPicture LoadPictureFromFile(const String&) override { throw Exception(u"no pictures here"); }
    void RemoveFile(const String&) override {}
    void ShellOpen(const String&) override {}
    String ThumbnailHost() const override { return u"i.ytimg.com"; }

private:
    // Looks the key up and throws a 404 when it is absent, which the channel test takes as a tab
    // the channel does not have.
    static void Serve(const std::map<std::string, std::function<std::string()>>& table, const std::string& key,
                      Bytes& body)
    {
        const auto found = table.find(key);
        if (found == table.end()) throw EHTTPError(u"HTTP/1.1 404 Not Found", 404);
        // The function runs at request time, so a throwing entry fails only the request that
        // reaches it.
        const std::string text = found->second();
        body.assign(text.begin(), text.end());
    }
};

std::function<std::string()> Text(std::string text)
{
    // The lambda holds its own copy of the text and gives it at every call.
    return [text] { return text; };
}

// What a reading told, and how it answers: all, or no more after `stopAfter` entries.
class Recorder : public ListingObserver {
public:
    std::vector<ListingHeading> headings;
    std::vector<ListedEntry> entries;
    std::vector<std::string> notices;
    std::vector<std::size_t> parts;
    // SIZE_MAX never stops a reading.
    std::size_t stopAfter = SIZE_MAX;

    void Heading(const ListingHeading& heading) override { headings.push_back(heading); }
    bool Listed(std::vector<ListedEntry> listed) override
    {
        entries.insert(entries.end(), listed.begin(), listed.end());
        // Answers false once the total so far reaches stopAfter: with stopAfter 2, a first part of
        // 2 entries gives 2 < 2, false, and no further part is read.
        return entries.size() < stopAfter;
    }
    // Keeps only the part number; the first test expects {2, 3} for a page and two answers, so the
    // first page is not told here.
    void Reading(std::size_t part, std::size_t) override { parts.push_back(part); }
    void Notice(const std::string& utf8) override { notices.push_back(utf8); }

    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const ListedEntry& entry : entries) ids.push_back(entry.video.id);
        return ids;
    }
};

const std::string kPlaylist = "https://www.youtube.com/playlist?list=PLmix";

// A playlist is one page with an empty tab name.
ListingSource Playlist()
{
    ListingSource source;
    source.pages = {{kPlaylist, ""}};
    source.name = "PLmix";
    return source;
}

// One page per tab under the channel's @ link, the tab's name kept beside it; tabNamed marks a
// listing whose link itself names a tab.
ListingSource Channel(bool tabNamed, std::vector<std::string> tabs = {"videos", "shorts", "streams"})
{
    ListingSource source;
    for (const std::string& tab : tabs) source.pages.push_back({"https://www.youtube.com/@cc/" + tab, tab});
    source.name = "@cc";
    source.tabNamed = tabNamed;
    return source;
}

TEST(ReadListing, HandsOutEachPartInOrderAcrossBothForms)
{
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1), Id(2)}, "T2"));
    // An answer may come in the older form.
    service.answers["T2"] = Text(
        R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[{"playlistVideoRenderer":{"videoId":")" +
        Id(3) + R"(","thumbnail":{"thumbnails":[{"url":"u"}]},"title":{"runs":[{"text":"three"}]}}},{"continuationItemRenderer":{"continuationEndpoint":{"continuationCommand":{"token":"T3"}}}}]}}]})");
    service.answers["T3"] = Text(Answer({Id(4)}, ""));
    Recorder seen;
    const ListingOutcome outcome = ReadListing(Playlist(), service, seen);
    EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
    EXPECT_EQ(seen.Ids(), (std::vector<std::string>{Id(1), Id(2), Id(3), Id(4)}));
    ASSERT_EQ(seen.headings.size(), 1u);
    EXPECT_EQ(seen.headings[0].title, "Mix");
    EXPECT_EQ(seen.headings[0].id, "PLmix");
    EXPECT_FALSE(seen.headings[0].channel);
    // Parts 2 and 3 are the two continuation answers.
    EXPECT_EQ(seen.parts, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(service.requests, (std::vector<std::string>{"GET " + kPlaylist, "POST T2", "POST T3"}));
    // The body carries the client from the page's ytcfg plus "hl":"en" and the page's visitor
    // data, then the token.
    EXPECT_EQ(service.bodies[0],
              R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.20260601.00.00","hl":"en","visitorData":"CgtWaXNpdG9y"}},"continuation":"T2"})");
}

// A repeat keeps its own place and is handed out once: the places after it
// are the service's numbers.
TEST(ReadListing, GivesEachEntryItsPlaceAndEachVideoOnce)
{
    ScriptedService service;
    // Places: Id(1) 1, Id(2) 2, Id(1) again 3 and not handed out, Id(3) 4; the answer's Id(2) is 5
    // and skipped, Id(4) 6.
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1), Id(2), Id(1), Id(3)}, "T2"));
    service.answers["T2"] = Text(Answer({Id(2), Id(4)}, ""));
    Recorder seen;
    ReadListing(Playlist(), service, seen);
    EXPECT_EQ(seen.Ids(), (std::vector<std::string>{Id(1), Id(2), Id(3), Id(4)}));
    std::vector<std::size_t> places;
    for (const ListedEntry& entry : seen.entries) places.push_back(entry.place);
    EXPECT_EQ(places, (std::vector<std::size_t>{1, 2, 4, 6}));
}

// A part that cannot be read, however it fails: the videos before it are
// handed out, the failure names the part and says why.
struct PartFault {
    const char* name;
    std::function<std::string()> answer;
    std::string failure;
};

void PrintTo(const PartFault& c, std::ostream* os) { *os << c.name; }

class FailedPartTable : public ::testing::TestWithParam<PartFault> {};

// The page and T2 read well, giving three videos; T3, the third part, fails in the way each row
// gives.
TEST_P(FailedPartTable, KeepsWhatWasReadAndNamesThePart)
{
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1), Id(2)}, "T2"));
    service.answers["T2"] = Text(Answer({Id(3)}, "T3"));
    service.answers["T3"] = GetParam().answer;
    Recorder seen;
    const ListingOutcome outcome = ReadListing(Playlist(), service, seen);
    EXPECT_EQ(seen.Ids(), (std::vector<std::string>{Id(1), Id(2), Id(3)}));
    EXPECT_EQ(outcome.failures, std::vector<std::string>{GetParam().failure});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedPartTable,
    ::testing::Values(
        PartFault{"BadRequestInTheServicesWords",
                  [] () -> std::string {
                      // With the service's error JSON as its body, the failure quotes the status
                      // code and that JSON's message instead of the status line.
                      throw EHTTPError(u"HTTP/1.1 400 Bad Request", 400, false, {},
                                       R"({"error":{"code":400,"message":"Request contains an invalid argument.","status":"INVALID_ARGUMENT"}})");
                  },
                  "part 3 of PLmix: HTTP 400: Request contains an invalid argument."},
        PartFault{"ServerErrorWithoutWords",
                  [] () -> std::string { throw EHTTPError(u"HTTP/1.1 503 Service Unavailable", 503); },
                  "part 3 of PLmix: HTTP/1.1 503 Service Unavailable"},
        PartFault{"Stalled",
                  [] () -> std::string { throw EHTTPError(u"Connection stalled: nothing received in time"); },
                  "part 3 of PLmix: Connection stalled: nothing received in time"},
        PartFault{"HtmlPage", Text("<html><body>Sorry</body></html>"), "part 3 of PLmix: the answer is no JSON"},
        PartFault{"CutShort", Text(Answer({Id(4)}, "T4").substr(0, 60)), "part 3 of PLmix: the answer is no JSON"},
        PartFault{"EmptyObject", Text("{}"), "part 3 of PLmix: the answer holds no list of items"},
        PartFault{"ErrorObject", Text(R"({"error":{"code":403,"message":"The caller does not have permission"}})"),
                  "part 3 of PLmix: the answer is an error: The caller does not have permission"},
        PartFault{"EmptyList", Text(Answer({}, "")), "part 3 of PLmix: the answer lists nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadListing, TellsWhatItCouldNotReadAndAListingOfNothing)
{
    ScriptedService service;
    const std::string unknown = R"({"videoCardViewModel":{"videoId":"ccccccccccc"}})";
    // Two items of an unread form are put before "]}}]}}", the close of the item section's
    // contents, so the page holds them and nothing else.
    service.pages[kPlaylist] = Text(PlaylistPage({}, "").replace(
        PlaylistPage({}, "").find("]}}]}}"), 0, unknown + "," + unknown));
    Recorder seen;
    ListingOutcome outcome = ReadListing(Playlist(), service, seen);
    EXPECT_EQ(outcome.failures,
              (std::vector<std::string>{"2 items of PLmix are in a form this version does not read", "PLmix lists no videos"}));

    // An empty page alone gives only the no-videos failure, with no count of unread items.
    service.pages[kPlaylist] = Text(PlaylistPage({}, ""));
    outcome = ReadListing(Playlist(), service, seen);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"PLmix lists no videos"});
}

TEST(ReadListing, FailsAPlaylistThatListsFewerThanItShowsUnlessItHidesTheUnavailable)
{
    const std::string shows =
        R"(,"sidebar":{"playlistSidebarRenderer":{"items":[{"playlistSidebarPrimaryInfoRenderer":{"stats":[{"runs":[{"text":"5"},{"text":" videos"}]}]}}]}})";
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1), Id(2), Id(3)}, "", shows));
    Recorder seen;
    EXPECT_EQ(ReadListing(Playlist(), service, seen).failures,
              std::vector<std::string>{"the playlist shows 5 videos, but its list ended after 3"});
    ASSERT_EQ(seen.headings.size(), 1u);
    EXPECT_EQ(seen.headings[0].shownCount, 5u);
    EXPECT_EQ(seen.entries.size(), 3u);

    service.pages[kPlaylist] = Text(PlaylistPage(
        {Id(1), Id(2), Id(3)}, "",
        shows + R"(,"alerts":[{"alertWithButtonRenderer":{"type":"INFO","text":{"simpleText":"Unavailable videos are hidden"}}}])"));
    EXPECT_TRUE(ReadListing(Playlist(), service, seen).failures.empty());
}

TEST(ReadListing, EndsAtAContinuationAlreadyReadAndSaysSo)
{
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1)}, "T2"));
    service.answers["T2"] = Text(Answer({Id(2)}, "T3"));
    // T3's answer names T2 again; the reader ends there with a notice, not a failure, after three
    // requests.
    service.answers["T3"] = Text(Answer({Id(3)}, "T2"));
    Recorder seen;
    const ListingOutcome outcome = ReadListing(Playlist(), service, seen);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(seen.entries.size(), 3u);
    EXPECT_EQ(seen.notices, std::vector<std::string>{"part 3 of PLmix names a continuation already read: its list ends there"});
    EXPECT_EQ(service.requests.size(), 3u);
}

// Parts that never end: each new, each with a new video. The limit keeps
// what was read and says so.
TEST(ReadListing, KeepsWhatWasReadAtItsLimitOfParts)
{
    ScriptedService service;
    // The page is part 1 with Id(0); T1 onward each give one new id and the next token.
    service.pages[kPlaylist] = Text(PlaylistPage({Id(0)}, "T1"));
    int next = 1;
    // Answers T1 to T(kMaxListingParts + 4) all exist, so only the reader's limit ends the
    // reading.
    for (std::size_t n = 1; n < kMaxListingParts + 5; ++n)
        service.answers["T" + std::to_string(n)] = [&next] {
            const int n = next++;
            return Answer({Id(n)}, "T" + std::to_string(n + 1));
        };
    Recorder seen;
    const ListingOutcome outcome = ReadListing(Playlist(), service, seen);
    // One video per part, so the limit of parts is also the number of entries: the page plus 9999
    // answers.
    EXPECT_EQ(seen.entries.size(), kMaxListingParts);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"PLmix: read to its limit of 10000 parts; 10000 videos listed, the rest not read"});
}

// Parts of many new videos each: the limit of videos keeps what was read.
TEST(ReadListing, KeepsWhatWasReadAtItsLimitOfVideos)
{
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1), Id(2), Id(3)}, "T1"));
    // Five answers of three new ids each, each naming the next token.
    for (int n = 1; n <= 5; ++n)
        service.answers["T" + std::to_string(n)] =
            Text(Answer({Id(10 * n), Id(10 * n + 1), Id(10 * n + 2)}, "T" + std::to_string(n + 1)));
    ListingSource source = Playlist();
    source.maxVideos = 7;
    Recorder seen;
    const ListingOutcome outcome = ReadListing(source, service, seen);
    // The page gives 3, T1 makes 6, T2 makes 9 and passes 7; a part is handed out whole, so 9
    // entries, and T3 is never asked for.
    EXPECT_EQ(seen.entries.size(), 9u);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"PLmix: read to its limit of 7 videos in 3 parts, the rest not read"});
    EXPECT_EQ(service.requests.size(), 3u);
}

TEST(VideoIdSet, HoldsEachIdOnceWhateverItsLastCharacter)
{
    VideoIdSet ids;
    // Two ids that differ only in bits a packed id would drop, and ids the
    // service makes that differ in their last character's four bits.
    for (const char* id : {"dQw4w9WgXcQ", "dQw4w9WgXcR", "dQw4w9WgXcS", "dQw4w9WgXcA", "aaaaaaaaaa-", "aaaaaaaaaa_"})
        EXPECT_TRUE(ids.Insert(id)) << id;
    // Repeats answer false, and the size stays at the six distinct ids.
    for (const char* id : {"dQw4w9WgXcQ", "dQw4w9WgXcR", "aaaaaaaaaa_"}) EXPECT_FALSE(ids.Insert(id)) << id;
    EXPECT_EQ(ids.Size(), 6u);
}

TEST(ReadListing, ReadsNoFurtherOnceTheObserverHasWhatItWants)
{
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1), Id(2)}, "T2"));
    service.answers["T2"] = Text(Answer({Id(3)}, ""));
    Recorder seen;
    // The page alone gives two entries, enough to stop.
    seen.stopAfter = 2;
    const ListingOutcome outcome = ReadListing(Playlist(), service, seen);
    // A stop the observer asks for is reported as stopped, with no failure and no POST.
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(service.requests, std::vector<std::string>{"GET " + kPlaylist});
}

// A channel's tabs: one it does not have (a 404, or its Home shown instead)
// is told, and the others are read; named by the link, it fails.
TEST(ReadListing, TellsATabTheChannelDoesNotHaveAndReadsTheOthers)
{
    ScriptedService service;
    service.pages["https://www.youtube.com/@cc/videos"] = Text(ChannelPage("videos", {Id(1), Id(2)}));
    // The streams link answers with a page whose endpoint names the featured tab, so that tab is
    // told as absent; shorts has no entry and gets the 404.
    service.pages["https://www.youtube.com/@cc/streams"] = Text(ChannelPage("featured", {Id(9)}));
    Recorder seen;
    ListingOutcome outcome = ReadListing(Channel(false), service, seen);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(seen.Ids(), (std::vector<std::string>{Id(1), Id(2)}));
    EXPECT_EQ(seen.notices, (std::vector<std::string>{"@cc has no Shorts tab", "@cc has no Live tab"}));
    ASSERT_EQ(seen.headings.size(), 1u);
    EXPECT_TRUE(seen.headings[0].channel);
    // The heading's id is the channel's externalId, not its @ name.
    EXPECT_EQ(seen.headings[0].id, "UCTwECeGqMZee77BjdoYtI2Q");

    Recorder named;
    // A listing whose link names the missing tab fails with the same words the notice used.
    outcome = ReadListing(Channel(true, {"shorts"}), service, named);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"@cc has no Shorts tab"});

    // A tab that fails otherwise fails the listing, and the others are read.
    service.pages["https://www.youtube.com/@cc/shorts"] = [] () -> std::string {
        // A 500 is not taken as a missing tab: it fails the listing, and the videos and streams
        // tabs are still read.
        throw EHTTPError(u"HTTP/1.1 500 Internal Server Error", 500);
    };
    Recorder broken;
    outcome = ReadListing(Channel(false), service, broken);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"the Shorts tab: HTTP/1.1 500 Internal Server Error"});
    EXPECT_EQ(broken.Ids(), (std::vector<std::string>{Id(1), Id(2)}));
}

// The requests look like the service's own web client's; the page's
// redirects go over HTTPS to the service alone; an answer is held to its limit.
TEST(ReadListing, AsksAsTheServicesWebClientDoes)
{
    ScriptedService service;
    service.pages[kPlaylist] = Text(PlaylistPage({Id(1)}, "T2"));
    service.answers["T2"] = Text(Answer({Id(2)}, ""));
    Recorder seen;
    ReadListing(Playlist(), service, seen);
    // Clients are made in reading order: the page's first, then the continuation's.
    ASSERT_EQ(service.clients.size(), 2u);
    const HttpSettings& page = service.clients[0];
    const HttpSettings& browse = service.clients[1];
    for (const HttpSettings* settings : {&page, &browse}) {
        EXPECT_EQ(settings->maxBodyBytes, kMaxListingBytes);
        ASSERT_FALSE(settings->headers.empty());
        EXPECT_EQ(settings->headers[0].first, "User-Agent");
        // The first header is a desktop browser's user agent for both clients.
        EXPECT_NE(settings->headers[0].second.find("Mozilla/5.0 (Windows NT 10.0; Win64; x64)"), std::string::npos);
    }
    // Only the page's client follows redirects, up to a limit, over HTTPS, and only to the
    // service's hosts.
    EXPECT_EQ(page.redirects.maxRedirects, kMaxListingRedirects);
    EXPECT_TRUE(page.redirects.httpsOnly);
    EXPECT_TRUE(page.redirects.allow({u"https://m.youtube.com/x", "https", "m.youtube.com"}));
    EXPECT_FALSE(page.redirects.allow({u"https://elsewhere.example/x", "https", "elsewhere.example"}));
    // The browse client follows no redirect.
    EXPECT_EQ(browse.redirects.maxRedirects, 0);

    // Gives the value of the first browse header of that name, or "(none)" when it is absent.
    const auto header = [&](const std::string& name) {
        for (const auto& [n, value] : browse.headers)
            if (n == name) return value;
        return std::string("(none)");
    };
    EXPECT_EQ(header("Origin"), "https://www.youtube.com");
    EXPECT_EQ(header("X-YouTube-Client-Name"), "1");
    // The client version and visitor id come from the page's ytcfg.
    EXPECT_EQ(header("X-YouTube-Client-Version"), "2.20260601.00.00");
    EXPECT_EQ(header("X-Goog-Visitor-Id"), "CgtWaXNpdG9y");
    EXPECT_EQ(header("Accept-Language"), "en-US,en;q=0.9");
}

}  // namespace
}  // namespace quillane
