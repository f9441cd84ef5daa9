// Links that name a playlist or a channel as the console runs them: which
// videos of them run (--playlist-items), and whole runs over the stand-in's
// listings.

#include "cli/run/Batch.h"
#include "cli/run/DownloadArchive.h"
#include "cli/run/LinkPlan.h"
#include "retrieval/ListingLink.h"
#include "cli/run/ListingRun.h"
#include "cli/options/PlaylistItems.h"

#include "platform/Paths.h"

#include "support/CapturedRun.h"
#include "support/FakeServices.h"
#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillane {
namespace {

using test::FixtureVideo;
using test::HttpsStandIn;
using test::StandInResponse;

// ---- the links' plans ----

const std::string kTesuto = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // テスト
const std::string kTesutoEscaped = "%E3%83%86%E3%82%B9%E3%83%88";
// The tail of the refusal for a channel tab that lists no videos. The test of such a tab puts this
// after the tab's name.
const std::string kNoVideos = "lists no videos: give the channel's link, or its videos, shorts or streams tab";

// What a link of a listing's path fetches: never its own page, unless the
// link is to be fetched as given.
TEST(ListingRefusals, AreNoPageToFetch)
{
    // Default settings: exactLink is off, so a listing's link is planned as a listing and not as a
    // page to fetch.
    RunSettings settings;
    const std::string link = "https://www.youtube.com/@cc/playlists";
    const LinkPlan plan = PlanLink(link, settings, u"i.ytimg.com");
    // A playlists tab is refused while the link is planned. The failure is ListingRefusal's text
    // for this same link, and no page is planned, so the run makes no request for it.
    EXPECT_EQ(plan.failure, ListingRefusal(link));
    EXPECT_EQ(plan.page, std::nullopt);

    // With exactLink the same link plans no failure, and its page is the link itself, unchanged.
    settings.network.exactLink = true;
    const LinkPlan exact = PlanLink(link, settings, u"i.ytimg.com");
    EXPECT_EQ(exact.failure, std::nullopt);
    EXPECT_EQ(exact.page, link);
}

// ---- --playlist-items ----

struct ItemsRow {
    // One row of the table. spec is the --playlist-items text, count is the listing length passed
    // to Contains, and chosen lists the expected 1-based places in ascending order. Rows with bad
    // set expect Read to fail, so their count is 0 and chosen is empty.
    const char* name;
    const char* spec;
    std::size_t count;
    std::vector<std::size_t> chosen;  // of 1..count; empty with bad
    bool bad = false;
};

// gtest calls this to print a row in failure messages; printing only the name keeps those messages
// short.
void PrintTo(const ItemsRow& row, std::ostream* os) { *os << row.name; }

class PlaylistItemsTable : public ::testing::TestWithParam<ItemsRow> {};

TEST_P(PlaylistItemsTable, ChooseTheirVideosOrAreRefused)
{
    const ItemsRow& row = GetParam();
    PlaylistItems items;
    // Read fills items and returns nullopt on success. On a failure it returns the message.
    const std::optional<std::string> error = PlaylistItems::Read(row.spec, items);
    ASSERT_EQ(error.has_value(), row.bad) << error.value_or("");
    if (row.bad) {
        // A refusal must quote the spec as given, so the user sees which text was turned down.
        EXPECT_NE(error->find(row.spec), std::string::npos) << *error;
        return;
    }
    // Contains takes the listing's length along with the place, so items counted from the end and
    // open ends resolve against it. Walking 1..count gathers each chosen place once and in order,
    // even where items overlap.
    std::vector<std::size_t> chosen;
    for (std::size_t i = 1; i <= row.count; ++i)
        if (items.Contains(i, row.count)) chosen.push_back(i);
    EXPECT_EQ(chosen, row.chosen);
}

// Worked rows: in "1:10,15,-5:" with 20 videos, -5 is place 16 and the open end runs to 20. In
// "-3:-2" with 5 videos, -3 is 3 and -2 is 4. "4:2", "9" and "-9" are accepted but choose nothing.
// Zero, empty items, a '+', spaces, a leading zero and ten digits are all refused.
INSTANTIATE_TEST_SUITE_P(
    Specs, PlaylistItemsTable,
    ::testing::Values(ItemsRow{"OneIndex", "3", 5, {3}}, ItemsRow{"IndexPastTheEnd", "9", 5, {}},
                      ItemsRow{"RangesAndIndices", "1:2,4", 5, {1, 2, 4}},
                      ItemsRow{"TheExample", "1:10,15,-5:", 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20}},
                      ItemsRow{"OpenStart", ":2", 5, {1, 2}}, ItemsRow{"OpenBoth", ":", 3, {1, 2, 3}},
                      ItemsRow{"NegativeRange", "-3:-2", 5, {3, 4}}, ItemsRow{"NegativePastTheStart", "-9", 5, {}},
                      ItemsRow{"BackwardsRangeIsEmpty", "4:2", 5, {}}, ItemsRow{"Overlapping", "1:3,2:4", 5, {1, 2, 3, 4}},
                      ItemsRow{"Zero", "0", 0, {}, true}, ItemsRow{"Empty", "", 0, {}, true},
                      ItemsRow{"EmptyItem", "1,,2", 0, {}, true}, ItemsRow{"TrailingComma", "1,", 0, {}, true},
                      ItemsRow{"TwoColons", "1:2:3", 0, {}, true}, ItemsRow{"Word", "first", 0, {}, true},
                      ItemsRow{"Plus", "+1", 0, {}, true}, ItemsRow{"Space", "1, 2", 0, {}, true},
                      ItemsRow{"LeadingZero", "01", 0, {}, true}, ItemsRow{"TenDigits", "1234567890", 0, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- runs ----

std::string Id(int n)
{
    // Pads to eleven characters with underscores. For example, Id(7) is "vid7" plus seven
    // underscores, and Id(120) is "vid120" plus five.
    std::string id = "vid" + std::to_string(n);
    id.resize(11, '_');
    return id;
}

// The service with listings: each video's sd picture is served, each other
// size missing, and a watch page for each.
class ListingRuns : public test::InProcessRun {
protected:
    // By default every run saves the sd size. This is why Videos serves only each video's
    // sddefault.jpg.
    void SetUp() override
    {
        InProcessRun::SetUp();
        Save().picture = SizePicture{*FindThumbnailSize("sd")};
    }
    // std::get throws if settings.mode does not hold a SaveMode; the helpers here expect save
    // mode.
    SaveMode& Save() { return std::get<SaveMode>(settings.mode); }
    // An ASSERT failing inside this void helper returns only from the helper, not from the test
    // calling it.
    void Template(const std::string& text)
    {
        OutputTemplate out;
        ASSERT_EQ(OutputTemplate::Read(text, out), std::nullopt);
        Save().naming = TemplateNames{out};
    }
    // For each n, serves a JPEG of its own (so each saved file can be matched to its video) and a
    // watch page. The listing titles a video "Title n" and its watch page says "Page n", so a
    // file's name shows which source named it.
    std::vector<FixtureVideo> Videos(int from, int to)
    {
        std::vector<FixtureVideo> videos;
        for (int n = from; n <= to; ++n) {
            videos.push_back({Id(n), "Title " + std::to_string(n)});
            pictures[Id(n)] = test::MakeJpeg(16 + n, 9);
            server.ServeBytes("/vi/" + Id(n) + "/sddefault.jpg", pictures[Id(n)]);
            server.ServePage("/watch?v=" + Id(n), "<meta property=\"og:title\" content=\"Page " + std::to_string(n) +
                                                      "\"><meta property=\"og:image\" content=\"" + server.Origin() +
                                                      "/vi/" + Id(n) + "/sddefault.jpg\">");
        }
        return videos;
    }
    // A playlist of ten videos in two parts, six and four.
    void ServeTwoPartPlaylist()
    {
        // The first page lists videos 1 to 6 and ends with the token "PART2". The continuation for
        // PART2 lists 7 to 10 with an empty token, which ends the listing.
        server.ServePage("/playlist?list=PLtwo", test::PlaylistPage("Two & parts", "PLtwo", Videos(1, 6), "PART2"));
        test::ServeContinuations(server, {{"PART2", test::ContinuationAnswer(Videos(7, 10), "")}});
    }

    // Cuts each raw request down to its method and target. For example, "GET /vi/x/sddefault.jpg
    // HTTP/1.1…" becomes "GET /vi/x/sddefault.jpg". This takes the text up to the second space of
    // the request line.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const std::string& request : server.RawRequests()) {
            const std::size_t start = request.find(' ') + 1;
            targets.push_back(request.substr(0, start) +
                              request.substr(start, request.find(' ', start) - start));
        }
        return targets;
    }
    std::size_t CountOf(const std::string& prefix) const
    {
        const std::vector<std::string> targets = Targets();
        // rfind(prefix, 0) == 0 tests whether the target starts with prefix.
        return std::count_if(targets.begin(), targets.end(),
                             [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }

    // Each video's served picture bytes, by id, to compare with the saved files.
    std::map<std::string, std::string> pictures;
};

TEST_F(ListingRuns, ATwoPartPlaylistIsSavedInItsOrderOneRequestAVideo)
{
    ServeTwoPartPlaylist();
    Template("%(playlist_index)s %(id)s.%(ext)s");
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    for (int n = 1; n <= 10; ++n) {
        // playlist_index is padded to the width of the count. Ten videos give two digits, so the
        // third file is "03 " followed by Id(3) and ".jpg".
        const std::string name = (n < 10 ? "0" : "") + std::to_string(n) + " " + Id(n) + ".jpg";
        EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(name)), pictures[Id(n)]) << name;
    }
    // The page, one continuation, one picture a video: no watch page.
    const std::vector<std::string> targets = Targets();
    // Twelve requests: the playlist page, one continuation POST and ten pictures. No watch page is
    // fetched, because the listing gives the id the sd picture needs.
    ASSERT_EQ(targets.size(), 12u);
    EXPECT_EQ(targets[0], "GET /playlist?list=PLtwo");
    EXPECT_EQ(targets[1], std::string("POST ") + test::kBrowseTarget);
    EXPECT_EQ(CountOf("GET /vi/"), 10u);
    // The continuation POST carries the web client's context and the token the first page ended
    // with.
    EXPECT_EQ(server.RawBodies()[1],
              R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.20250226.01.00","hl":"en"}},"continuation":"PART2"})");
    // RawRequests keeps the header lines, so the header is found within the request text.
    EXPECT_NE(server.RawRequests()[1].find("Content-Type: application/json"), std::string::npos);
}

TEST_F(ListingRuns, TheListingsTitlesNameTheFilesWithoutAWatchPage)
{
    ServeTwoPartPlaylist();
    Template("%(playlist)s/%(title)s [%(playlist_id)s].%(ext)s");
    settings.listing.items.emplace();
    // With ten videos, "2,-1" chooses places 2 and 10, so only those two pictures are fetched.
    ASSERT_EQ(PlaylistItems::Read("2,-1", *settings.listing.items), std::nullopt);
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    // %(playlist)s is the listing's title, kept with its ampersand, and becomes a folder.
    // %(title)s comes from the listing ("Title 2"), not from a watch page.
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("Two & parts/Title 2 [PLtwo].jpg")), pictures[Id(2)]);
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("Two & parts/Title 10 [PLtwo].jpg")), pictures[Id(10)]);
    EXPECT_EQ(CountOf("GET /watch"), 0u);
    EXPECT_EQ(CountOf("GET /vi/"), 2u);

    // Without a size each video's watch page is its Download command's, as for a link of its own.
    Save().picture = OgPicture{};
    Save().naming = TitleNames{};
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    EXPECT_EQ(CountOf("GET /watch"), 2u);
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder("Page 2.jpg")));
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder("Page 10.jpg")));
}

