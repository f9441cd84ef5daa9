/*
 * Checks the link helpers. VideoIdOfLink finds an 11-character video id in the service's link
 * forms, or in a bare id. IsShortsLink tells whether a link is the shorts form of such an id.
 * PercentDecoded undoes %XX escapes all or nothing. WatchPageLink builds the canonical watch
 * address. The tables pin down both the forms that are accepted and the near misses that must give
 * no id.
 */
#include "retrieval/VideoLink.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

// One VideoIdOfLink row. std::nullopt means the link holds no video id.
struct LinkCase {
    const char* name;
    const char* link;
    std::optional<std::string> id;
};

// Prints a row by its name in gtest output.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class VideoIdOfLinkTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(VideoIdOfLinkTable, FindsTheIdOfEachFormAndOnlyThose)
{
    // Comparing the optionals directly fails both on a wrong id and on an id found where none
    // should be.
    EXPECT_EQ(VideoIdOfLink(GetParam().link), GetParam().id);
}

// The links as the service's buttons and address bars hand them out.
INSTANTIATE_TEST_SUITE_P(
    Links, VideoIdOfLinkTable,
    ::testing::Values(
        LinkCase{"ShareButton", "https://youtu.be/dQw4w9WgXcQ?si=H2kZ4bW0lCq1xYtE", "dQw4w9WgXcQ"},
        LinkCase{"ShareAtATime", "https://youtu.be/dQw4w9WgXcQ?t=42", "dQw4w9WgXcQ"},
        LinkCase{"ShortLinkWithoutScheme", "youtu.be/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"Shorts", "https://youtube.com/shorts/aqz-KE-bpKQ?si=oTq9Ww2VQp3cLmA7", "aqz-KE-bpKQ"},
        LinkCase{"ShortsWithSlash", "https://www.youtube.com/shorts/aqz-KE-bpKQ/", "aqz-KE-bpKQ"},
        LinkCase{"Live", "https://www.youtube.com/live/jfKfPfyJRdk?si=2Y6fSZlp9JmK0s1b", "jfKfPfyJRdk"},
        LinkCase{"Embed", "https://www.youtube.com/embed/dQw4w9WgXcQ?start=10&autoplay=1", "dQw4w9WgXcQ"},
        LinkCase{"EmbedNoCookie", "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"OldPlayer", "http://www.youtube.com/v/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"Watch", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"WatchVLater", "https://www.youtube.com/watch?app=desktop&v=dQw4w9WgXcQ&t=1m2s", "dQw4w9WgXcQ"},
        LinkCase{"WatchInAPlaylist", "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PLFgquLnL59alCl_2TQvOiD5Vgm1hCaGSI&index=3",
                 "dQw4w9WgXcQ"},
        LinkCase{"Mobile", "https://m.youtube.com/watch?v=dQw4w9WgXcQ&feature=youtu.be", "dQw4w9WgXcQ"},
        LinkCase{"Music", "https://music.youtube.com/watch?v=dQw4w9WgXcQ&si=AbCd", "dQw4w9WgXcQ"},
        LinkCase{"HostInCapitals", "HTTPS://WWW.YOUTUBE.COM/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"Fragment", "https://www.youtube.com/watch?v=dQw4w9WgXcQ#t=30", "dQw4w9WgXcQ"},
        LinkCase{"HttpsDefaultPort", "https://www.youtube.com:443/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"HttpDefaultPort", "http://youtu.be:80/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"DefaultPortWithoutScheme", "www.youtube.com:443/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"AbsoluteHostName", "https://www.youtube.com./watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"AbsoluteShortLinkHostAndPort", "https://YOUTU.BE.:443/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"NoCookieWithoutWww", "https://youtube-nocookie.com/embed/dQw4w9WgXcQ?rel=0", "dQw4w9WgXcQ"},
        LinkCase{"EscapedIdCharacters", "https://www.youtube.com/watch?v=%2DwtIMTCHW%75I", "-wtIMTCHWuI"},
        LinkCase{"EscapedIdInAPath", "https://youtu.be/aqz%2dKE%2DbpKQ", "aqz-KE-bpKQ"},
        LinkCase{"EscapedUnderscore", "https://www.youtube.com/shorts/aqz%5FKE-bpKQ/", "aqz_KE-bpKQ"},
        LinkCase{"BareId", "dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        LinkCase{"BareIdStartingWithDash", "-wtIMTCHWuI", "-wtIMTCHWuI"},
        // Not an id, and so used as given:
        LinkCase{"Playlist", "https://www.youtube.com/playlist?list=PLFgquLnL59alCl_2TQvOiD5Vgm1hCaGSI", std::nullopt},
        LinkCase{"ChannelHandle", "https://www.youtube.com/@GoogleDevelopers", std::nullopt},
        LinkCase{"Channel", "https://www.youtube.com/channel/UC_x5XG1OV2P6uZZ5FSM9Ttw", std::nullopt},
        LinkCase{"TenCharacters", "https://youtu.be/dQw4w9WgXc", std::nullopt},
        LinkCase{"TwelveCharacters", "https://www.youtube.com/watch?v=dQw4w9WgXcQQ", std::nullopt},
        LinkCase{"BareTen", "dQw4w9WgXc", std::nullopt},
        LinkCase{"BareTwelve", "dQw4w9WgXcQQ", std::nullopt},
        LinkCase{"BareWithADot", "dQw4w9Wg.cQ", std::nullopt},
        LinkCase{"OtherParameterEndingInV", "https://www.youtube.com/watch?vv=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"TestServer", "https://localhost:8443/watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"LookAlikeHost", "https://www.youtube.com.example.net/watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"ServiceHostWithPort", "https://www.youtube.com:8443/watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"HttpsOnTheHttpPort", "https://www.youtube.com:80/watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"HttpOnTheHttpsPort", "http://www.youtube.com:443/watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"PortWithoutSchemeNotADefault", "youtu.be:8080/dQw4w9WgXcQ", std::nullopt},
        LinkCase{"TwoFinalDots", "https://www.youtube.com../watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"LookAlikeNoCookieHost", "https://m.youtube-nocookie.com/embed/dQw4w9WgXcQ", std::nullopt},
        // Only the id's own characters are decoded: an escaped "/" or "."
        // stays an escape, and so no id.
        LinkCase{"EscapedSlashInTheId", "https://youtu.be/dQw4w9WgX%2FQ", std::nullopt},
        LinkCase{"EscapedDotInTheId", "https://www.youtube.com/watch?v=dQw4w9Wg%2EcQ", std::nullopt},
        LinkCase{"EscapeCutShort", "https://www.youtube.com/watch?v=dQw4w9WgXc%5", std::nullopt},
        LinkCase{"EscapedBareId", "%2DwtIMTCHWuI", std::nullopt},
        LinkCase{"UserBeforeHost", "https://me@www.youtube.com/watch?v=dQw4w9WgXcQ", std::nullopt},
        LinkCase{"OtherScheme", "ftp://youtu.be/dQw4w9WgXcQ", std::nullopt},
        LinkCase{"ShortsOnTheShortLinkHost", "https://youtu.be/shorts/aqz-KE-bpKQ", std::nullopt},
        LinkCase{"ShortLinkWithMorePath", "https://youtu.be/dQw4w9WgXcQ/extra", std::nullopt},
        LinkCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One IsShortsLink row and whether it is expected to count as a short.
struct ShortsCase {
    const char* name;
    const char* link;
    bool shorts;
};

void PrintTo(const ShortsCase& c, std::ostream* os) { *os << c.name; }

class ShortsLinkTable : public ::testing::TestWithParam<ShortsCase> {};

// A link is a short only when its path is /shorts/ followed by a valid id on a service host other
// than youtu.be.
TEST_P(ShortsLinkTable, IsAShortOnlyByTheShortsFormOfAnId)
{
    EXPECT_EQ(IsShortsLink(GetParam().link), GetParam().shorts);
}

// An escaped id character still counts, but a 10-character id does not. "/shorts/" inside the
// query is not the path, and watch, live, share-button and bare-id forms are never shorts.
INSTANTIATE_TEST_SUITE_P(
    Links, ShortsLinkTable,
    ::testing::Values(ShortsCase{"Shorts", "https://youtube.com/shorts/aqz-KE-bpKQ?si=oTq9Ww2VQp3cLmA7", true},
                      ShortsCase{"ShortsWithSlashOnMobile", "m.youtube.com/shorts/aqz-KE-bpKQ/", true},
                      ShortsCase{"ShortsOfAnEscapedId", "https://www.youtube.com/shorts/aqz%2DKE-bpKQ", true},
                      ShortsCase{"ShortsWithoutAnId", "https://www.youtube.com/shorts/aqz-KE-bpK", false},
                      ShortsCase{"ShortsOnTheShortLinkHost", "https://youtu.be/shorts/aqz-KE-bpKQ", false},
                      ShortsCase{"ShortsOnAnotherHost", "https://example.com/shorts/aqz-KE-bpKQ", false},
                      ShortsCase{"Watch", "https://www.youtube.com/watch?v=aqz-KE-bpKQ", false},
                      ShortsCase{"WatchNamingShortsInItsQuery", "https://www.youtube.com/watch?v=aqz-KE-bpKQ&from=/shorts/",
                                 false},
                      ShortsCase{"Live", "https://www.youtube.com/live/aqz-KE-bpKQ", false},
                      ShortsCase{"ShareButton", "https://youtu.be/aqz-KE-bpKQ", false},
                      ShortsCase{"BareId", "aqz-KE-bpKQ", false}),
    [](const auto& info) { return std::string(info.param.name); });

// One PercentDecoded row. std::nullopt means the text is rejected as a whole.
struct DecodedCase {
    const char* name;
    const char* text;
    std::optional<std::string> decoded;
};

void PrintTo(const DecodedCase& c, std::ostream* os) { *os << c.name; }

class PercentDecodedTable : public ::testing::TestWithParam<DecodedCase> {};

// Decoding is all or nothing: one bad escape rejects the whole text rather than leaving it half
// decoded.
TEST_P(PercentDecodedTable, DecodesEveryEscapeOrNone)
{
    EXPECT_EQ(PercentDecoded(GetParam().text), GetParam().decoded);
}

// Hex digits may be in either case. Decoded bytes above 0x7F are kept as raw bytes, with no
// character conversion. Decoding is a single pass, so "%2541" gives "%41" and not "A". A "%"
// without two hex digits after it, at the end or before a non-hex character, rejects the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, PercentDecodedTable,
    ::testing::Values(DecodedCase{"EitherCase", "PL%5fa%5Fb", "PL_a_b"},
                      DecodedCase{"BytesBeyondAscii", "%E3%83%86", "\xE3\x83\x86"},
                      DecodedCase{"AnEscapedPercentIsNoEscapeAgain", "%2541", "%41"},
                      DecodedCase{"NoEscape", "plain", "plain"},
                      DecodedCase{"CutShortAtTheEnd", "ab%4", std::nullopt},
                      DecodedCase{"APercentAlone", "100%", std::nullopt},
                      DecodedCase{"NoHexDigit", "%G1ab", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WatchPageLink, IsTheFormThePageServerAnswersWithoutARedirect)
{
    // The host is used as given, and a port stays part of it, as the localhost row shows.
    EXPECT_EQ(WatchPageLink("www.youtube.com", "dQw4w9WgXcQ"), "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    EXPECT_EQ(WatchPageLink("localhost:8443", "dQw4w9WgXcQ"), "https://localhost:8443/watch?v=dQw4w9WgXcQ");
}

}  // namespace
}  // namespace quillane
