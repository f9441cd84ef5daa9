/*
 * Exercises the reader of the video service's listing pages and of the answers to its continuation
 * requests. ReadListingPage finds the ytInitialData JSON and a ytcfg configuration block in a
 * page's HTML and returns a ListingPage. That holds the first part of the list (videos, entry
 * count, items not understood, continuation token) plus the client, title, ids, handle, pictures,
 * shown count and visitor. ReadContinuationAnswer reads each later part, and ContinuationBody and
 * ContinuationAddress build the request that fetches it. A listing is thus read page first, then
 * part after part while a token comes back. Small builders write the JSON text each test feeds in.
 */
#include "retrieval/ListingReader.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include "support/ListingFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillane {
namespace {

// A page as the service sends it: a configuration block, the data, scripts
// around them.
std::string Page(const std::string& data,
                 const std::string& config = R"({"INNERTUBE_CONTEXT":{"client":{"hl":"en","clientName":"WEB","clientVersion":"2.20250226.01.00"}}})")
{
    // The default configuration names the client inside INNERTUBE_CONTEXT. The trailing ytcfg.set
    // block uses single quotes, so it is JavaScript rather than JSON, and the reader has to pass
    // it by.
    return "<html><head><script>ytcfg.set(" + config + ");</script></head><body><script>var ytInitialData = " + data +
           ";</script><script>ytcfg.set({\"CSI_SERVICE_NAME\": 'youtube'});</script></body></html>";
}

// The data of a channel tab whose grid holds `items`.
std::string GridData(const std::string& items)
{
    // The one selected tab holds a richGridRenderer whose contents are the items given, which the
    // caller joins with commas.
    return R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"richGridRenderer":{"contents":[)" +
           items + "]}}}}]}}}";
}

std::string Continuation(const std::string& token)
{
    // A continuationItemRenderer for the end of a list; its token is what the reader reports as
    // the list's continuation.
    return R"({"continuationItemRenderer":{"trigger":"CONTINUATION_TRIGGER_ON_ITEM_SHOWN","continuationEndpoint":{"continuationCommand":{"token":")" +
           token + R"(","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}})";
}

std::string PlaylistVideo(const std::string& id, const std::string& title, const std::string& extra = R"("isPlayable":true)")
{
    // extra is spliced in raw after the title and defaults to a playable video; tests swap it for
    // an unplayable flag or a shorts overlay.
    return R"({"playlistVideoRenderer":{"videoId":")" + id +
           R"(","thumbnail":{"thumbnails":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg","width":168,"height":94}]},"title":{"runs":[{"text":")" +
           title + R"("}]},)" + extra + "}}";
}

std::string LockupVideo(const std::string& id, const std::string& title)
{
    // The channel grid's form: a richItemRenderer wrapping a lockupViewModel of the video content
    // type, with one picture.
    return R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg"}]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":")" +
           title + R"("}}},"contentId":")" + id + R"(","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}}}})";
}

std::vector<std::string> Ids(const std::vector<ListedVideo>& videos)
{
    // Collects ids in reading order, so lists compare by order as well as by content.
    std::vector<std::string> ids;
    for (const ListedVideo& v : videos) ids.push_back(v.id);
    return ids;
}