TEST_F(ListingRuns, JsonObjectsTellThePlaylistAndTheIndex)
{
    ServeTwoPartPlaylist();
    settings.shape.json = true;
    settings.listing.items.emplace();
    ASSERT_EQ(PlaylistItems::Read("7", *settings.listing.items), std::nullopt);
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    // rfind(..., 0) == 0 checks that the output starts with this object. "page" is null because no
    // watch page was read, and playlist_index 7 is the video's place, which lies in the second
    // part.
    EXPECT_EQ(outText.rfind("{\"link\":\"https://www.youtube.com/watch?v=" + Id(7) + "\",\"id\":\"" + Id(7) +
                                "\",\"page\":null,\"playlist\":\"Two & parts\",\"playlist_index\":7,\"size\":\"sd\",\"ok\":true,",
                            0),
              0u)
        << outText;
}

TEST_F(ListingRuns, AChannelsTabsComeInOrderEachVideoOnce)
{
    const std::string channel = "UCTwECeGqMZee77BjdoYtI2Q";
    std::vector<FixtureVideo> videos = Videos(1, 3);
    // The videos tab lists 1 and 2, then its continuation lists 3. The shorts tab lists 4 and
    // repeats 2.
    server.ServePage("/@cc/videos", test::ChannelPage("Creative Commons", channel, {videos[0], videos[1]}, "V2"));
    test::ServeContinuations(server, {{"V2", test::ContinuationAnswer({videos[2]}, "", true)}});
    std::vector<FixtureVideo> shorts = Videos(4, 4);
    server.ServePage("/@cc/shorts", test::ChannelPage("Creative Commons", channel, {shorts[0], videos[1]}, ""));
    server.ServePage("/@cc/streams", test::ChannelPage("Creative Commons", channel, {}, ""));
    // Listing videos only prints lines and fetches no pictures.
    settings.listing.listVideos = true;
    ASSERT_EQ(Run({"https://www.youtube.com/@cc"}), 0) << errText;
    // A link with no tab walks the videos, shorts and streams tabs in that order. Video 2,
    // repeated in the shorts tab, is printed once, and the places run on across the tabs from 1 to
    // 4.
    EXPECT_EQ(outText, "1 " + Id(1) + " video Title 1\n2 " + Id(2) + " video Title 2\n3 " + Id(3) +
                           " video Title 3\n4 " + Id(4) + " video Title 4\n");
    EXPECT_EQ(CountOf("GET /vi/"), 0u);

    // One tab alone, as JSON, saving nothing.
    settings.shape.json = true;
    // A single tab is numbered on its own: video 4 is place 1, and video 2 is place 2 even though
    // the videos tab also has it.
    ASSERT_EQ(Run({"https://www.youtube.com/@cc/shorts"}), 0) << errText;
    EXPECT_EQ(outText, "{\"playlist\":\"Creative Commons\",\"playlist_id\":\"" + channel +
                           "\",\"playlist_index\":1,\"id\":\"" + Id(4) +
                           "\",\"title\":\"Title 4\",\"kind\":\"video\",\"unavailable\":false}\n"
                           "{\"playlist\":\"Creative Commons\",\"playlist_id\":\"" + channel +
                           "\",\"playlist_index\":2,\"id\":\"" + Id(2) +
                           "\",\"title\":\"Title 2\",\"kind\":\"video\",\"unavailable\":false}\n");
    // image1.jpg is the first default name, so its absence shows that nothing was saved.
    EXPECT_FALSE(test::HostFileExists(InCurrentFolder("image1.jpg")));

    // A link that names no listing has no videos to list.
    settings.shape.json = false;
    // A bare video id with --list-videos fails the link with code 1.
    EXPECT_EQ(Run({Id(1)}), 1);
    EXPECT_NE(errText.find("--list-videos takes a playlist or a channel"), std::string::npos) << errText;
}

