/*
 * Tests the listing reader. ReadListingPage takes an HTML page, finds the JSON given to
 * ytInitialData and the ytcfg.set configuration, and returns the first part of videos, its
 * continuation token, the client name and version, and any playlist or channel title, id and
 * handle. ReadContinuationAnswer reads the JSON answer to a continuation request into the next
 * part, and ContinuationBody and ContinuationAddress build that request. ListingState joins the
 * parts: Take merges a part and drops videos already seen, NextToken gives the token to ask for
 * next, and the listing ends on an empty or repeated token, a part with no new video, or a part
 * limit.
 */
#include "cli/Listing.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

// A page as the service sends it: a configuration block, the data, scripts
// around them.
std::string Page(const std::string& data,
                 const std::string& config = R"({"INNERTUBE_CONTEXT":{"client":{"hl":"en","clientName":"WEB","clientVersion":"2.20250226.01.00"}}})")
{
    // After the data's closing brace comes a ';' and then a second ytcfg.set block written as
    // JavaScript with a single-quoted string, so the reader must stop the data at its own end and
    // must not take the client from the last configuration block.
    return "<html><head><script>ytcfg.set(" + config + ");</script></head><body><script>var ytInitialData = " + data +
           ";</script><script>ytcfg.set({\"CSI_SERVICE_NAME\": 'youtube'});</script></body></html>";
}

// The data of a channel tab whose grid holds `items`.
std::string GridData(const std::string& items)
{
    // Items are spliced in raw between '[' and ']', so callers pass them already joined with
    // commas; an empty string gives a grid with no items, which the client and error tests use for
    // a page with nothing to list.
    return R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"richGridRenderer":{"contents":[)" +
           items + "]}}}}]}}}";
}

std::string Continuation(const std::string& token)
{
    // The token is spliced in unescaped, so every token used with it holds no quote or backslash.
    return R"({"continuationItemRenderer":{"trigger":"CONTINUATION_TRIGGER_ON_ITEM_SHOWN","continuationEndpoint":{"continuationCommand":{"token":")" +
           token + R"(","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}})";
}

// A caller's extra replaces the isPlayable member rather than adding to it, so the shorts row
// builds an item with no isPlayable at all and still expects it to read as available.
std::string PlaylistVideo(const std::string& id, const std::string& title, const std::string& extra = R"("isPlayable":true)")
{
    return R"({"playlistVideoRenderer":{"videoId":")" + id +
           R"(","thumbnail":{"thumbnails":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg","width":168,"height":94}]},"title":{"runs":[{"text":")" +
           title + R"("}]},)" + extra + "}}";
}

std::string LockupVideo(const std::string& id, const std::string& title)
{
    return R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg"}]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":")" +
           title + R"("}}},"contentId":")" + id + R"(","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}}}})";
}

// Reduces a list to its ids, so order and duplicates can be checked with one vector comparison.
std::vector<std::string> Ids(const std::vector<ListedVideo>& videos)
{
    std::vector<std::string> ids;
    for (const ListedVideo& v : videos) ids.push_back(v.id);
    return ids;
}

// Gives the message of the Exception that ReadListingPage throws, or "(none)" when it succeeds, so
// a table row can expect an exact message; an exception of any other type escapes and fails the
// test.
std::string ErrorOf(const std::string& page)
{
    try {
        ReadListingPage(page);
    } catch (const Exception& e) {
        return e.what();
    }
    return "(none)";
}

// Each renderer a listing shows videos with, as the one item of a list.
struct RendererCase {
    // Also the test's name suffix through the generator at the end of the instantiation, so each
    // must be unique and a valid identifier.
    const char* name;
    std::string item;
    // The expected id, title, kind and unavailable flag, in the member order of ListedVideo that
    // Part below also relies on.
    ListedVideo video;
};

// gtest finds this overload by lookup and prints only the case name, so a failure message does not
// dump the long item JSON.
void PrintTo(const RendererCase& c, std::ostream* os) { *os << c.name; }

class RendererTable : public ::testing::TestWithParam<RendererCase> {};

