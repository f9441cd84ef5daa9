// The links of the video service that name a listing: which links do, which
// are refused in words, and the pages each listing reads.

#include "retrieval/ListingLink.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillane {
namespace {

// ---- the links ----

struct LinkRow {
    const char* name;
    // The link as a user would paste it, with or without a scheme.
    std::string link;
    // The listing the link should name, or nullopt when it names none.
    std::optional<ListingLink> listing;
    // For a link of a listing's path that names none: the words it fails with.
    std::optional<std::string> refusal = std::nullopt;
};

void PrintTo(const LinkRow& row, std::ostream* os) { *os << row.name; }

class ListingLinks : public ::testing::TestWithParam<LinkRow> {};

// ListingOfLink and ListingRefusal are checked on the same link. A refused link gives no listing,
// and a link outside the listing paths gives neither a listing nor a refusal.
TEST_P(ListingLinks, NameTheirListingOrSayWhyNot)
{
    const std::optional<ListingLink> got = ListingOfLink(GetParam().link);
    EXPECT_EQ(ListingRefusal(GetParam().link), GetParam().refusal);
    // Fields are compared one by one, once both sides are known to hold a listing.
    ASSERT_EQ(got.has_value(), GetParam().listing.has_value());
    // There is nothing more to compare when no listing was expected and none came.
    if (!got) return;
    EXPECT_EQ(got->playlistId, GetParam().listing->playlistId);
    EXPECT_EQ(got->channelPath, GetParam().listing->channelPath);
    // The tabs compare as a list, so their order is part of the result.
    EXPECT_EQ(got->tabs, GetParam().listing->tabs);
}

// The tabs that a channel link without a tab, or with its featured tab, expands to, in this order.
// ListingPageLinks makes one page per tab in the same order.
const std::vector<std::string> kAllTabs = {"videos", "shorts", "streams"};
const std::string kTesuto = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // テスト
// The same handle percent-escaped in upper-case hex, the form that a listing's page link always
// carries.
const std::string kTesutoEscaped = "%E3%83%86%E3%82%B9%E3%83%88";
// A handle's length is the reader's, in UTF-16 units, not in bytes.
std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}
// Each kana is three bytes but one UTF-16 unit. The rows accept a handle of 100 of them, 300
// bytes, and refuse it with one letter more, at 101 units.
const std::string kHundredKana = Repeated("\xE3\x83\x86", 100);

// Shared tails of refusal messages, appended after the tab or path they concern.
const std::string kNoVideos = "lists no videos: give the channel's link, or its videos, shorts or streams tab";
const std::string kNoTab = "' is no tab of a channel's videos (videos, shorts, streams)";

