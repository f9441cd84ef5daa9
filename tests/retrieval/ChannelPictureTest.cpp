// A channel's own pictures: which links of its page are the picture hosts',
// the link of the picture as uploaded, the order they are asked for in, and
// the channel's page read from the stand-in.

#include "retrieval/ChannelPicture.h"
#include "retrieval/ListingLink.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include "support/FakeServices.h"
#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillane {
namespace {

using test::ChannelHeaderForm;
using test::FixtureChannel;
using test::StandInResponse;

// ---- the picture hosts' links ----

struct LinkCase {
    // The row name, used as the generated test name and by PrintTo.
    const char* name;
    // The link as found on a page, handed to ChannelPictureLink unchanged.
    std::string link;
    std::optional<std::string> requested;  // nothing: refused
};

// Prints a row by its name alone, so a failure names the case instead of dumping the strings.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ChannelPictureLinkTable : public ::testing::TestWithParam<LinkCase> {};

// ChannelPictureLink returns the link in one normal form or nullopt. The scheme and host become
// lower case and a protocol-relative link gains https, while the path and query keep their case.
TEST_P(ChannelPictureLinkTable, TakesOnlyAPictureHostsHttpsLink)
{
    EXPECT_EQ(ChannelPictureLink(GetParam().link), GetParam().requested);
}

// An accepted picture-host link, used both as input here and as AsUploadedLink input below.
const std::string kAvatar = "https://yt3.googleusercontent.com/ytc/AIdro_lSk0Tp=s900-c-k-c0x00ffffff-no-rj";

// Refused rows cover plain http, a missing scheme, other hosts including subdomains and
// look-alikes, an explicit port, user info, and a fragment. They also cover a space, quote,
// backslash, control, DEL or non-ASCII byte in the path, and a link with nothing after the host
// but an optional "/".
INSTANTIATE_TEST_SUITE_P(
    Links, ChannelPictureLinkTable,
    ::testing::Values(
        LinkCase{"UserContentHost", kAvatar, kAvatar},
        LinkCase{"GgphtHost", "https://yt3.ggpht.com/ytc/Old=s88-c-k-no-rj", "https://yt3.ggpht.com/ytc/Old=s88-c-k-no-rj"},
        LinkCase{"UpperCaseSchemeAndHostPathKept", "HTTPS://YT3.GGPHT.COM/Ab=S88",
                 "https://yt3.ggpht.com/Ab=S88"},
        LinkCase{"ProtocolRelative", "//yt3.ggpht.com/ab=s88", "https://yt3.ggpht.com/ab=s88"},
        LinkCase{"QueryKept", "https://yt3.googleusercontent.com/ab=w1060?days_since_epoch=20594",
                 "https://yt3.googleusercontent.com/ab=w1060?days_since_epoch=20594"},
        LinkCase{"PlainHttp", "http://yt3.ggpht.com/ab=s88", std::nullopt},
        LinkCase{"NoScheme", "yt3.ggpht.com/ab=s88", std::nullopt},
        LinkCase{"AnotherHost", "https://i.ytimg.com/vi/x/hqdefault.jpg", std::nullopt},
        LinkCase{"SubdomainOfAPictureHost", "https://a.yt3.ggpht.com/ab=s88", std::nullopt},
        LinkCase{"LookAlikeHost", "https://yt3.googleusercontent.com.evil.example/ab=s88", std::nullopt},
        LinkCase{"Port", "https://yt3.ggpht.com:443/ab=s88", std::nullopt},
        LinkCase{"UserInfo", "https://ann@yt3.ggpht.com/ab=s88", std::nullopt},
        LinkCase{"PictureHostAsUserInfo", "https://yt3.ggpht.com@evil.example/ab=s88", std::nullopt},
        LinkCase{"SpaceInPath", "https://yt3.ggpht.com/a b=s88", std::nullopt},
        LinkCase{"QuoteInPath", "https://yt3.ggpht.com/a\"onload=s88", std::nullopt},
        LinkCase{"BackslashInPath", "https://yt3.ggpht.com/a\\b=s88", std::nullopt},
        LinkCase{"ControlInPath", "https://yt3.ggpht.com/a\x1b[2J=s88", std::nullopt},
        LinkCase{"DeleteInPath", "https://yt3.ggpht.com/a\x7f=s88", std::nullopt},
        LinkCase{"NonAsciiInPath", "https://yt3.ggpht.com/caf\xc3\xa9=s88", std::nullopt},
        LinkCase{"Fragment", "https://yt3.ggpht.com/ab=s88#x", std::nullopt},
        LinkCase{"BareHost", "https://yt3.ggpht.com", std::nullopt},
        LinkCase{"HostAndSlashAlone", "https://yt3.ggpht.com/", std::nullopt},
        LinkCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the picture as uploaded ----

struct UploadCase {
    // Same row shape as LinkCase; uploaded is nullopt where no as-uploaded form exists.
    const char* name;
    std::string link;
    std::optional<std::string> uploaded;
};

void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class AsUploadedTable : public ::testing::TestWithParam<UploadCase> {};

// AsUploadedLink keeps the link up to the first "=" of its last path segment, adds "s0" after it
// and drops any query. For example, ".../47g4qT9uOn5N=w2560-fcrop64=1,..." becomes
// ".../47g4qT9uOn5N=s0".
TEST_P(AsUploadedTable, ReplacesTheSizeOfTheLastSegment)
{
    EXPECT_EQ(AsUploadedLink(GetParam().link), GetParam().uploaded);
}

// An "=" found only in an earlier segment or only in the query gives nullopt, as does a path
// without any "=".
INSTANTIATE_TEST_SUITE_P(
    Links, AsUploadedTable,
    ::testing::Values(
        UploadCase{"Avatar", kAvatar, "https://yt3.googleusercontent.com/ytc/AIdro_lSk0Tp=s0"},
        // The crop holds an "=" of its own: the cut is at the first.
        UploadCase{"Banner",
                   "https://yt3.googleusercontent.com/47g4qT9uOn5N=w2560-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj",
                   "https://yt3.googleusercontent.com/47g4qT9uOn5N=s0"},
        UploadCase{"QueryDropped", "https://yt3.googleusercontent.com/47g4qT9uOn5N=w1060-fcrop64=1,00005a57ffffa5a8?days_since_epoch=20594",
                   "https://yt3.googleusercontent.com/47g4qT9uOn5N=s0"},
        UploadCase{"AlreadyAsUploaded", "https://yt3.ggpht.com/ab=s0", "https://yt3.ggpht.com/ab=s0"},
        UploadCase{"NoEquals", "https://yt3.ggpht.com/-Ab/AAAAAAAAAAI/AAAAAAAAAAA/Xy/s88-c-k-no-mo-rj-c0xffffff/photo.jpg",
                   std::nullopt},
        UploadCase{"EqualsInAnEarlierSegment", "https://yt3.ggpht.com/ab=s88/photo.jpg", std::nullopt},
        UploadCase{"EqualsInTheQueryAlone", "https://yt3.ggpht.com/photo.jpg?sz=88", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the order they are asked for in ----

TEST(ChooseChannelPicture, TakesEachPictureHostsLinkOnceLargestFirst)
{
    // Two links are refused, the example.com one and the plain-http one. The upper-case s72 link
    // normalises to the same text as the first s72 and adds no entry. The rest are ordered largest
    // first: w144-h36 has 144*36 = 5184 pixels, as many as s72's 72*72, and keeps its later page
    // place.
    const ChannelPictureChoice choice = ChooseChannelPicture({
        {"https://yt3.ggpht.com/a=nosize", 0, 0},
        {"https://yt3.ggpht.com/a=s72", 72, 72},
        {"https://example.com/a=s999", 999, 999},
        {"//yt3.ggpht.com/a=s160", 160, 160},
        {"HTTPS://YT3.GGPHT.COM/a=s72", 72, 72},  // the second s72, written otherwise
        {"https://yt3.ggpht.com/a=w144-h36", 144, 36},  // as large as s72, after it on the page
        {"https://yt3.googleusercontent.com/a=s900", 900, 900},
        {"http://yt3.ggpht.com/a=s1200", 1200, 1200},
    });
    EXPECT_EQ(choice.named, (std::vector<NamedPicture>{
                                {"https://yt3.googleusercontent.com/a=s900", 900, 900},
                                {"https://yt3.ggpht.com/a=s160", 160, 160},
                                {"https://yt3.ggpht.com/a=s72", 72, 72},
                                {"https://yt3.ggpht.com/a=w144-h36", 144, 36},
                                {"https://yt3.ggpht.com/a=nosize", 0, 0},
                            }));
    // Only the two refused links count here; the duplicate s72 is not counted as left out.
    EXPECT_EQ(choice.leftOut, 2u);
    // Derived from the first, largest entry (s900), with its size part replaced by s0.
    EXPECT_EQ(choice.asUploaded, "https://yt3.googleusercontent.com/a=s0");
}

TEST(ChooseChannelPicture, AsksNoUploadWhereTheLargestNamesNoSize)
{
    // With no candidates, nothing is named and there is no upload link.
    const ChannelPictureChoice none = ChooseChannelPicture({});
    EXPECT_TRUE(none.named.empty());
    EXPECT_EQ(none.asUploaded, std::nullopt);

    // A refused link still counts in leftOut, and with nothing named there is no upload link.
    const ChannelPictureChoice foreign = ChooseChannelPicture({{"https://example.com/a=s88", 88, 88}});
    EXPECT_TRUE(foreign.named.empty());
    EXPECT_EQ(foreign.leftOut, 1u);
    EXPECT_EQ(foreign.asUploaded, std::nullopt);

    // A smaller picture's size form is no way to the largest's upload.
    const ChannelPictureChoice old = ChooseChannelPicture(
        {{"https://yt3.ggpht.com/a=s88", 88, 88}, {"https://yt3.ggpht.com/-A/Xy/s176-c-k/photo.jpg", 176, 176}});
    // The photo.jpg form at 176 is largest and leads. Its last segment holds no "=", so asUploaded
    // is nullopt even though the smaller s88 entry has a size form.
    ASSERT_EQ(old.named.size(), 2u);
    EXPECT_EQ(old.named[0].link, "https://yt3.ggpht.com/-A/Xy/s176-c-k/photo.jpg");
    EXPECT_EQ(old.asUploaded, std::nullopt);
}

// ---- the channel's page on the stand-in ----

const std::string kChannelId = "UCTwECeGqMZee77BjdoYtI2Q";

// A fixture channel with a 900-pixel metadata avatar, a 72-pixel header avatar and one 1060x175
// banner.
FixtureChannel Channel()
{
    FixtureChannel channel;
    channel.name = "Creative Commons";
    channel.channelId = kChannelId;
    channel.metadataAvatar = {{"https://yt3.googleusercontent.com/ytc/cc=s900-c-k-c0x00ffffff-no-rj", 900, 900}};
    channel.avatar = {{"https://yt3.googleusercontent.com/ytc/cc=s72-c-k-c0x00ffffff-no-rj", 72, 72}};
    channel.banner = {{"https://yt3.googleusercontent.com/bn=w1060-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj", 1060, 175}};
    return channel;
}

// Runs ReadChannel against an HttpsStandIn. The listing link's path is asked for at PageHost, the
// local server's host and port, so Targets shows each path that was read.
class ReadChannelOnTheStandIn : public ::testing::Test {
protected:
    std::string PageHost() const { return "localhost:" + std::to_string(server.Port()); }

    // Throws logic_error when ListingOfLink rejects the link, so a wrong test link fails loudly
    // instead of passing as a read failure.
    ChannelFacts Read(const std::string& link)
    {
        const std::optional<ListingLink> listing = ListingOfLink(link);
        if (!listing) throw std::logic_error("no listing: " + link);
        return ReadChannel(*listing, PageHost(), services);
    }

    // Returns the UTF-8 message of the quillane Exception that Read throws, or "(read)" when the
    // read succeeds; other exception types propagate.
    std::string FailureOf(const std::string& link)
    {
        try {
            Read(link);
        } catch (const Exception& e) {
            return StringToUtf8(e.Message());
        }
        return "(read)";
    }

    // The request line of each request, without its version.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        // Each head's first line is a request line such as "GET /@cc/shorts HTTP/1.1"; cutting at
        // its last space drops the version.
        for (const std::vector<std::string>& head : server.RequestHeadLines())
            targets.push_back(head.at(0).substr(0, head.at(0).rfind(' ')));
        return targets;
    }

    test::HttpsStandIn server;
    test::FakeServices services{test::StandInSettings()};
};

TEST_F(ReadChannelOnTheStandIn, ReadsTheFirstTabNamed)
{
    FixtureChannel channel = Channel();
    // The shorts tab is served with one item and the continuation token "MORE"; only this page may
    // be requested.
    server.ServePage("/@cc/shorts", test::ChannelPageWithPictures(channel, {{"aaaaaaaaaaa", "a Short", true, true}}, "MORE"));
    const ChannelFacts facts = Read("https://www.youtube.com/@cc/shorts");
    EXPECT_EQ(facts.title, "Creative Commons");
    EXPECT_EQ(facts.channelId, kChannelId);
    EXPECT_EQ(facts.page, "https://" + PageHost() + "/@cc/shorts");
    // The avatar list holds the 900 metadata picture before the 72 header one, each with its own
    // size.
    EXPECT_EQ(facts.avatar, (std::vector<NamedPicture>{{channel.metadataAvatar[0].link, 900, 900},
                                                       {channel.avatar[0].link, 72, 72}}));
    EXPECT_EQ(facts.banner, (std::vector<NamedPicture>{{channel.banner[0].link, 1060, 175}}));
    // One page, its videos and continuation left alone.
    EXPECT_EQ(Targets(), std::vector<std::string>{"GET /@cc/shorts"});
}

TEST_F(ReadChannelOnTheStandIn, ReadsTheChannelsOwnPageWhereItsTabIsMissing)
{
    // Only the bare channel page is served, so the videos tab is missing on the server.
    server.ServePage("/@cc", test::ChannelPageWithPictures(Channel()));
    const ChannelFacts facts = Read("https://www.youtube.com/@cc");
    EXPECT_EQ(facts.channelId, kChannelId);
    EXPECT_EQ(facts.page, "https://" + PageHost() + "/@cc");
    EXPECT_EQ(facts.avatar.size(), 2u);
    // A link with no tab is tried first at its videos tab, then at the channel's own page.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"GET /@cc/videos", "GET /@cc"}));

    // Neither there: the channel's own page's answer is the reason.
    EXPECT_EQ(FailureOf("https://www.youtube.com/@gone"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(Targets().size(), 4u);
    EXPECT_EQ(Targets().back(), "GET /@gone");
}

TEST_F(ReadChannelOnTheStandIn, FailsWithTheAlertOfAPageThatShowsNoChannel)
{
    // An alert page served at the videos tab.
    server.ServePage("/@gone/videos", test::AlertPage("This channel does not exist."));
    EXPECT_EQ(FailureOf("https://www.youtube.com/@gone"), "This channel does not exist.");
    // The alert is the answer: the channel's own page is not asked for.
    EXPECT_EQ(Targets(), std::vector<std::string>{"GET /@gone/videos"});

    // A playlist page, and a channel page whose JSON contents are empty, both load but neither
    // yields a channel, so both give the same message.
    server.ServePage("/playlist?list=PLmix", test::PlaylistPage("Mix", "PLmix", {{"aaaaaaaaaaa", "a"}}, ""));
    EXPECT_EQ(FailureOf("https://www.youtube.com/playlist?list=PLmix"), "the page is no channel's");
    server.ServePage("/@blank/videos", test::ListingHtml(R"({"contents":{}})"));
    EXPECT_EQ(FailureOf("https://www.youtube.com/@blank"), "the page is no channel's");
}

TEST_F(ReadChannelOnTheStandIn, FollowsACustomNamesRedirectToTheChannel)
{
    server.ServePage("/@cc/videos", test::ChannelPageWithPictures(Channel()));
    // A 301 whose absolute Location points at the same origin; the reader follows it and reads the
    // channel there, two requests in all.
    StandInResponse moved;
    moved.statusLine = "HTTP/1.1 301 Moved Permanently";
    moved.headers = {{"Location", server.Origin() + "/@cc/videos"}};
    server.Serve("/c/CreativeCommons/videos", moved);
    // A /c/ link without a tab is asked for at its videos tab first, which is the path that
    // redirects.
    const ChannelFacts facts = Read("https://www.youtube.com/c/CreativeCommons");
    EXPECT_EQ(facts.channelId, kChannelId);
    EXPECT_EQ(facts.banner.size(), 1u);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"GET /c/CreativeCommons/videos", "GET /@cc/videos"}));
}

}  // namespace
}  // namespace quillane