// Each row must yield exactly one video; the size check is an ASSERT so a miss stops before
// indexing element 0.
TEST_P(RendererTable, GivesIdTitleKindAndAvailability)
{
    const ListingPage page = ReadListingPage(Page(GridData(GetParam().item)));
    ASSERT_EQ(page.first.videos.size(), 1u);
    EXPECT_EQ(page.first.videos[0].id, GetParam().video.id);
    EXPECT_EQ(page.first.videos[0].title, GetParam().video.title);
    EXPECT_EQ(page.first.videos[0].kind, GetParam().video.kind);
    EXPECT_EQ(page.first.videos[0].unavailable, GetParam().video.unavailable);
}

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

TEST(ReadListingPage, KeepsDocumentOrderAndEachVideoOnceAtItsFirstPlace)
{
    // The fourth item is a shorts lockup with no entityId and no picture, so its id can only come
    // from the reelWatchEndpoint.
    const ListingPage page = ReadListingPage(Page(GridData(
        LockupVideo("aaaaaaaaaaa", "first") + "," + LockupVideo("bbbbbbbbbbb", "second") + "," +
        LockupVideo("aaaaaaaaaaa", "first again") + "," +
        R"({"richItemRenderer":{"content":{"shortsLockupViewModel":{"onTap":{"innertubeCommand":{"reelWatchEndpoint":{"videoId":"ccccccccccc"}}},"overlayMetadata":{"primaryText":{"content":"third"}}}}}})")));
    // The id at the third place repeats the first, so three items of four survive, in the order
    // they appear.
    EXPECT_EQ(Ids(page.first.videos), (std::vector<std::string>{"aaaaaaaaaaa", "bbbbbbbbbbb", "ccccccccccc"}));
    // The first place wins, so the title stays "first" and not "first again".
    EXPECT_EQ(page.first.videos[0].title, "first");
}

TEST(ReadListingPage, LeavesOutItemsWhoseIdIsNoVideoIdAndLockupsOfOtherThings)
{
    // Only 11-character ids of the id alphabet are kept: "../../x/y.j" has the length but holds
    // '/' and '.', the second has twelve characters, and the third decodes to ten letters and a
    // newline. A lockup of playlist type is left out although its contentId looks like an id.
    const ListingPage page = ReadListingPage(Page(GridData(
        LockupVideo("../../x/y.j", "a path") + "," + LockupVideo("aaaaaaaaaaaa", "twelve") + "," +
        LockupVideo("aaaaaaaaaa\\n", "a line end") + "," +
        R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentId":"PLoumn5BIsU","contentType":"LOCKUP_CONTENT_TYPE_PLAYLIST"}}}},)" +
        LockupVideo("ddddddddddd", "kept"))));
    EXPECT_EQ(Ids(page.first.videos), std::vector<std::string>{"ddddddddddd"});
}

TEST(ReadListingPage, FindsTheDataInEitherFormAndPassesOtherMentionsOfItsName)
{
    const std::string data = GridData(LockupVideo("aaaaaaaaaaa", "x"));
    // The forms are a var assignment, a window["ytInitialData"]= assignment, and a page where the
    // name first shows up as a member access and a comparison before the real assignment, which
    // has a newline after '='.
    for (const std::string& page :
         {"<script>var ytInitialData = " + data + ";</script>", "<script>window[\"ytInitialData\"]=" + data + ";</script>",
          "<script>f(a.ytInitialData,a.ytcfg); ytInitialData == x;</script><script>var ytInitialData =\n" + data + ";</script>"}) {
        EXPECT_EQ(Ids(ReadListingPage(page).first.videos), std::vector<std::string>{"aaaaaaaaaaa"}) << page;
    }
}