// A Short of a listing is known by the listing alone: best asks its upright
// picture first, a video's never; the link each runs is a watch link.
TEST_F(ListingRuns, BestTakesAListedShortsUprightPictureFirst)
{
    const std::string channel = "UCTwECeGqMZee77BjdoYtI2Q";
    std::vector<FixtureVideo> listed = Videos(1, 2);
    // Only video 1 is marked as a Short; video 2 is an ordinary video.
    listed[0].isShort = true;
    server.ServeBytes("/vi/" + Id(1) + "/oardefault.jpg", pictures[Id(1)]);
    server.ServePage("/@cc/shorts", test::ChannelPage("CC", channel, listed, ""));
    Save().picture = BestPicture{};
    Template("%(id)s %(size)s.%(ext)s");
    ASSERT_EQ(Run({"https://www.youtube.com/@cc/shorts"}), 0) << errText;
    // %(size)s gives the picture's file stem, so the Short is saved as oardefault and the ordinary
    // video falls back to sddefault.
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(Id(1) + " oardefault.jpg")), pictures[Id(1)]);
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(Id(2) + " sddefault.jpg")), pictures[Id(2)]);
    // The Short's upright picture is served, so one request for video 1 suffices.
    EXPECT_EQ(CountOf("GET /vi/" + Id(1) + "/"), 1u);
    // Video 2 is not a Short, so best never asks for its oardefault.jpg.
    EXPECT_EQ(CountOf("GET /vi/" + Id(2) + "/oardefault.jpg"), 0u);
}