std::string ErrorOf(const std::string& page)
{
    // Yields the message of the Exception the reader throws, or (none) when the page reads without
    // one. Exceptions of other types escape and fail the test.
    try {
        ReadListingPage(page);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(none)";
}

// Each renderer a listing shows videos with, as the one item of a list.
struct RendererCase {
    const char* name;
    std::string item;
    ListedVideo video;
};

void PrintTo(const RendererCase& c, std::ostream* os) { *os << c.name; }

class RendererTable : public ::testing::TestWithParam<RendererCase> {};

// Each row is the only item of a grid, so the single video read must carry exactly the row's id,
// title, kind and availability.
TEST_P(RendererTable, GivesIdTitleKindAndAvailability)
{
    const ListingPage page = ReadListingPage(Page(GridData(GetParam().item)));
    ASSERT_EQ(page.first.videos.size(), 1u);
    EXPECT_EQ(page.first.videos[0].id, GetParam().video.id);
    EXPECT_EQ(page.first.videos[0].title, GetParam().video.title);
    EXPECT_EQ(page.first.videos[0].kind, GetParam().video.kind);
    EXPECT_EQ(page.first.videos[0].unavailable, GetParam().video.unavailable);
}

// Titles made of several runs are joined, and JSON escapes come out as UTF-8. A video counts as
// unavailable when it is not playable or shows no picture. Short comes from a SHORTS overlay, a
// shorts lockup or a reel item, and Live from a live badge, a live badge style or a LIVE overlay.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RendererTable,
    ::testing::Values(
        RendererCase{"PlaylistVideo", PlaylistVideo("u2ah9tWTkmk", "Ordinary (Official Video)"),
                     {"u2ah9tWTkmk", "Ordinary (Official Video)", ListedKind::Video, false}},
        RendererCase{"PlaylistVideoUnplayable", PlaylistVideo("u2ah9tWTkmk", "Private video", R"("isPlayable":false)"),
                     {"u2ah9tWTkmk", "Private video", ListedKind::Video, true}},
        RendererCase{"PlaylistVideoDeletedHasNoPicture",
                     R"({"playlistVideoRenderer":{"videoId":"u2ah9tWTkmk","thumbnail":{"thumbnails":[]},"title":{"simpleText":"[Deleted video]"}}})",
                     {"u2ah9tWTkmk", "[Deleted video]", ListedKind::Video, true}},
        RendererCase{"PlaylistVideoShort",
                     PlaylistVideo("u2ah9tWTkmk", "A short",
                                   R"("thumbnailOverlays":[{"thumbnailOverlayTimeStatusRenderer":{"style":"SHORTS"}}])"),
                     {"u2ah9tWTkmk", "A short", ListedKind::Short, false}},
        RendererCase{"LockupVideo", LockupVideo("BD-LB23rRBE", "Expert Panel III \\u2014 Open Heritage"),
                     {"BD-LB23rRBE", "Expert Panel III \xe2\x80\x94 Open Heritage", ListedKind::Video, false}},
        RendererCase{"LockupLive",
                     R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":"u"}]},"overlays":[{"thumbnailBottomOverlayViewModel":{"badges":[{"thumbnailBadgeViewModel":{"text":"LIVE","badgeStyle":"THUMBNAIL_OVERLAY_BADGE_STYLE_LIVE"}}]}}]}},"metadata":{"lockupMetadataViewModel":{"title":{"content":"On air"}}},"contentId":"jfKfPfyJRdk","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}}}})",
                     {"jfKfPfyJRdk", "On air", ListedKind::Live, false}},
        RendererCase{"LockupWithoutPicture",
                     R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":"Gone"}}},"contentId":"jfKfPfyJRdk","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}}}})",
                     {"jfKfPfyJRdk", "Gone", ListedKind::Video, true}},
        RendererCase{"ShortsLockup",
                     R"({"richItemRenderer":{"content":{"shortsLockupViewModel":{"entityId":"shorts-shelf-item-l-X5WbDSH2o","onTap":{"innertubeCommand":{"reelWatchEndpoint":{"videoId":"l-X5WbDSH2o"}}},"overlayMetadata":{"primaryText":{"content":"Packing lunch"},"secondaryText":{"content":"895k views"}},"thumbnailViewModel":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/l-X5WbDSH2o/oardefault.jpg"}]}}}}}}})",
                     {"l-X5WbDSH2o", "Packing lunch", ListedKind::Short, false}},
        RendererCase{"VideoRendererLiveNow",
                     R"({"videoRenderer":{"videoId":"jfKfPfyJRdk","thumbnail":{"thumbnails":[{"url":"u"}]},"title":{"runs":[{"text":"lofi "},{"text":"radio"}]},"badges":[{"metadataBadgeRenderer":{"style":"BADGE_STYLE_TYPE_LIVE_NOW","label":"LIVE"}}]}})",
                     {"jfKfPfyJRdk", "lofi radio", ListedKind::Live, false}},
        RendererCase{"GridVideoLiveOverlay",
                     R"({"gridVideoRenderer":{"videoId":"jfKfPfyJRdk","thumbnail":{"thumbnails":[{"url":"u"}]},"title":{"simpleText":"Stream"},"thumbnailOverlays":[{"thumbnailOverlayTimeStatusRenderer":{"style":"LIVE"}}]}})",
                     {"jfKfPfyJRdk", "Stream", ListedKind::Live, false}},
        RendererCase{"ReelItem",
                     R"({"reelItemRenderer":{"videoId":"aqz-KE-bpKQ","headline":{"simpleText":"Reel"},"thumbnail":{"thumbnails":[{"url":"u"}]}}})",
                     {"aqz-KE-bpKQ", "Reel", ListedKind::Short, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every entry takes its place, as the service numbers them: a repeat and one
// without a video id too; a lockup of another thing is no entry.
TEST(ReadListingPage, KeepsDocumentOrderAndNumbersEveryEntry)
{
    // There are eight items. Entries 4 to 6 have ids that are no video id (a path, twelve
    // characters, a line end): they give no video but keep their numbers. The playlist lockup is
    // no entry, so the shorts lockup is entry 7 and entries counts 7.
    const ListingPage page = ReadListingPage(Page(GridData(
        LockupVideo("aaaaaaaaaaa", "first") + "," + LockupVideo("bbbbbbbbbbb", "second") + "," +
        LockupVideo("aaaaaaaaaaa", "first again") + "," + LockupVideo("../../x/y.j", "a path") + "," +
        LockupVideo("aaaaaaaaaaaa", "twelve") + "," + LockupVideo("aaaaaaaaaa\\n", "a line end") + "," +
        R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentId":"PLoumn5BIsU","contentType":"LOCKUP_CONTENT_TYPE_PLAYLIST"}}}},)" +
        R"({"richItemRenderer":{"content":{"shortsLockupViewModel":{"onTap":{"innertubeCommand":{"reelWatchEndpoint":{"videoId":"ccccccccccc"}}},"overlayMetadata":{"primaryText":{"content":"third"}}}}}})")));
    // The repeated id is kept as a video of its own, not merged with the first.
    EXPECT_EQ(Ids(page.first.videos), (std::vector<std::string>{"aaaaaaaaaaa", "bbbbbbbbbbb", "aaaaaaaaaaa", "ccccccccccc"}));
    std::vector<std::size_t> entries;
    for (const ListedVideo& video : page.first.videos) entries.push_back(video.entry);
    EXPECT_EQ(entries, (std::vector<std::size_t>{1, 2, 3, 7}));
    EXPECT_EQ(page.first.entries, 7u);
    // Entries whose ids are skipped are not counted as not understood.
    EXPECT_EQ(page.first.notUnderstood, 0u);
    // The repeat keeps the title written beside it, not the first entry's title.
    EXPECT_EQ(page.first.videos[2].title, "first again");
}

// Two lists in one object come in the order the text has them, not by their names.
TEST(ReadListingPage, ReadsSiblingListsInTheTextsOrder)
{
    // zeta precedes alpha in the text; a reader that visited keys sorted by name would put alpha
    // first.
    const std::string data =
        R"({"contents":{"sectionListRenderer":{"zeta":{"itemSectionRenderer":{"contents":[)" +
        LockupVideo("zzzzzzzzzzz", "z") + R"(]}},"alpha":{"itemSectionRenderer":{"contents":[)" +
        LockupVideo("aaaaaaaaaaa", "a") + "]}}}}}";
    EXPECT_EQ(Ids(ReadListingPage(Page(data)).first.videos), (std::vector<std::string>{"zzzzzzzzzzz", "aaaaaaaaaaa"}));
}

TEST(ReadListingPage, FindsTheDataInEitherFormAndPassesOtherMentionsOfItsName)
{
    const std::string data = GridData(LockupVideo("aaaaaaaaaaa", "x"));
    // The third page mentions the name twice before the real assignment, and that assignment has a
    // line break after its equals sign.
    for (const std::string& page :
         {"<script>var ytInitialData = " + data + ";</script>", "<script>window[\"ytInitialData\"]=" + data + ";</script>",
          "<script>f(a.ytInitialData,a.ytcfg); ytInitialData == x;</script><script>var ytInitialData =\n" + data + ";</script>"}) {
        EXPECT_EQ(Ids(ReadListingPage(page).first.videos), std::vector<std::string>{"aaaaaaaaaaa"}) << page;
    }
}

TEST(ReadListingPage, EndsTheDataAtItsOwnBraceNotAtOnesInsideItsStrings)
{
    // The title holds braces, brackets, an escaped quote and an escaped backslash, and a stray
    // closing brace follows in a later script. The data must end at its real closing brace, and
    // the title must decode to the unescaped text.
    const ListingPage page =
        ReadListingPage(Page(GridData(LockupVideo("aaaaaaaaaaa", R"(a } ] \" { [ \\)"))) + "<script>var x = {}; }</script>");
    ASSERT_EQ(page.first.videos.size(), 1u);
    EXPECT_EQ(page.first.videos[0].title, R"(a } ] " { [ \)");
}

TEST(ReadListingPage, ReadsTheClientFromTheConfigurationInEitherForm)
{
    EXPECT_EQ(ReadListingPage(Page(GridData(""))).client.version, "2.20250226.01.00");
    // The flat form names the client through INNERTUBE_CLIENT_NAME and INNERTUBE_CLIENT_VERSION at
    // the top level of the block.
    const ListingPage flat = ReadListingPage(
        Page(GridData(""), R"({"INNERTUBE_CLIENT_NAME":"WEB_REMIX","INNERTUBE_CLIENT_VERSION":"1.20250101.01.00"})"));
    EXPECT_EQ(flat.client.name, "WEB_REMIX");
    EXPECT_EQ(flat.client.version, "1.20250101.01.00");
    // A block that is JavaScript rather than JSON comes first here.
    const ListingPage later = ReadListingPage("<script>ytcfg.set({\"A\": 'b'});</script>" + Page(GridData("")));
    EXPECT_EQ(later.client.name, "WEB");
}

TEST(ReadListingPage, TakesTheClientFromItsMemberNotFromTextThatNamesIt)
{
    // The first two members only mention INNERTUBE_CONTEXT inside strings, one of them with a
    // forged client. The real member has a space before its colon, and only that parsed member
    // counts.
    const ListingPage page = ReadListingPage(Page(
        GridData(""),
        R"({"NOTE":"INNERTUBE_CONTEXT","SAY":"\"INNERTUBE_CONTEXT\":{\"client\":{\"clientName\":\"EVIL\",\"clientVersion\":\"1\"}}",)"
        R"("INNERTUBE_CONTEXT" : {"client":{"clientName":"WEB","clientVersion":"2.1"}}})"));
    EXPECT_EQ(page.client.name, "WEB");
    EXPECT_EQ(page.client.version, "2.1");
}

TEST(ReadListingPage, TakesNoClientWhoseFieldsCouldBreakOutOfTheRequest)
{
    // A name holding a quote and a brace, and a version holding a space, both come back empty, so
    // neither can reach a request body.
    const ListingPage page = ReadListingPage(
        Page(GridData(""), R"({"INNERTUBE_CLIENT_NAME":"WEB\"}","INNERTUBE_CLIENT_VERSION":"2.2025 x"})"));
    EXPECT_EQ(page.client.name, "");
    EXPECT_EQ(page.client.version, "");
}

struct ErrorCase {
    const char* name;
    std::string page;
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class PageErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PageErrorTable, SaysWhy) { EXPECT_EQ(ErrorOf(GetParam().page), GetParam().error); }

// Alerts of type ERROR give their own text, from runs or from simpleText, as the message. 300
// nested arrays go past the depth the reader accepts.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageErrorTable,
    ::testing::Values(
        ErrorCase{"NoData", "<html><body>consent</body></html>", "no listing data on the page"},
        ErrorCase{"DataCutShort", "<script>var ytInitialData = {\"contents\":{\"a\":[1,2", "the listing data is no JSON"},
        ErrorCase{"DataNoJson", "<script>var ytInitialData = {contents: 'x'};</script>", "the listing data is no JSON"},
        ErrorCase{"MissingPlaylist",
                  Page(R"({"alerts":[{"alertRenderer":{"type":"ERROR","text":{"runs":[{"text":"The playlist does not exist."}]}}}],"microformat":{"microformatDataRenderer":{"noindex":true}}})"),
                  "The playlist does not exist."},
        ErrorCase{"UnviewableType",
                  Page(R"({"alerts":[{"alertWithButtonRenderer":{"type":"ERROR","text":{"simpleText":"This playlist type is unviewable."}}}]})"),
                  "This playlist type is unviewable."},
        ErrorCase{"NestedTooDeeply",
                  Page("{\"contents\":" + std::string(300, '[') + std::string(300, ']') + "}"),
                  "the listing data is nested too deeply"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadListingPage, ReadsAListingDespiteAnAlertThatIsNoError)
{
    // substr(1) drops GridData's opening brace, so its members join the alerts member in one
    // object.
    const std::string data =
        R"({"alerts":[{"alertWithButtonRenderer":{"type":"INFO","text":{"simpleText":"Unavailable videos are hidden"}}}],)" +
        GridData(LockupVideo("aaaaaaaaaaa", "x")).substr(1);
    EXPECT_EQ(ReadListingPage(Page(data)).first.videos.size(), 1u);
}

// A channel tab as the service sends it: sort chips in the grid's header and
// an engagement panel in the page's header carry tokens of their own.
TEST(ReadListingPage, ContinuesWithTheTokenThatEndsTheListItself)
{
    // The grid header's chip and the engagement panel in the page header both carry tokens; only
    // the one inside the grid's own contents is the continuation.
    const std::string data =
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"richGridRenderer":{"header":{"chipBarViewModel":{"chips":[{"chipViewModel":{"text":"Popular","tapCommand":{"innertubeCommand":{"continuationCommand":{"token":"CHIP"}}}}}]}},"contents":[)" +
        LockupVideo("aaaaaaaaaaa", "x") + "," + Continuation("LIST") +
        R"(]}}}}]}},"header":{"pageHeaderRenderer":{"content":{"pageHeaderViewModel":{"description":{"onTap":{"innertubeCommand":{"showEngagementPanelEndpoint":{"engagementPanel":{"engagementPanelSectionListRenderer":{"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[)" +
        Continuation("PANEL") + "]}}]}}}}}}}}}}}}}";
    EXPECT_EQ(ReadListingPage(Page(data)).first.continuation, "LIST");
    // A page whose header comes first reads the same.
    const std::string headerFirst =
        R"({"header":{"itemSectionRenderer":{"contents":[)" + Continuation("PANEL") + "]}}," +
        GridData(Continuation("LIST") + "," + LockupVideo("aaaaaaaaaaa", "x")).substr(1);
    EXPECT_EQ(ReadListingPage(Page(headerFirst)).first.continuation, "LIST");
}

TEST(ReadListingPage, ReadsATokenWrappedInACommandExecutor)
{
    // The token sits in the second command of a commandExecutorCommand, after a showLoading
    // command.
    const std::string wrapped =
        R"({"continuationItemRenderer":{"continuationEndpoint":{"commandExecutorCommand":{"commands":[{"showLoading":{}},{"continuationCommand":{"token":"WRAPPED"}}]}}}})";
    EXPECT_EQ(ReadListingPage(Page(GridData(LockupVideo("aaaaaaaaaaa", "x") + "," + wrapped))).first.continuation, "WRAPPED");
}

TEST(ReadListingPage, ReadsAPlaylistsTitleAndId)
{
    // The playlist id comes from the browse_id tracking parameter with its VL prefix removed, and
    // the title's JSON escape is decoded.
    const std::string data =
        R"({"responseContext":{"serviceTrackingParams":[{"service":"GFEEDBACK","params":[{"key":"browse_id","value":"VLPLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr"}]}]},)"
        R"("contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[{"playlistVideoListRenderer":{"contents":[)" +
        PlaylistVideo("u2ah9tWTkmk", "one") + "," + Continuation("NEXT") +
        R"(]}}]}}]}}}}]}},"metadata":{"playlistMetadataRenderer":{"title":"TOP 150 Songs \u00e9"}}})";
    const ListingPage page = ReadListingPage(Page(data));
    EXPECT_EQ(page.title, "TOP 150 Songs \xc3\xa9");
    EXPECT_EQ(page.playlistId, "PLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr");
    // A playlist page names no channel id.
    EXPECT_EQ(page.channelId, "");
    EXPECT_EQ(page.first.continuation, "NEXT");
    EXPECT_EQ(Ids(page.first.videos), std::vector<std::string>{"u2ah9tWTkmk"});

    // Without playlist metadata, the title and the playlist id come from the microformat, the id
    // from its canonical link's list parameter with other parameters ignored.
    const ListingPage canonical = ReadListingPage(Page(
        R"({"microformat":{"microformatDataRenderer":{"title":"Mix","urlCanonical":"http://www.youtube.com/playlist?list=PLXJg25X-OulsVsnvZ7RVtSDW-id9_RzAO&x=1"}}})"));
    EXPECT_EQ(canonical.title, "Mix");
    EXPECT_EQ(canonical.playlistId, "PLXJg25X-OulsVsnvZ7RVtSDW-id9_RzAO");
    // A canonical list value holding a slash gives no playlist id.
    const ListingPage odd = ReadListingPage(Page(
        R"({"microformat":{"microformatDataRenderer":{"urlCanonical":"http://www.youtube.com/playlist?list=PL/../x"}}})"));
    EXPECT_EQ(odd.playlistId, "");
}

TEST(ReadListingPage, ReadsAChannelsNameIdAndHandleAndOnlyAHandleThatIsOne)
{
    // Builds a channel page whose metadata carries the given vanity link.
    const auto channel = [](const std::string& vanity) {
        return ReadListingPage(Page(
            R"({"metadata":{"channelMetadataRenderer":{"title":"Creative Commons","externalId":"UCTwECeGqMZee77BjdoYtI2Q","vanityChannelUrl":")" +
            vanity + R"("}}})"));
    };
    const ListingPage page = channel("http://www.youtube.com/@creativecommons");
    EXPECT_EQ(page.title, "Creative Commons");
    EXPECT_EQ(page.channelId, "UCTwECeGqMZee77BjdoYtI2Q");
    EXPECT_EQ(page.handle, "@creativecommons");
    EXPECT_EQ(page.playlistId, "");
    // A handle may hold letters beyond ASCII and a dot. A space, a query, a control character or a
    // path without @ gives no handle.
    EXPECT_EQ(channel("http://www.youtube.com/@caf\u00e9.tv").handle, "@caf\u00e9.tv");
    EXPECT_EQ(channel("http://www.youtube.com/@a b").handle, "");
    EXPECT_EQ(channel("http://www.youtube.com/@a?x=1").handle, "");
    EXPECT_EQ(channel("http://www.youtube.com/@a\\u001b[2J").handle, "");
    EXPECT_EQ(channel("http://www.youtube.com/c/creativecommons").handle, "");
}

// A channel's pictures in either form of its header, each list in the page's
// order, the metadata's avatar before the header's; the older header alone
// names the channel too. Links are read as written, checked only when chosen.
struct PicturesCase {
    const char* name;
    test::ChannelHeaderForm form;
    // Whether the page also has channel metadata, whose avatar is read before the header's.
    bool metadata;
    std::vector<NamedPicture> metadataAvatar, avatar, banner;
    std::vector<NamedPicture> read;  // the avatar
};

void PrintTo(const PicturesCase& c, std::ostream* os) { *os << c.name; }

// Turns the expected pictures into the fixture's form, so the same values both build the page and
// check it.
std::vector<test::FixturePicture> Fixture(const std::vector<NamedPicture>& pictures)
{
    std::vector<test::FixturePicture> fixture;
    for (const NamedPicture& p : pictures) fixture.push_back({p.link, p.width, p.height});
    return fixture;
}

class ChannelPicturesTable : public ::testing::TestWithParam<PicturesCase> {};

TEST_P(ChannelPicturesTable, AreReadInThePagesOrder)
{
    const PicturesCase& row = GetParam();
    test::FixtureChannel channel;
    // The name is written with JSON escapes, so the title read must come out as the decoded UTF-8
    // text expected below.
    channel.name = "Caf\\u00e9 \\u0026 Co";
    channel.channelId = "UCh8gHdtzO2tXd593_bjErWg";
    channel.form = row.form;
    channel.metadata = row.metadata;
    channel.metadataAvatar = Fixture(row.metadataAvatar);
    channel.avatar = Fixture(row.avatar);
    channel.banner = Fixture(row.banner);
    // One video and a NEXT token sit beside the header, so reading the pictures must not disturb
    // the list.
    const ListingPage page = ReadListingPage(test::ChannelPageWithPictures(channel, {{"aaaaaaaaaaa", "x"}}, "NEXT"));
    EXPECT_EQ(page.title, "Caf\xc3\xa9 & Co");
    EXPECT_EQ(page.channelId, "UCh8gHdtzO2tXd593_bjErWg");
    EXPECT_EQ(page.avatar, row.read);
    EXPECT_EQ(page.banner, row.banner);
    EXPECT_EQ(Ids(page.first.videos), std::vector<std::string>{"aaaaaaaaaaa"});
    EXPECT_EQ(page.first.continuation, "NEXT");
}

const NamedPicture kS900{"https://yt3.googleusercontent.com/ytc/a=s900-c-k-c0x00ffffff-no-rj", 900, 900};
const NamedPicture kS72{"https://yt3.googleusercontent.com/ytc/a=s72-c-k-c0x00ffffff-no-rj", 72, 72};
const NamedPicture kS160{"https://yt3.googleusercontent.com/ytc/a=s160-c-k-c0x00ffffff-no-rj", 160, 160};
const NamedPicture kW1060{"https://yt3.googleusercontent.com/bn=w1060-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj", 1060, 175};
const NamedPicture kW2560{"https://yt3.googleusercontent.com/bn=w2560-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj", 2560, 424};
// A link with no size, so its width and height stay at their defaults.
const NamedPicture kSizeless{"https://yt3.googleusercontent.com/bn"};
const NamedPicture kOldS88{"https://yt3.ggpht.com/ytc/b=s88-c-k-no-mo-rj-c0xffffff", 88, 88};
// A protocol-relative link is kept as written.
const NamedPicture kOldS48{"//yt3.ggpht.com/ytc/b=s48-c-k-no-mo-rj-c0xffffff", 48, 48};
// A link on another host is read as well, as the rows below show.
const NamedPicture kForeign{"http://example.com/b.jpg", 176, 176};
const NamedPicture kOldBanner{"https://yt3.ggpht.com/bn=w1060-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj", 1060, 175};

// In the first row the metadata's one avatar precedes the header's three, and sizeless entries
// keep their places. Banners come in the page's order, not sorted by width.
INSTANTIATE_TEST_SUITE_P(
    Headers, ChannelPicturesTable,
    ::testing::Values(
        PicturesCase{"PageHeaderAfterMetadata", test::ChannelHeaderForm::PageHeader, true, {kS900}, {kS72, kS160, kSizeless},
                     {kW2560, kSizeless, kW1060}, {kS900, kS72, kS160, kSizeless}},
        PicturesCase{"PageHeaderWithoutBanner", test::ChannelHeaderForm::PageHeader, true, {}, {kS160, kS72}, {},
                     {kS160, kS72}},
        PicturesCase{"OlderHeaderAlone", test::ChannelHeaderForm::C4Tabbed, false, {}, {kOldS88, kOldS48, kForeign},
                     {kOldBanner}, {kOldS88, kOldS48, kForeign}},
        PicturesCase{"OlderHeaderAfterMetadata", test::ChannelHeaderForm::C4Tabbed, true, {kS900}, {kOldS88}, {},
                     {kS900, kOldS88}}),
    [](const auto& info) { return std::string(info.param.name); });

// A size is a whole number of 1 to 100000, else none; a picture needs a link;
// a kind holds kMaxNamedPictures at most, the page's first.
TEST(ReadListingPage, ReadsAPicturesSizeOnlyInRangeAndSoManyOfAKind)
{
    // Only a JSON whole number from 1 to 100000 is a size. Zero, a negative, a number too large,
    // 72.0, a string, a boolean, a value beyond 32 bits or null each give 0. Entries with no url,
    // an empty url or a url that is no string are dropped, which leaves a to e.
    const std::string sized =
        R"({"url":"a","width":1,"height":100000},{"url":"b","width":0,"height":-72},)"
        R"({"url":"c","width":100001,"height":72.0},{"url":"d","width":"72","height":true},)"
        R"({"url":"e","width":4294967368,"height":null},{"width":72,"height":72},{"url":"","width":72},{"url":7})";
    std::string many;
    // Six more banner sources than the cap, to show that the first kMaxNamedPictures are the ones
    // kept.
    for (std::size_t i = 0; i < kMaxNamedPictures + 6; ++i)
        many += std::string(many.empty() ? "" : ",") + R"({"url":"p)" + std::to_string(i) + R"("})";
    const ListingPage page = ReadListingPage(Page(
        R"({"metadata":{"channelMetadataRenderer":{"title":"C","externalId":"UCTwECeGqMZee77BjdoYtI2Q","avatar":{"thumbnails":[)" +
        sized + R"(]}}},"header":{"pageHeaderRenderer":{"content":{"pageHeaderViewModel":{"banner":{"imageBannerViewModel":{"image":{"sources":[)" +
        many + "]}}}}}}}}"));
    EXPECT_EQ(page.avatar, (std::vector<NamedPicture>{{"a", 1, 100000}, {"b", 0, 0}, {"c", 0, 0}, {"d", 0, 0}, {"e", 0, 0}}));
    // ASSERT stops the test before front and back are read from a banner list of the wrong size.
    ASSERT_EQ(page.banner.size(), kMaxNamedPictures);
    EXPECT_EQ(page.banner.front().link, "p0");
    EXPECT_EQ(page.banner.back().link, "p" + std::to_string(kMaxNamedPictures - 1));
}

TEST(ReadContinuationAnswer, ReadsTheItemsOfAnAppendOrAReload)
{
    const std::string append = R"({"responseContext":{},"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
                               LockupVideo("aaaaaaaaaaa", "x") + "," + LockupVideo("bbbbbbbbbbb", "y") + "," +
                               Continuation("NEXT") + R"(],"targetId":"browse-feedUC"}}]})";
    const ListingPart part = ReadContinuationAnswer(append);
    EXPECT_EQ(Ids(part.videos), (std::vector<std::string>{"aaaaaaaaaaa", "bbbbbbbbbbb"}));
    EXPECT_EQ(part.continuation, "NEXT");

    // A reload command reads like an append. Without a token the part ends the listing with an
    // empty continuation.
    const std::string reload = R"({"onResponseReceivedActions":[{"reloadContinuationItemsCommand":{"continuationItems":[)" +
                               PlaylistVideo("ccccccccccc", "z") + "]}}]}";
    const ListingPart last = ReadContinuationAnswer(reload);
    EXPECT_EQ(Ids(last.videos), std::vector<std::string>{"ccccccccccc"});
    EXPECT_EQ(last.continuation, "");

    // A token alone, with no video beside it, still continues the list.
    EXPECT_EQ(ReadContinuationAnswer(R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
                                     Continuation("ONLY") + "]}}]}")
                  .continuation,
              "ONLY");
}

// What is no answer of the service fails its part, in words that say what
// came instead.
struct AnswerCase {
    const char* name;
    std::string answer;
    std::string error;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerErrorTable : public ::testing::TestWithParam<AnswerCase> {};

// ADD_FAILURE marks a row that read without throwing; the caught message must match exactly.
TEST_P(AnswerErrorTable, SaysWhatCameInstead)
{
    try {
        ReadContinuationAnswer(GetParam().answer);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), GetParam().error);
    }
}

// Blank text is empty, and anything but one whole JSON object, trailing text included, is no JSON.
// An object with neither actions nor an error holds no list, and an error object gives its
// message. An empty list is refused, and a token of 16 KiB plus one byte is too long.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerErrorTable,
    ::testing::Values(
        AnswerCase{"Empty", "", "the answer is empty"}, AnswerCase{"Spaces", " \r\n", "the answer is empty"},
        AnswerCase{"Array", "[1,2]", "the answer is no JSON"},
        AnswerCase{"CutShort", "{\"a\":", "the answer is no JSON"},
        AnswerCase{"Html", "<html>rate limited</html>", "the answer is no JSON"},
        AnswerCase{"Trailing", "{} trailing", "the answer is no JSON"},
        AnswerCase{"EmptyObject", "{}", "the answer holds no list of items"},
        AnswerCase{"OnlyContext", R"({"responseContext":{}})", "the answer holds no list of items"},
        AnswerCase{"ErrorObject",
                   R"({"error":{"code":400,"message":"Request contains an invalid argument.","status":"INVALID_ARGUMENT"}})",
                   "the answer is an error: Request contains an invalid argument."},
        AnswerCase{"EmptyList", R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[]}}]})",
                   "the answer lists nothing"},
        AnswerCase{"TokenTooLong",
                   R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
                       Continuation(std::string(16 * 1024 + 1, 'T')) + "]}}]}",
                   "its continuation token is longer than 16 KiB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContinuationBody, IsTheRequestWithEveryValueAJsonString)
{
    // The client's name and version and the token go in as JSON strings, beside an hl of en.
    EXPECT_EQ(ContinuationBody({"WEB", "2.20250226.01.00"}, "4qmFsgKBARIk%3D%3D"),
              R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.20250226.01.00","hl":"en"}},"continuation":"4qmFsgKBARIk%3D%3D"})");
    EXPECT_EQ(ContinuationBody({"WEB", "2"}, "a\"}\\\n\x01\xc3\xa9\xff"),
              "{\"context\":{\"client\":{\"clientName\":\"WEB\",\"clientVersion\":\"2\",\"hl\":\"en\"}},"
              "\"continuation\":\"a\\\"}\\\\\\n\\u0001\xc3\xa9\xef\xbf\xbd\"}");
}

TEST(ContinuationAddress, IsTheBrowseEndpointOfThePageHost)
{
    // The given host, port included, goes before /youtubei/v1/browse, with pretty printing turned
    // off.
    EXPECT_EQ(ContinuationAddress("www.youtube.com"), "https://www.youtube.com/youtubei/v1/browse?prettyPrint=false");
    EXPECT_EQ(ContinuationAddress("localhost:8443"), "https://localhost:8443/youtubei/v1/browse?prettyPrint=false");
}

// ---- the forms of June 2026 ----

// A playlist's item as the service has sent them since June 2026: a lockup
// standing in the itemSectionRenderer's contents.
std::string PlaylistLockup(const std::string& id, const std::string& title, const std::string& type = "VIDEO",
                           const std::string& sources = R"([{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg","width":168,"height":94}])")
{
    // The newer playlist item: a bare lockupViewModel, not wrapped in a richItemRenderer, whose
    // content type and picture sources can be varied.
    return R"({"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":)" + sources +
           R"(}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":")" + title + R"("}}},"contentId":")" + id +
           R"(","contentType":"LOCKUP_CONTENT_TYPE_)" + type + R"("}})";
}