TEST(ReadListingPage, EndsTheDataAtItsOwnBraceNotAtOnesInsideItsStrings)
{
    // The title holds braces, brackets, an escaped quote and an escaped backslash inside a JSON
    // string, and a later script has a stray '}', so brace matching must track strings and escapes
    // to find the data's end.
    const ListingPage page =
        ReadListingPage(Page(GridData(LockupVideo("aaaaaaaaaaa", R"(a } ] \" { [ \\)"))) + "<script>var x = {}; }</script>");
    ASSERT_EQ(page.first.videos.size(), 1u);
    EXPECT_EQ(page.first.videos[0].title, R"(a } ] " { [ \)");
}

TEST(ReadListingPage, ReadsTheClientFromTheConfigurationInEitherForm)
{
    // The default page gives the client in its nested INNERTUBE_CONTEXT.client form; the page
    // after it gives the flat INNERTUBE_CLIENT_NAME and INNERTUBE_CLIENT_VERSION members.
    EXPECT_EQ(ReadListingPage(Page(GridData(""))).client.version, "2.20250226.01.00");
    const ListingPage flat = ReadListingPage(
        Page(GridData(""), R"({"INNERTUBE_CLIENT_NAME":"WEB_REMIX","INNERTUBE_CLIENT_VERSION":"1.20250101.01.00"})"));
    EXPECT_EQ(flat.client.name, "WEB_REMIX");
    EXPECT_EQ(flat.client.version, "1.20250101.01.00");
    // A block that is JavaScript rather than JSON comes first here.
    const ListingPage later = ReadListingPage("<script>ytcfg.set({\"A\": 'b'});</script>" + Page(GridData("")));
    // The name comes from the second block, so a block that does not parse as JSON is passed over
    // rather than ending the search.
    EXPECT_EQ(later.client.name, "WEB");
}

TEST(ReadListingPage, TakesTheClientFromItsMemberNotFromTextThatNamesIt)
{
    // The key name appears first as a string value and again, with an escaped client inside, in
    // another string; the real member has spaces around its colon, so only parsing the object
    // finds it.
    const ListingPage page = ReadListingPage(Page(
        GridData(""),
        R"({"NOTE":"INNERTUBE_CONTEXT","SAY":"\"INNERTUBE_CONTEXT\":{\"client\":{\"clientName\":\"EVIL\",\"clientVersion\":\"1\"}}",)"
        R"("INNERTUBE_CONTEXT" : {"client":{"clientName":"WEB","clientVersion":"2.1"}}})"));
    EXPECT_EQ(page.client.name, "WEB");
    EXPECT_EQ(page.client.version, "2.1");
}

TEST(ReadListingPage, TakesNoClientWhoseFieldsCouldBreakOutOfTheRequest)
{
    // The name holds a quote and a brace and the version holds a space; both fields come back
    // empty.
    const ListingPage page = ReadListingPage(
        Page(GridData(""), R"({"INNERTUBE_CLIENT_NAME":"WEB\"}","INNERTUBE_CLIENT_VERSION":"2.2025 x"})"));
    EXPECT_EQ(page.client.name, "");
    EXPECT_EQ(page.client.version, "");
}

struct ErrorCase {
    const char* name;
    // The whole page text fed to ReadListingPage.
    std::string page;
    // The exact message expected from ErrorOf.
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class PageErrorTable : public ::testing::TestWithParam<ErrorCase> {};

// A page that reads without error gives "(none)" and fails the row.
TEST_P(PageErrorTable, SaysWhy) { EXPECT_EQ(ErrorOf(GetParam().page), GetParam().error); }

// A page with no ytInitialData, data that is cut short or uses unquoted keys, an alert of type
// ERROR whose text is given as runs or as simpleText, and 300 nested arrays past the reader's
// depth limit. An ERROR alert's own text becomes the message.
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
    // The alert is of type INFO, so it must not stop the listing from being read.
    const std::string data =
        R"({"alerts":[{"alertWithButtonRenderer":{"type":"INFO","text":{"simpleText":"Unavailable videos are hidden"}}}],)" +
        GridData(LockupVideo("aaaaaaaaaaa", "x")).substr(1);
    EXPECT_EQ(ReadListingPage(Page(data)).first.videos.size(), 1u);
}

// A channel tab as the service sends it: sort chips in the grid's header and
// an engagement panel in the page's header carry tokens of their own.
TEST(ReadListingPage, ContinuesWithTheTokenThatEndsTheListItself)
{
    // A sort chip in the grid's header carries CHIP before the list, and the page header after the
    // grid carries PANEL; only LIST sits as the last item of the grid's own contents.
    const std::string data =
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"richGridRenderer":{"header":{"chipBarViewModel":{"chips":[{"chipViewModel":{"text":"Popular","tapCommand":{"innertubeCommand":{"continuationCommand":{"token":"CHIP"}}}}}]}},"contents":[)" +
        LockupVideo("aaaaaaaaaaa", "x") + "," + Continuation("LIST") +
        R"(]}}}}]}},"header":{"pageHeaderRenderer":{"content":{"pageHeaderViewModel":{"description":{"onTap":{"innertubeCommand":{"showEngagementPanelEndpoint":{"engagementPanel":{"engagementPanelSectionListRenderer":{"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[)" +
        Continuation("PANEL") + "]}}]}}}}}}}}}}}}}";
    // Taking the first or the last token seen in the document would give CHIP or PANEL instead.
    EXPECT_EQ(ReadListingPage(Page(data)).first.continuation, "LIST");
    // A page whose header comes first reads the same.
    const std::string headerFirst =
        R"({"header":{"itemSectionRenderer":{"contents":[)" + Continuation("PANEL") + "]}}," +
        GridData(Continuation("LIST") + "," + LockupVideo("aaaaaaaaaaa", "x")).substr(1);
    EXPECT_EQ(ReadListingPage(Page(headerFirst)).first.continuation, "LIST");
}

TEST(ReadListingPage, ReadsATokenWrappedInACommandExecutor)
{
    // The token sits in the second command of a command executor, after a command with no token.
    const std::string wrapped =
        R"({"continuationItemRenderer":{"continuationEndpoint":{"commandExecutorCommand":{"commands":[{"showLoading":{}},{"continuationCommand":{"token":"WRAPPED"}}]}}}})";
    EXPECT_EQ(ReadListingPage(Page(GridData(LockupVideo("aaaaaaaaaaa", "x") + "," + wrapped))).first.continuation, "WRAPPED");
}

TEST(ReadListingPage, ReadsAPlaylistsTitleAndId)
{
    const std::string data =
        R"({"responseContext":{"serviceTrackingParams":[{"service":"GFEEDBACK","params":[{"key":"browse_id","value":"VLPLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr"}]}]},)"
        R"("contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[{"playlistVideoListRenderer":{"contents":[)" +
        PlaylistVideo("u2ah9tWTkmk", "one") + "," + Continuation("NEXT") +
        R"(]}}]}}]}}}}]}},"metadata":{"playlistMetadataRenderer":{"title":"TOP 150 Songs \u00e9"}}})";
    const ListingPage page = ReadListingPage(Page(data));
    // The title's escape is decoded to the two UTF-8 bytes of é.
    EXPECT_EQ(page.title, "TOP 150 Songs \xc3\xa9");
    // The id is the browse_id with its leading "VL" removed.
    EXPECT_EQ(page.playlistId, "PLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr");
    EXPECT_EQ(page.channelId, "");
    EXPECT_EQ(page.first.continuation, "NEXT");
    EXPECT_EQ(Ids(page.first.videos), std::vector<std::string>{"u2ah9tWTkmk"});

    // With no playlist metadata, the title comes from the microformat and the id from the list=
    // parameter of urlCanonical, ending before the '&'.
    const ListingPage canonical = ReadListingPage(Page(
        R"({"microformat":{"microformatDataRenderer":{"title":"Mix","urlCanonical":"http://www.youtube.com/playlist?list=PLXJg25X-OulsVsnvZ7RVtSDW-id9_RzAO&x=1"}}})"));
    EXPECT_EQ(canonical.title, "Mix");
    EXPECT_EQ(canonical.playlistId, "PLXJg25X-OulsVsnvZ7RVtSDW-id9_RzAO");
    const ListingPage odd = ReadListingPage(Page(
        R"({"microformat":{"microformatDataRenderer":{"urlCanonical":"http://www.youtube.com/playlist?list=PL/../x"}}})"));
    EXPECT_EQ(odd.playlistId, "");
}

TEST(ReadListingPage, ReadsAChannelsNameIdAndHandleAndOnlyAHandleThatIsOne)
{
    // Builds a channel page whose vanityChannelUrl ends in the given text; the title and
    // externalId stay the same in every call.
    const auto channel = [](const std::string& vanity) {
        return ReadListingPage(Page(
            R"({"metadata":{"channelMetadataRenderer":{"title":"Creative Commons","externalId":"UCTwECeGqMZee77BjdoYtI2Q","vanityChannelUrl":")" +
            vanity + R"("}}})"));
    };
    const ListingPage page = channel("http://www.youtube.com/@creativecommons");
    EXPECT_EQ(page.title, "Creative Commons");
    EXPECT_EQ(page.channelId, "UCTwECeGqMZee77BjdoYtI2Q");
    // The handle is the last path part, starting at '@'.
    EXPECT_EQ(page.handle, "@creativecommons");
    EXPECT_EQ(page.playlistId, "");
    // Non-ASCII letters and '.' are allowed in a handle.
    EXPECT_EQ(channel("http://www.youtube.com/@caf\u00e9.tv").handle, "@caf\u00e9.tv");
    EXPECT_EQ(channel("http://www.youtube.com/@a b").handle, "");
    EXPECT_EQ(channel("http://www.youtube.com/@a?x=1").handle, "");
    EXPECT_EQ(channel("http://www.youtube.com/@a\\u001b[2J").handle, "");
    EXPECT_EQ(channel("http://www.youtube.com/c/creativecommons").handle, "");
}

TEST(ReadContinuationAnswer, ReadsTheItemsOfAnAppendOrAReload)
{
    // An append action carrying two videos and a continuation item; targetId and responseContext
    // are ignored.
    const std::string append = R"({"responseContext":{},"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
                               LockupVideo("aaaaaaaaaaa", "x") + "," + LockupVideo("bbbbbbbbbbb", "y") + "," +
                               Continuation("NEXT") + R"(],"targetId":"browse-feedUC"}}]})";
    const ListingPart part = ReadContinuationAnswer(append);
    EXPECT_EQ(Ids(part.videos), (std::vector<std::string>{"aaaaaaaaaaa", "bbbbbbbbbbb"}));
    EXPECT_EQ(part.continuation, "NEXT");

    // A reload action reads the same way, and with no continuation item the token is empty, which
    // ends the listing.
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
    // An answer with no actions gives an empty part rather than an error.
    EXPECT_TRUE(ReadContinuationAnswer(R"({"responseContext":{}})").videos.empty());
}

TEST(ReadContinuationAnswer, RefusesAnAnswerThatIsNoJsonObject)
{
    // Each answer fails a different way: empty text, a JSON array, a cut-off object, HTML, and an
    // object followed by more text.
    for (const char* answer : {"", "[1,2]", "{\"a\":", "<html>rate limited</html>", "{} trailing"}) {
        EXPECT_THROW(ReadContinuationAnswer(answer), Exception) << answer;
    }
}

TEST(ContinuationBody, IsTheRequestWithEveryValueAJsonString)
{
    // The body always carries "hl":"en" after the client's name and version; a token that needs no
    // escaping goes in as it is, percent signs included.
    EXPECT_EQ(ContinuationBody({"WEB", "2.20250226.01.00"}, "4qmFsgKBARIk%3D%3D"),
              R"({"context":{"client":{"clientName":"WEB","clientVersion":"2.20250226.01.00","hl":"en"}},"continuation":"4qmFsgKBARIk%3D%3D"})");
    EXPECT_EQ(ContinuationBody({"WEB", "2"}, "a\"}\\\n\x01\xc3\xa9\xff"),
              "{\"context\":{\"client\":{\"clientName\":\"WEB\",\"clientVersion\":\"2\",\"hl\":\"en\"}},"
              "\"continuation\":\"a\\\"}\\\\\\n\\u0001\xc3\xa9\xef\xbf\xbd\"}");
}

TEST(ContinuationAddress, IsTheBrowseEndpointOfThePageHost)
{
    // The host goes into an https address as given, port included.
    EXPECT_EQ(ContinuationAddress("www.youtube.com"), "https://www.youtube.com/youtubei/v1/browse?prettyPrint=false");
    EXPECT_EQ(ContinuationAddress("localhost:8443"), "https://localhost:8443/youtubei/v1/browse?prettyPrint=false");
}

// Every video gets the title "t", kind Video and available, since ListingState is checked here
// only by id and token; ids and token are taken by value so they can be moved in.
ListingPart Part(std::vector<std::string> ids, std::string token)
{
    ListingPart part;
    for (std::string& id : ids) part.videos.push_back({std::move(id), "t", ListedKind::Video, false});
    part.continuation = std::move(token);
    return part;
}

TEST(ListingState, HandsOutEachTokenAndEndsWhenAPartNamesNone)
{
    ListingState state;
    // Before any part is taken there is no token to request.
    EXPECT_EQ(state.NextToken(), std::nullopt);
    EXPECT_EQ(Ids(state.Take(Part({"aaaaaaaaaaa", "bbbbbbbbbbb"}, "T1"))),
              (std::vector<std::string>{"aaaaaaaaaaa", "bbbbbbbbbbb"}));
    EXPECT_EQ(state.NextToken(), "T1");
    // "bbbbbbbbbbb" was already seen, so Take returns only the new "ccccccccccc".
    EXPECT_EQ(Ids(state.Take(Part({"bbbbbbbbbbb", "ccccccccccc"}, "T2"))), std::vector<std::string>{"ccccccccccc"});
    EXPECT_EQ(state.NextToken(), "T2");
    state.Take(Part({"ddddddddddd"}, ""));
    EXPECT_TRUE(state.Ended());
    EXPECT_EQ(state.NextToken(), std::nullopt);
    EXPECT_EQ(state.Parts(), 3u);
    EXPECT_EQ(Ids(state.Videos()), (std::vector<std::string>{"aaaaaaaaaaa", "bbbbbbbbbbb", "ccccccccccc", "ddddddddddd"}));
    // Taking a part after the listing has ended throws.
    EXPECT_THROW(state.Take(Part({"eeeeeeeeeee"}, "T3")), Exception);
}

TEST(ListingState, EndsOnATokenAlreadyRequested)
{
    ListingState state;
    state.Take(Part({"aaaaaaaaaaa"}, "T1"));
    state.Take(Part({"bbbbbbbbbbb"}, "T2"));
    // T1 was handed out after the first part, so its coming back ends the listing; the third
    // part's video is still kept, giving three.
    state.Take(Part({"ccccccccccc"}, "T1"));
    EXPECT_TRUE(state.Ended());
    EXPECT_EQ(state.Videos().size(), 3u);
}

TEST(ListingState, EndsOnAPartWithNoNewVideoButNotOnAnEmptyFirstPart)
{
    ListingState state;
    // A first part with no video does not end the listing, since nothing has been seen yet.
    state.Take(Part({}, "T1"));
    EXPECT_EQ(state.NextToken(), "T1");
    state.Take(Part({"aaaaaaaaaaa"}, "T2"));
    EXPECT_EQ(state.NextToken(), "T2");
    // This part brings only an id already seen, so the listing ends although it names a new token.
    state.Take(Part({"aaaaaaaaaaa"}, "T3"));
    EXPECT_TRUE(state.Ended());
}

TEST(ListingState, SaysSoWhenTheListingHasMorePartsThanItsLimit)
{
    // Pads a number with 'v' to eleven characters: 7 gives "vvvvvvvvvv7" and 1000 gives
    // "vvvvvvv1000", so every id is distinct and of id length.
    const auto id = [](int n) {
        std::string text = std::to_string(n);
        return std::string(11 - text.size(), 'v') + text;
    };
    ListingState state;
    // 999 parts, each with one new video and a new token, stay within the default limit of 1000.
    for (int n = 1; n < 1000; ++n) state.Take(Part({id(n)}, "T" + std::to_string(n)));
    EXPECT_EQ(state.NextToken(), "T999");
    try {
        // The 1000th part still names a token, so Take throws; its video is kept and the state
        // ends, giving 1000 videos.
        state.Take(Part({id(1000)}, "T1000"));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "the listing has more than 1000 parts");
    }
    EXPECT_TRUE(state.Ended());
    EXPECT_EQ(state.Videos().size(), 1000u);

    // The 1000th part ending the listing is no error.
    ListingState exact(3);
    exact.Take(Part({id(1)}, "T1"));
    exact.Take(Part({id(2)}, "T2"));
    // The third part names no token, so reaching the limit with it ends the listing without an
    // error.
    EXPECT_NO_THROW(exact.Take(Part({id(3)}, "")));
}

}  // namespace
}  // namespace quillane