TEST_F(ListingRuns, ACustomNamesRedirectIsFollowedOnlyToTheService)
{
    const std::string channel = "UCTwECeGqMZee77BjdoYtI2Q";
    server.ServePage("/channel/" + channel + "/videos", test::ChannelPage("CC", channel, Videos(1, 2), ""));
    StandInResponse moved;
    moved.statusLine = "HTTP/1.1 301 Moved Permanently";
    moved.headers = {{"Location", server.Origin() + "/channel/" + channel + "/videos"}};
    server.Serve("/c/CreativeCommons/videos", moved);
    ASSERT_EQ(Run({"https://www.youtube.com/c/CreativeCommons/videos"}), 0) << errText;
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder("image1.jpg")));
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder("image2.jpg")));

    StandInResponse away;
    away.statusLine = "HTTP/1.1 302 Found";
    // A redirect to another host is refused before any request is made to it.
    away.headers = {{"Location", "https://elsewhere.example/channel/" + channel + "/videos"}};
    server.Serve("/c/Elsewhere/videos", away);
    const std::size_t before = server.RequestCount();
    EXPECT_EQ(Run({"https://www.youtube.com/c/Elsewhere/videos"}), 1);
    EXPECT_NE(errText.find("redirected to a host that is not the service's: elsewhere.example"), std::string::npos)
        << errText;
    // Only the redirect itself was requested, and image3.jpg (the next default name) was never
    // written.
    EXPECT_EQ(server.RequestCount(), before + 1);
    EXPECT_FALSE(test::HostFileExists(InCurrentFolder("image3.jpg")));
}

// The service's own host, but not over HTTPS: the words blame the scheme.
TEST_F(ListingRuns, ACustomNamesRedirectToPlainHttpIsToldSo)
{
    const std::string target = "http://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q/videos";
    StandInResponse moved;
    moved.statusLine = "HTTP/1.1 301 Moved Permanently";
    moved.headers = {{"Location", target}};
    server.Serve("/c/Plain/videos", moved);
    // The host is the service's own but the scheme is http, so the message names the scheme and
    // quotes the whole target.
    EXPECT_EQ(Run({"https://www.youtube.com/c/Plain/videos"}), 1);
    EXPECT_NE(errText.find("redirected to a link that is not HTTPS: " + target), std::string::npos) << errText;
    // Only the redirect is requested; the plain-http link is never fetched.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(ListingRuns, AListingTheServiceWillNotShowFailsWithItsText)
{
    server.ServePage("/playlist?list=PLgone", test::AlertPage("The playlist does not exist."));
    Videos(1, 1);
    // The failing listing does not stop the second link: the run saves its picture but still
    // returns 1.
    EXPECT_EQ(Run({"https://www.youtube.com/playlist?list=PLgone", "https://youtu.be/" + Id(1)}), 1);
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder("image1.jpg")));
    // The service's alert text becomes the error, prefixed by the program name and the link.
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/playlist?list=PLgone: The playlist does not exist.\n");
    EXPECT_EQ(server.RequestCount(), 2u);  // the page, then the other link's picture
}