// Hosts match without regard to case, with a trailing dot, and with www, m or music in front. http
// on port 80 passes, while port 8443 does not. Query and fragment after a channel path are
// dropped, and tabs match in any case with a trailing slash. A playlist id is percent-decoded and
// may hold no slash, so a bad first list gives way to a later good one. A channel id of 23
// characters is refused where 24 pass. A decoded handle must be valid UTF-8 without a slash,
// percent or space.
INSTANTIATE_TEST_SUITE_P(
    Forms, ListingLinks,
    ::testing::Values(
        LinkRow{"Playlist", "https://www.youtube.com/playlist?list=PLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr",
                ListingLink{"PLoumn5BIsUDeGF1vy5Nylf_RJKn5aL_nr", "", {}}},
        LinkRow{"PlaylistListAfterOtherParameters", "music.youtube.com/playlist?feature=share&list=PLx1&si=q",
                ListingLink{"PLx1", "", {}}},
        LinkRow{"PlaylistIdEscaped", "https://www.youtube.com/playlist?list=PL%5fabc%2D1",
                ListingLink{"PL_abc-1", "", {}}},
        LinkRow{"PlaylistFirstListNoIdSecondOne", "https://www.youtube.com/playlist?list=PL%2Fx&list=PLy",
                ListingLink{"PLy", "", {}}},
        LinkRow{"PlaylistWithoutList", "https://www.youtube.com/playlist?v=aqz-KE-bpKQ", std::nullopt,
                "no playlist id in the link"},
        LinkRow{"PlaylistIdWithASlash", "https://www.youtube.com/playlist?list=PL/x", std::nullopt,
                "'list=PL/x' is no playlist id"},
        LinkRow{"PlaylistIdEscapingASlash", "https://www.youtube.com/playlist/?list=PL%2Fx", std::nullopt,
                "'list=PL%2Fx' is no playlist id"},
        LinkRow{"PlaylistIdEscapeCutShort", "https://www.youtube.com/playlist?list=PLx%5", std::nullopt,
                "'list=PLx%5' is no playlist id"},
        LinkRow{"WatchWithListStaysTheVideo", "https://www.youtube.com/watch?v=aqz-KE-bpKQ&list=PLx1", std::nullopt},
        LinkRow{"HandleAllTabs", "https://youtube.com/@creativecommons", ListingLink{"", "/@creativecommons", kAllTabs}},
        LinkRow{"HandleShortsTab", "https://m.youtube.com/@creativecommons/shorts/",
                ListingLink{"", "/@creativecommons", {"shorts"}}},
        LinkRow{"TabInAnyCase", "https://www.youtube.com/@cc/Videos", ListingLink{"", "/@cc", {"videos"}}},
        LinkRow{"TabInCapitals", "https://www.youtube.com/c/CC/SHORTS/", ListingLink{"", "/c/CC", {"shorts"}}},
        LinkRow{"FeaturedIsTheWholeChannel", "https://www.youtube.com/@cc/featured", ListingLink{"", "/@cc", kAllTabs}},
        LinkRow{"HandleBeyondAscii", "https://www.youtube.com/@" + kTesuto, ListingLink{"", "/@" + kTesuto, kAllTabs}},
        LinkRow{"HandleEscapedAsBrowsersCopyIt", "https://www.youtube.com/@" + kTesutoEscaped + "/videos",
                ListingLink{"", "/@" + kTesuto, {"videos"}}},
        LinkRow{"HandleEscapedInLowerCase", "https://www.youtube.com/@%e3%83%86%e3%82%b9%e3%83%88",
                ListingLink{"", "/@" + kTesuto, kAllTabs}},
        LinkRow{"HandleOfAHundredCharactersBeyondAscii", "https://www.youtube.com/@" + kHundredKana,
                ListingLink{"", "/@" + kHundredKana, kAllTabs}},
        LinkRow{"HandleTooLong", "https://www.youtube.com/@" + kHundredKana + "a", std::nullopt,
                "'/@" + kHundredKana + "a' names no channel"},
        LinkRow{"HandleEscapeCutShort", "https://www.youtube.com/@ab%E", std::nullopt, "'/@ab%E' names no channel"},
        LinkRow{"HandleEscapeNoHex", "https://www.youtube.com/@%ZZab", std::nullopt, "'/@%ZZab' names no channel"},
        LinkRow{"HandleEscapingInvalidUtf8", "https://www.youtube.com/@%E3%83/videos", std::nullopt,
                "'/@%E3%83' names no channel"},
        LinkRow{"HandleEscapingASlash", "https://www.youtube.com/@a%2Fb", std::nullopt, "'/@a%2Fb' names no channel"},
        LinkRow{"HandleEscapingAPercent", "https://www.youtube.com/@a%25", std::nullopt, "'/@a%25' names no channel"},
        LinkRow{"HandleWithASpace", "https://www.youtube.com/@a%20b", std::nullopt, "'/@a%20b' names no channel"},
        LinkRow{"HandleEmpty", "https://www.youtube.com/@/videos", std::nullopt, "'/@' names no channel"},
        LinkRow{"PlaylistsTab", "https://www.youtube.com/@cc/playlists", std::nullopt,
                "the channel's playlists tab lists playlists, not videos: give the link of one playlist"},
        LinkRow{"ChannelsTab", "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q/channels/", std::nullopt,
                "the channel's channels tab lists channels, not videos: give the link of one channel"},
        LinkRow{"CommunityTab", "https://www.youtube.com/@creativecommons/Community", std::nullopt,
                "the channel's community tab " + kNoVideos},
        LinkRow{"SearchTab", "https://www.youtube.com/user/cc/search?query=x", std::nullopt,
                "the channel's search tab " + kNoVideos},
        LinkRow{"UnknownTab", "https://www.youtube.com/@cc/xyz", std::nullopt, "'/@cc/xyz" + kNoTab},
        LinkRow{"PathBeyondATab", "https://www.youtube.com/@cc/videos/more", std::nullopt, "'/@cc/videos/more" + kNoTab},
        LinkRow{"EmptyTab", "https://www.youtube.com/@cc//", std::nullopt, "'/@cc//" + kNoTab},
        LinkRow{"ChannelId", "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2Q/streams?x=1#y",
                ListingLink{"", "/channel/UCTwECeGqMZee77BjdoYtI2Q", {"streams"}}},
        LinkRow{"ChannelIdTooShort", "https://www.youtube.com/channel/UCTwECeGqMZee77BjdoYtI2", std::nullopt,
                "'/channel/UCTwECeGqMZee77BjdoYtI2' names no channel"},
        LinkRow{"CustomName", "WWW.YOUTUBE.COM./c/CreativeCommons", ListingLink{"", "/c/CreativeCommons", kAllTabs}},
        LinkRow{"CustomNameEmpty", "https://www.youtube.com/c/", std::nullopt, "'/c/' names no channel"},
        LinkRow{"UserName", "http://www.youtube.com:80/user/creativecommons/videos",
                ListingLink{"", "/user/creativecommons", {"videos"}}},
        LinkRow{"UserNameWithAnAt", "https://www.youtube.com/user/a@b", std::nullopt, "'/user/a@b' names no channel"},
        // No listing's path, or not the service's: as before, neither a listing nor refused.
        LinkRow{"AnotherPort", "https://www.youtube.com:8443/@creativecommons", std::nullopt},
        LinkRow{"AnotherHost", "https://youtube-nocookie.com/@creativecommons/playlists", std::nullopt},
        LinkRow{"AnotherPathOfTheService", "https://www.youtube.com/feed/playlists", std::nullopt},
        LinkRow{"PlaylistsPath", "https://www.youtube.com/playlists?list=PLx1", std::nullopt},
        LinkRow{"VideoLink", "https://youtu.be/aqz-KE-bpKQ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A playlist's page carries the decoded id, so PL%5Fx1 becomes PL_x1, and the host given replaces
// the link's own. A channel gives one page per tab.
TEST(ListingPageLinks, AreOnThePageHostOneATab)
{
    EXPECT_EQ(ListingPageLinks("localhost:8443", *ListingOfLink("youtube.com/playlist?list=PL%5Fx1")),
              std::vector<std::string>{"https://localhost:8443/playlist?list=PL_x1"});
    EXPECT_EQ(ListingPageLinks("www.youtube.com", *ListingOfLink("youtube.com/@cc")),
              (std::vector<std::string>{"https://www.youtube.com/@cc/videos", "https://www.youtube.com/@cc/shorts",
                                        "https://www.youtube.com/@cc/streams"}));
}

// A handle is sent escaped as browsers send it, upper-case hex, however the
// link wrote it; and so is any byte a path does not carry as it is.
TEST(ListingPageLinks, EscapeAHandleInUpperCase)
{
    // Every spelling of the same handle and tab must produce this one page link.
    const std::string page = "https://www.youtube.com/@" + kTesutoEscaped + "/videos";
    // Raw bytes, lower-case escapes and an upper-case tab name are all brought to one form: hex in
    // capitals and the tab in lower case.
    for (const std::string& link : std::vector<std::string>{"youtube.com/@" + kTesuto + "/videos",
                                                            "youtube.com/@%e3%83%86%e3%82%b9%e3%83%88/videos",
                                                            "youtube.com/@" + kTesutoEscaped + "/VIDEOS"})
        EXPECT_EQ(ListingPageLinks("www.youtube.com", *ListingOfLink(link)), std::vector<std::string>{page}) << link;
    // The characters . - _ ~ stay as written while ^ is escaped as %5E, and the escaped quote
    // keeps its %22.
    EXPECT_EQ(ListingPageLinks("www.youtube.com", *ListingOfLink("youtube.com/@a^b.c-d_e~f%22/shorts")),
              std::vector<std::string>{"https://www.youtube.com/@a%5Eb.c-d_e~f%22/shorts"});
}

}  // namespace
}  // namespace quillane