std::string ContinuationViewModel(const std::string& token)
{
    // The newer token form: a continuationItemViewModel, with the token under innertubeCommand's
    // continuationCommand.
    return R"({"continuationItemViewModel":{"continuationCommand":{"innertubeCommand":{"commandMetadata":{"webCommandMetadata":{"sendPost":true,"apiUrl":"/youtubei/v1/browse"}},"continuationCommand":{"token":")" +
           token + R"(","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}}})";
}

// The data of a playlist page in the June 2026 form, its list holding `items`.
std::string SectionData(const std::string& items, const std::string& around = "")
{
    // around is spliced in after the contents member and must begin with a comma, so tests can add
    // a header, a sidebar or metadata.
    return R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[)" +
           items + R"(]}}]}}}}]}})" + around + "}";
}

TEST(ReadListingPage, ReadsTheJune2026PlaylistFormAndItsContinuation)
{
    const ListingPage page = ReadListingPage(Page(SectionData(
        PlaylistLockup("u2ah9tWTkmk", "Ordinary") + "," + PlaylistLockup("BD-LB23rRBE", "Open \\u00e9") + "," +
        ContinuationViewModel("NEXT%3D%3DM6"))));
    EXPECT_EQ(Ids(page.first.videos), (std::vector<std::string>{"u2ah9tWTkmk", "BD-LB23rRBE"}));
    EXPECT_EQ(page.first.videos[1].title, "Open \xc3\xa9");
    // The token is returned exactly as written, its percent escapes left alone.
    EXPECT_EQ(page.first.continuation, "NEXT%3D%3DM6");
    EXPECT_EQ(page.first.notUnderstood, 0u);

    // Continuation answers carry the same newer forms.
    const ListingPart part = ReadContinuationAnswer(
        R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
        PlaylistLockup("aaaaaaaaaaa", "more") + "," + ContinuationViewModel("LAST") + "]}}]}");
    EXPECT_EQ(Ids(part.videos), std::vector<std::string>{"aaaaaaaaaaa"});
    EXPECT_EQ(part.continuation, "LAST");
}