// A channel's or a playlist's link that names no listing fails in its own
// words, asks for nothing, and leaves the other links to run.
TEST_F(ListingRuns, ALinkOfNoListingFailsInItsWordsWithoutARequest)
{
    Videos(1, 1);
    // Two refused links and one saved picture give a code of 2 here, where one failure gave 1
    // above.
    EXPECT_EQ(Run({"https://www.youtube.com/@cc/playlists", "https://www.youtube.com/playlist?list=PL%2Fx",
                   "https://youtu.be/" + Id(1)}),
              2);
    EXPECT_EQ(errText,
              "quillane-get: https://www.youtube.com/@cc/playlists: the channel's playlists tab lists playlists, not "
              "videos: give the link of one playlist\n"
              "quillane-get: https://www.youtube.com/playlist?list=PL%2Fx: 'list=PL%2Fx' is no playlist id\n");
    // The one request is the bare video's picture; neither refused link fetched anything.
    EXPECT_EQ(Targets(), std::vector<std::string>{"GET /vi/" + Id(1) + "/sddefault.jpg"});
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image1.jpg")), pictures[Id(1)]);

    // Listing videos, it is still the link's fault, not the option's.
    settings.listing.listVideos = true;
    EXPECT_EQ(Run({"https://www.youtube.com/@cc/about"}), 1);
    // The message names the tab and gives kNoVideos, blaming the link rather than --list-videos.
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/@cc/about: the channel's about tab " + kNoVideos + "\n");
}

// However the link writes a handle beyond ASCII, its page is asked for with
// the escapes browsers send, upper-case hex.
TEST_F(ListingRuns, AHandleBeyondAsciiIsAskedForAsBrowsersAskForIt)
{
    server.ServePage("/@" + kTesutoEscaped + "/videos",
                     test::ChannelPage("Tesuto", "UCTwECeGqMZee77BjdoYtI2Q", Videos(1, 1), ""));
    settings.listing.listVideos = true;
    // The link writes the handle in raw UTF-8 and the tab as "Videos". The request still goes to
    // the upper-case-escaped path, with the tab in lower case.
    ASSERT_EQ(Run({"https://www.youtube.com/@" + kTesuto + "/Videos"}), 0) << errText;
    EXPECT_EQ(outText, "1 " + Id(1) + " video Title 1\n");
    // Lower-case hex escapes are rewritten to upper case, so both runs ask for the same target.
    ASSERT_EQ(Run({"https://www.youtube.com/@%e3%83%86%e3%82%b9%e3%83%88/videos"}), 0) << errText;
    EXPECT_EQ(Targets(), std::vector<std::string>(2, "GET /@" + kTesutoEscaped + "/videos"));
}

TEST_F(ListingRuns, AnUnavailableVideoIsToldAndSkipped)
{
    std::vector<FixtureVideo> videos = Videos(1, 3);
    videos[1].title = "Private video";
    // An unplayable listed video is told on standard output, not as an error, and the run still
    // returns 0.
    videos[1].playable = false;
    server.ServePage("/playlist?list=PLgaps", test::PlaylistPage("Gaps", "PLgaps", videos, ""));
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLgaps"}), 0) << errText;
    EXPECT_NE(outText.find("Unavailable: youtube " + Id(2) + " is not available\n"), std::string::npos) << outText;
    EXPECT_EQ(CountOf("GET /vi/" + Id(2)), 0u);
    EXPECT_EQ(CountOf("GET /vi/"), 2u);
    // Default names count the files saved, so video 3 becomes image2.jpg once video 2 saves
    // nothing.
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image2.jpg")), pictures[Id(3)]);
}

TEST_F(ListingRuns, AnArchivedVideoIsSkippedBeforeAnyRequestOfItsOwn)
{
    ServeTwoPartPlaylist();
    // Archive lines are "youtube " and an id, one per line; videos 3 and 8 are in it.
    test::WriteWholeFile(InCurrentFolder("archive.txt"), "youtube " + Id(3) + "\nyoutube " + Id(8) + "\n");
    settings.archive = "archive.txt";
    // Four jobs at once still check the archive before any request for a video.
    settings.shape.jobs = 4;
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    EXPECT_NE(outText.find("Skipped: youtube " + Id(3) + " is in the archive\n"), std::string::npos) << outText;
    EXPECT_EQ(CountOf("GET /vi/" + Id(3)), 0u);
    EXPECT_EQ(CountOf("GET /vi/" + Id(8)), 0u);
    // Ten listed, two archived: eight pictures fetched.
    EXPECT_EQ(CountOf("GET /vi/"), 8u);
    // Each saved video is added to the archive, for example video 10.
    EXPECT_NE(test::ReadWholeFile(InCurrentFolder("archive.txt")).find("youtube " + Id(10) + "\n"), std::string::npos);
}

// What a terminal shows: each line as it stands once the status line drawn
// over it (after a "\r") has been replaced.
std::vector<std::string> ShownLines(const std::string& text)
{
    // Splits on '\n' and keeps what follows a line's last '\r', as a terminal would show it. For
    // example, "[1/?] x\r[1/?] y" shows "[1/?] y". A final line without '\n' is kept, and a
    // closing '\n' adds no empty line.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        const std::size_t back = line.rfind('\r');
        lines.push_back(back == std::string::npos ? line : line.substr(back + 1));
        at = end + 1;
    }
    return lines;
}

TEST_F(ListingRuns, OnATerminalEachVideoIsOneLineByItsPlaceUnderItsProgressAndTheListingSummed)
{
    std::vector<FixtureVideo> videos = Videos(1, 4);
    // Video 1 saves, video 2 is unplayable, video 3 is archived, and video 4's picture answers
    // 404. This covers one case of each kind for the summary.
    videos[1].playable = false;
    StandInResponse missing;
    missing.statusLine = "HTTP/1.1 404 Not Found";
    server.Serve("/vi/" + Id(4) + "/sddefault.jpg", missing);
    server.ServePage("/playlist?list=PLfour", test::PlaylistPage("Four", "PLfour", videos, ""));
    test::WriteWholeFile(InCurrentFolder("archive.txt"), "youtube " + Id(3) + "\n");
    settings.archive = "archive.txt";
    settings.shape.outputTerminal = true;
    EXPECT_EQ(Run({"https://www.youtube.com/playlist?list=PLfour"}), 1);
    // The listing shows no count: the places are of "?".
    EXPECT_EQ(ShownLines(outText),
              (std::vector<std::string>{"[1/?] " + FullHostPath(u"image1.jpg"),
                                        "[2/?] Unavailable: youtube " + Id(2) + " is not available",
                                        "[3/?] Skipped: youtube " + Id(3) + " is in the archive",
                                        "Four: 1 saved, 1 skipped, 1 unavailable, 1 failed"}))
        << outText;
    // The progress status line follows the first video's line and ends in '\r', so the next line
    // overwrites it.
    EXPECT_NE(outText.find("\n[1/?] 1 saved, 0 failed\r"), std::string::npos) << outText;
    // The failure names the video's watch link, not the playlist's.
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/watch?v=" + Id(4) + ": HTTP/1.1 404 Not Found\n");

    settings.listing.listVideos = true;
    // Listing shows every entry with its place, the unplayable and archived ones too. Because no
    // picture is fetched, the run returns 0.
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLfour"}), 0) << errText;
    EXPECT_EQ(ShownLines(outText),
              (std::vector<std::string>{"[1/?] " + Id(1) + " video Title 1", "[2/?] " + Id(2) + " video Title 2",
                                        "[3/?] " + Id(3) + " video Title 3", "[4/?] " + Id(4) + " video Title 4"}))
        << outText;
}

// A part of a playlist refused with the service's own words: what was read
// before it is saved, the run fails naming the part, and with an archive a
// second run goes on where the first stopped.
TEST_F(ListingRuns, AFailedPartKeepsTheVideosBeforeItAndTheArchiveGoesOnFromThere)
{
    // The lockup form of playlist page lists six videos and then asks for PART2, which the service
    // refuses with a JSON error.
    server.ServePage("/playlist?list=PLtwo", test::LockupPlaylistPage("Two", "PLtwo", Videos(1, 6), "PART2"));
    StandInResponse refused;
    refused.statusLine = "HTTP/1.1 400 Bad Request";
    refused.headers = {{"Content-Type", "application/json; charset=UTF-8"}};
    refused.body = R"({"error":{"code":400,"message":"Request contains an invalid argument.","status":"INVALID_ARGUMENT"}})";
    test::ServeContinuationResponses(server, {{"PART2", refused}});
    settings.archive = "archive.txt";
    Template("%(id)s.%(ext)s");
    settings.shape.jobs = 3;
    EXPECT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 1);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(Id(n) + ".jpg")), pictures[Id(n)]) << n;
    // The error names the part and its playlist, the HTTP status and the service's message.
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/playlist?list=PLtwo: part 2 of PLtwo: HTTP 400: Request "
                       "contains an invalid argument.\n");

    std::vector<FixtureVideo> rest = Videos(7, 10);
    // PART2 now answers with videos 7 to 10.
    test::ServeContinuations(server, {{"PART2", test::LockupContinuationAnswer(rest, "")}});
    const std::size_t before = CountOf("GET /vi/");
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    // Videos 1 to 6 are in the archive from the first run, so only the four new pictures are
    // fetched.
    EXPECT_EQ(CountOf("GET /vi/") - before, 4u);
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(Id(10) + ".jpg")), pictures[Id(10)]);
}