// Each item a list may hold: a video, passed on purpose, or not understood.
struct ItemCase {
    const char* name;
    std::string item;
    // How many videos the item itself adds; the two lockups around it come on top.
    std::size_t videos;
    std::size_t notUnderstood;
    // Checked only when the item gives one video.
    bool unavailable = false;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class ItemTable : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemTable, IsAVideoPassedOrCounted)
{
    // The item between two videos: the list is one whatever the item is.
    const ListingPage page = ReadListingPage(Page(SectionData(
        PlaylistLockup("aaaaaaaaaaa", "before") + "," + GetParam().item + "," + PlaylistLockup("bbbbbbbbbbb", "after"))));
    // The two lockups around the item add two videos to whatever it gives.
    EXPECT_EQ(page.first.videos.size(), GetParam().videos + 2);
    EXPECT_EQ(page.first.notUnderstood, GetParam().notUnderstood);
    if (GetParam().videos == 1) {
        EXPECT_EQ(page.first.videos[1].unavailable, GetParam().unavailable);
    }
}

// A lockup titled [Private video] is read but unavailable, and so is one without sources. Movies
// and stations count as videos, but a movie without a picture, or with no video id such as FILM-1,
// is not understood. Playlist, podcast and channel lockups and messages are passed silently. An
// unknown type, an unknown renderer, even inside a grid item, or an item that is no object counts
// as not understood.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemTable,
    ::testing::Values(
        ItemCase{"Video", PlaylistLockup("ccccccccccc", "v"), 1, 0},
        ItemCase{"PrivateVideo", PlaylistLockup("ccccccccccc", "[Private video]"), 1, 0, true},
        ItemCase{"DeletedVideo", PlaylistLockup("ccccccccccc", "[Deleted video]", "VIDEO", "[]"), 1, 0, true},
        ItemCase{"Movie", PlaylistLockup("ccccccccccc", "A film", "MOVIE"), 1, 0},
        ItemCase{"Station", PlaylistLockup("ccccccccccc", "24/7 radio", "STATION"), 1, 0},
        ItemCase{"MovieWithoutPicture", PlaylistLockup("ccccccccccc", "A film", "MOVIE", "[]"), 0, 1},
        ItemCase{"MovieWithoutVideoId", PlaylistLockup("FILM-1", "A film", "MOVIE"), 0, 1},
        ItemCase{"UnknownLockupType", PlaylistLockup("ccccccccccc", "?", "HOLOGRAM"), 0, 1},
        ItemCase{"PlaylistLockup", PlaylistLockup("PLx", "a playlist", "PLAYLIST"), 0, 0},
        ItemCase{"PodcastLockup", PlaylistLockup("PLx", "a podcast", "PODCAST"), 0, 0},
        ItemCase{"ChannelLockup", PlaylistLockup("UCx", "a channel", "CHANNEL"), 0, 0},
        ItemCase{"Message", R"({"messageRenderer":{"text":{"simpleText":"Some videos are hidden"}}})", 0, 0},
        ItemCase{"UnknownRenderer", R"({"videoCardViewModel":{"videoId":"ccccccccccc"}})", 0, 1},
        ItemCase{"UnknownInsideGridItem", R"({"richItemRenderer":{"content":{"videoCardViewModel":{"id":"c"}}}})", 0, 1},
        ItemCase{"NoObject", R"("ccccccccccc")", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadListingPage, CountsAListOfItemsInNoKnownForm)
{
    // Unknown items are counted, not thrown: three of them give an empty list and a count of 3.
    const std::string unknown = R"({"videoCardViewModel":{"videoId":"ccccccccccc","title":"x"}})";
    const ListingPage page = ReadListingPage(Page(SectionData(unknown + "," + unknown + "," + unknown)));
    EXPECT_TRUE(page.first.videos.empty());
    EXPECT_EQ(page.first.notUnderstood, 3u);
}

// Half an emoji: a lone surrogate escape reads as U+FFFD, and the rest as written.
TEST(ReadListingPage, ReadsALoneSurrogateAsTheReplacementCharacter)
{
    // The escapes are a lone high surrogate, a lone low one, a proper pair, two highs in a row,
    // and an escaped backslash followed by text that only looks like an escape.
    const ListingPage page = ReadListingPage(Page(SectionData(
        PlaylistLockup("aaaaaaaaaaa", "cut \\ud83d") + "," + PlaylistLockup("bbbbbbbbbbb", "\\ude00 low") + "," +
        PlaylistLockup("ccccccccccc", "whole \\ud83d\\ude00") + "," + PlaylistLockup("ddddddddddd", "two \\ud83d\\ud83d!") +
        "," + PlaylistLockup("eeeeeeeeeee", "not one \\\\ud83d"))));
    ASSERT_EQ(page.first.videos.size(), 5u);
    EXPECT_EQ(page.first.videos[0].title, "cut \xef\xbf\xbd");
    EXPECT_EQ(page.first.videos[1].title, "\xef\xbf\xbd low");
    EXPECT_EQ(page.first.videos[2].title, "whole \xf0\x9f\x98\x80");
    EXPECT_EQ(page.first.videos[3].title, "two \xef\xbf\xbd\xef\xbf\xbd!");
    EXPECT_EQ(page.first.videos[4].title, "not one \\ud83d");
    // Half an emoji as raw bytes, and a byte that is no UTF-8 at all.
    const ListingPage raw = ReadListingPage(Page(SectionData(PlaylistLockup("aaaaaaaaaaa", "cut \xf0\x9f") + "," +
                                                             PlaylistLockup("bbbbbbbbbbb", "latin \xe9 1"))));
    ASSERT_EQ(raw.first.videos.size(), 2u);
    // Replaced as the program's decoder replaces such bytes everywhere.
    EXPECT_EQ(WellFormedUtf8(raw.first.videos[0].title), raw.first.videos[0].title);
    // How many replacement characters the cut sequence gives is left to the decoder; only the
    // start of the title is fixed.
    EXPECT_EQ(raw.first.videos[0].title.rfind("cut \xef\xbf\xbd", 0), 0u);
    EXPECT_EQ(raw.first.videos[1].title, "latin \xef\xbf\xbd 1");
    // A lone surrogate in a continuation answer is replaced in the same way.
    EXPECT_EQ(ReadContinuationAnswer(R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
                                     PlaylistLockup("aaaaaaaaaaa", "\\udbff") + "]}}]}")
                  .videos[0]
                  .title,
              "\xef\xbf\xbd");
}

// How many videos a playlist says it holds, in the header's forms of either
// year; a channel's header counts all its videos, so says none.
struct CountCase {
    const char* name;
    // Members spliced in beside contents: a sidebar, a header or channel metadata.
    std::string around;
    // nullopt when the page gives no count of videos.
    std::optional<std::size_t> count;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ShownCountTable : public ::testing::TestWithParam<CountCase> {};

TEST_P(ShownCountTable, IsReadFromTheHeaderOrSidebar)
{
    EXPECT_EQ(ReadListingPage(Page(SectionData(PlaylistLockup("aaaaaaaaaaa", "x"), GetParam().around))).shownCount,
              GetParam().count);
}

// Counts come from runs joined into one text or from a single text part, with thousands separated
// by commas. One video is singular and No videos means 0. A views figure alone gives no count, and
// a channel page gives none even when a header shows 30 videos.
INSTANTIATE_TEST_SUITE_P(
    Counts, ShownCountTable,
    ::testing::Values(
        CountCase{"Sidebar", R"(,"sidebar":{"playlistSidebarRenderer":{"items":[{"playlistSidebarPrimaryInfoRenderer":{"stats":[{"runs":[{"text":"150"},{"text":" videos"}]},{"simpleText":"143,206 views"}]}}]}})", 150},
        CountCase{"PageHeader", R"(,"header":{"pageHeaderRenderer":{"content":{"pageHeaderViewModel":{"metadata":{"contentMetadataViewModel":{"metadataRows":[{"metadataParts":[{"text":{"content":"Playlist"}},{"text":{"content":"1,204 videos"}},{"text":{"content":"9 views"}}]}]}}}}}})", 1204},
        CountCase{"OneVideo", R"(,"header":{"playlistHeaderRenderer":{"numVideosText":{"runs":[{"text":"1"},{"text":" video"}]}}})", 1},
        CountCase{"NoVideos", R"(,"header":{"playlistHeaderRenderer":{"numVideosText":{"simpleText":"No videos"}}})", 0},
        CountCase{"ViewsOnly", R"(,"sidebar":{"x":{"stats":[{"simpleText":"143,206 views"}]}})", std::nullopt},
        CountCase{"None", "", std::nullopt},
        CountCase{"Channel", R"(,"metadata":{"channelMetadataRenderer":{"title":"C","externalId":"UCTwECeGqMZee77BjdoYtI2Q"}},"header":{"x":{"content":"30 videos"}})", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadListingPage, ReadsTheVisitorTheSelectedTabAndAHiddenUnavailableNotice)
{
    // Only the second tab is marked selected and holds content; the first tab, Home, must not be
    // taken.
    const std::string data =
        R"({"responseContext":{"visitorData":"CgtIMmFQcHU2N2luYyiy2N7LBg%3D%3D"},"alerts":[{"alertWithButtonRenderer":{"type":"INFO","text":{"simpleText":"Unavailable videos are hidden"}}}],)"
        R"("contents":{"twoColumnBrowseResultsRenderer":{"tabs":[)"
        R"({"tabRenderer":{"endpoint":{"commandMetadata":{"webCommandMetadata":{"url":"/@cc/featured"}}},"title":"Home"}},)"
        R"({"tabRenderer":{"endpoint":{"commandMetadata":{"webCommandMetadata":{"url":"/@cc/shorts"}}},"title":"Shorts","selected":true,"content":{"richGridRenderer":{"contents":[)" +
        LockupVideo("aaaaaaaaaaa", "x") + "]}}}}]}}}";
    const ListingPage page = ReadListingPage(Page(data));
    // visitorData is taken from responseContext as written, percent escapes and all.
    EXPECT_EQ(page.visitorData, "CgtIMmFQcHU2N2luYyiy2N7LBg%3D%3D");
    EXPECT_EQ(page.selectedTab, "shorts");
    EXPECT_TRUE(page.unavailableHidden);
    EXPECT_EQ(page.first.videos.size(), 1u);

    // A visitor that could break out of a header is none.
    EXPECT_EQ(ReadListingPage(Page(R"({"responseContext":{"visitorData":"a\r\nX-Evil: 1"}})")).visitorData, "");
    // Without the informational alert the flag stays false.
    EXPECT_FALSE(ReadListingPage(Page(SectionData(""))).unavailableHidden);
}

// An item larger than any the service sends is held no further than its
// budget: it counts as not understood, and the list reads on.
TEST(ReadListingPage, HoldsAnItemNoFurtherThanItsBudget)
{
    // A lockup padded with an array of 70000 numbers, so that its text goes past the item budget.
    std::string huge = R"({"lockupViewModel":{"contentId":"ccccccccccc","contentType":"LOCKUP_CONTENT_TYPE_VIDEO","padding":[)";
    for (int i = 0; i < 70000; ++i) huge += i ? ",0" : "0";
    huge += "]}}";
    const ListingPage page =
        ReadListingPage(Page(SectionData(huge + "," + PlaylistLockup("aaaaaaaaaaa", "after") + "," + ContinuationViewModel("N"))));
    EXPECT_EQ(Ids(page.first.videos), std::vector<std::string>{"aaaaaaaaaaa"});
    EXPECT_EQ(page.first.notUnderstood, 1u);
    EXPECT_EQ(page.first.continuation, "N");
}

TEST(ContinuationBody, CarriesTheVisitorInTheClient)
{
    // A third argument adds visitorData as the client's last member, after hl.
    EXPECT_EQ(ContinuationBody({"WEB", "2.1"}, "T", "CgtI%3D"),
              R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.1","hl":"en","visitorData":"CgtI%3D"}},"continuation":"T"})");
}

TEST(ServiceErrorMessage, IsTheMessageOfAnErrorObjectOnly)
{
    // Only the message string of an error object comes back; HTML, or an error that is no object,
    // gives an empty string.
    EXPECT_EQ(ServiceErrorMessage(R"({"error":{"code":400,"message":"Request contains an invalid argument.","status":"INVALID_ARGUMENT"}})"),
              "Request contains an invalid argument.");
    EXPECT_EQ(ServiceErrorMessage("<html>400</html>"), "");
    EXPECT_EQ(ServiceErrorMessage(R"({"error":"x"})"), "");
}

}  // namespace
}  // namespace quillane