TEST_F(ListingRuns, JsonTellsAListingThatIsNotWholeAfterItsVideos)
{
    server.ServePage("/playlist?list=PLtwo", test::LockupPlaylistPage("Two", "PLtwo", Videos(1, 6), "PART2"));
    // The continuation answers with HTML, which the run cannot read as JSON.
    test::ServeContinuations(server, {{"PART2", "<html>Sorry</html>"}});
    settings.shape.json = true;
    settings.shape.jobs = 4;
    EXPECT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 1);
    const std::vector<std::string> lines = test::Lines(outText);
    // Six video objects in listing order, with four jobs, then one object for the listing.
    ASSERT_EQ(lines.size(), 7u) << outText;
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(lines[n - 1].find("\"playlist_index\":" + std::to_string(n) + ","), std::string::npos) << lines[n - 1];
    // The listing's object comes last, has ok false, and says which part failed and why.
    EXPECT_EQ(lines[6], R"({"link":"https://www.youtube.com/playlist?list=PLtwo","playlist":"Two","playlist_id":"PLtwo","ok":false,"error":"part 2 of PLtwo: the answer is no JSON"})");
}

TEST_F(ListingRuns, AListingThatCannotBeReadHasAJsonObjectToo)
{
    server.ServePage("/playlist?list=PLgone", test::AlertPage("The playlist does not exist."));
    settings.shape.json = true;
    EXPECT_EQ(Run({"https://www.youtube.com/playlist?list=PLgone"}), 1);
    // Nothing was read, so the title is empty and the id is null.
    EXPECT_EQ(outText, R"({"link":"https://www.youtube.com/playlist?list=PLgone","playlist":"","playlist_id":null,"ok":false,"error":"The playlist does not exist."})"
                       "\n");
}

TEST_F(ListingRuns, ReadsNoFurtherThanTheItemsAsked)
{
    ServeTwoPartPlaylist();
    settings.listing.items.emplace();
    // Places 2, 3 and 5 all lie in the first part (1 to 6), so the continuation is never asked
    // for.
    ASSERT_EQ(PlaylistItems::Read("2:3,5", *settings.listing.items), std::nullopt);
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    EXPECT_EQ(CountOf("POST "), 0u);
    EXPECT_EQ(CountOf("GET /vi/"), 3u);
    // Video 5 is the third saved, so it becomes image3.jpg.
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image3.jpg")), pictures[Id(5)]);
}

TEST_F(ListingRuns, ListsInTheListingsOrderWhateverTheJobs)
{
    // 120 videos over three parts (40 each), with P2 and P3 as the tokens.
    server.ServePage("/playlist?list=PLmany", test::LockupPlaylistPage("Many", "PLmany", Videos(1, 40), "P2"));
    test::ServeContinuations(server, {{"P2", test::LockupContinuationAnswer(Videos(41, 80), "P3")},
                                      {"P3", test::LockupContinuationAnswer(Videos(81, 120), "")}});
    settings.listing.listVideos = true;
    settings.shape.jobs = 8;
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLmany"}), 0) << errText;
    std::string expected;
    for (int n = 1; n <= 120; ++n)
        expected += std::to_string(n) + " " + Id(n) + " video Title " + std::to_string(n) + "\n";
    // Eight jobs at once, yet every line comes out in the listing's order.
    EXPECT_EQ(outText, expected);
}

// The count the header shows is the listing's: fewer listed fail with both
// numbers; each saved video is told by its place of that count.
TEST_F(ListingRuns, APlaylistThatShowsMoreThanItListsFailsWithBothNumbers)
{
    server.ServePage("/playlist?list=PLshort",
                     test::LockupPlaylistPage("Short", "PLshort", Videos(1, 3), "", "5 videos"));
    settings.shape.outputTerminal = true;
    EXPECT_EQ(Run({"https://www.youtube.com/playlist?list=PLshort"}), 1);
    EXPECT_EQ(CountOf("GET /vi/"), 3u);
    // All three pictures are saved, yet the run fails, naming both numbers.
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/playlist?list=PLshort: the playlist shows 5 videos, but "
                       "its list ended after 3\n");
    // Places are counted against the header's count, so the first line shows "[1/5]".
    EXPECT_EQ(ShownLines(outText).front(), "[1/5] " + FullHostPath(u"image1.jpg"));
}

TEST_F(ListingRuns, AChannelWithoutATabTellsItAndSavesTheOthers)
{
    const std::string channel = "UCTwECeGqMZee77BjdoYtI2Q";
    server.ServePage("/@cc/videos", test::ChannelPage("CC", channel, Videos(1, 2), ""));
    // Only the videos tab is served. The missing Shorts and Live tabs are each told on standard
    // error, but the run returns 0.
    EXPECT_EQ(Run({"https://www.youtube.com/@cc"}), 0);
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/@cc: @cc has no Shorts tab\n"
                       "quillane-get: https://www.youtube.com/@cc: @cc has no Live tab\n");
    EXPECT_EQ(CountOf("GET /vi/"), 2u);
    // Named by the link, the missing tab fails it.
    EXPECT_EQ(Run({"https://www.youtube.com/@cc/shorts"}), 1);
    EXPECT_EQ(errText, "quillane-get: https://www.youtube.com/@cc/shorts: @cc has no Shorts tab\n");
}

TEST_F(ListingRuns, AVideoListedTwiceKeepsBothPlacesAndIsSavedOnce)
{
    std::vector<FixtureVideo> videos = Videos(1, 3);
    // Video 1 is listed at places 1 and 3.
    server.ServePage("/playlist?list=PLtwice",
                     test::LockupPlaylistPage("Twice", "PLtwice", {videos[0], videos[1], videos[0], videos[2]}, ""));
    Template("%(playlist_index)s %(id)s.%(ext)s");
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwice"}), 0) << errText;
    // Video 3 keeps its place 4 even though an earlier video was listed twice.
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("4 " + Id(3) + ".jpg")), pictures[Id(3)]);
    // Video 1 is fetched once, for its first place, so three pictures are fetched in all.
    EXPECT_EQ(CountOf("GET /vi/"), 3u);
    // Video 1's second place saves no file.
    EXPECT_FALSE(test::HostFileExists(InCurrentFolder("3 " + Id(1) + ".jpg")));
    settings.listing.items.emplace();
    ASSERT_EQ(PlaylistItems::Read("4", *settings.listing.items), std::nullopt);
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwice"}), 0) << errText;
    // Place 4 still means video 3, so this run fetches its picture again: two requests in all.
    EXPECT_EQ(CountOf("GET /vi/" + Id(3)), 2u);
}

// The listing's requests as the service's web client makes them; the
// pictures' requests keep the one form every other request has.
TEST_F(ListingRuns, TheListingsRequestsAreTheWebClientsAndThePicturesKeepTheirForm)
{
    ServeTwoPartPlaylist();
    ASSERT_EQ(Run({"https://www.youtube.com/playlist?list=PLtwo"}), 0) << errText;
    // Each request's head lines, the request line first.
    const std::vector<std::vector<std::string>> heads = server.RequestHeadLines();
    // The pictures of the first part are asked for while the next part is read.
    const auto first = [&](const std::string& start) {
        // Returns the head of the first request whose request line starts with start. If there is
        // none, it records a failure and returns an empty head, so the checks that follow fail
        // instead of reading past the end.
        for (std::size_t i = 0; i < heads.size(); ++i)
            if (!heads[i].empty() && heads[i][0].rfind(start, 0) == 0) return heads[i];
        ADD_FAILURE() << "no request " << start;
        return std::vector<std::string>{};
    };
    const std::vector<std::string> page = first("GET /playlist"), browse = first("POST "), picture = first("GET /vi/");
    const auto has = [](const std::vector<std::string>& head, const std::string& line) {
        return std::find(head.begin(), head.end(), line) != head.end();
    };
    // The page request carries the browser's Accept-Language.
    EXPECT_TRUE(has(page, "Accept-Language: en-US,en;q=0.9"));
    // The continuation POST carries the headers of the service's web client.
    EXPECT_TRUE(has(browse, "Origin: https://www.youtube.com"));
    EXPECT_TRUE(has(browse, "X-YouTube-Client-Name: 1"));
    EXPECT_TRUE(has(browse, "X-YouTube-Client-Version: 2.20250226.01.00"));
    EXPECT_TRUE(has(browse, "Content-Type: application/json"));
    // The page and the POST both send a browser's User-Agent.
    for (const std::vector<std::string>* head : {&page, &browse})
        EXPECT_TRUE(std::any_of(head->begin(), head->end(), [](const std::string& line) {
            return line.rfind("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)", 0) == 0;
        }));
    // Picture requests keep the User-Agent every other request sends and add no Accept-Language.
    EXPECT_TRUE(has(picture, "User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    EXPECT_FALSE(has(picture, "Accept-Language: en-US,en;q=0.9"));
}

TEST_F(ListingRuns, ExactLinkReadsNoListing)
{
    ServeTwoPartPlaylist();
    // With exactLink and OgPicture, the playlist link is fetched as a page, and its og:image would
    // be saved.
    settings.network.exactLink = true;
    Save().picture = OgPicture{};
    EXPECT_EQ(Run({server.Origin() + "/playlist?list=PLtwo"}), 1);  // the page has no og:image
    // Only the page was requested: no continuation and no picture.
    EXPECT_EQ(Targets(), std::vector<std::string>{"GET /playlist?list=PLtwo"});
}

}  // namespace
}  // namespace quillane
