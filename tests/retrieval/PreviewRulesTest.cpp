/*
 * Tables for three pure rules of the quick preview: VideoIdFromLink, ThumbnailAddress and
 * StartsAutomaticPreview. Each row gives an input and the exact result expected. That pins down
 * the rules' quirks too, such as an id running on past "&" or the first character dropped from a
 * link of no known form.
 */
#include "retrieval/QuickPreview.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

struct IdCase {
    const char* name;
    String link;
    String id;
};

// Rows print as their names in test listings.
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class VideoIdTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(VideoIdTable, TakesTheId)
{
    EXPECT_EQ(VideoIdFromLink(GetParam().link), GetParam().id);
}

// One unit more than the 100-unit cap that every form of id is cut to.
const String k101 = String(101, u'a');

// The rows fix the order of the rules. Text after the first "v=" wins, even when it ends a longer
// name like "nav=", and it runs to the end of the link. Failing that, an id after youtu.be/,
// shorts/, embed/, live/ or v/ stops at "?", "/", "#" or "&". Otherwise the link from its second
// unit is used, so "h" gives an empty id.
INSTANTIATE_TEST_SUITE_P(
    Links, VideoIdTable,
    ::testing::Values(
        IdCase{"Watch", u"https://www.youtube.com/watch?v=GJLlxj_dtq8", u"GJLlxj_dtq8"},
        IdCase{"LaterParametersBelongToTheId", u"https://www.youtube.com/watch?v=abc&t=42s", u"abc&t=42s"},
        IdCase{"FirstVEqualsCounts", u"https://x/watch?v=one&v=two", u"one&v=two"},
        IdCase{"EndOfALongerParameterName", u"https://x/watch?nav=1&v=real", u"1&v=real"},
        IdCase{"CutAtHundred", u"https://x/watch?v=" + k101, String(100, u'a')},
        IdCase{"EndsWithVEquals", u"https://x/watch?v=", u""},
        IdCase{"VEqualsWinsOverPath", u"https://youtu.be/short?v=long", u"long"},
        IdCase{"ShortLink", u"https://youtu.be/GJLlxj_dtq8?si=xyz", u"GJLlxj_dtq8"},
        IdCase{"Shorts", u"https://www.youtube.com/shorts/AbC-123/", u"AbC-123"},
        IdCase{"Embed", u"https://www.youtube.com/embed/AbC#t=3", u"AbC"},
        IdCase{"Live", u"https://www.youtube.com/live/L1ve&feature=share", u"L1ve"},
        IdCase{"OldV", u"https://www.youtube.com/v/OldOne", u"OldOne"},
        IdCase{"PathIdCutAtHundred", u"https://youtu.be/" + k101, String(100, u'a')},
        IdCase{"EmptyPathId", u"https://youtu.be/", u""},
        IdCase{"NoFormFromSecondCharacter", u"https://example.com/x", u"ttps://example.com/x"},
        IdCase{"NoFormCutAtHundred", String(150, u'z'), String(100, u'z')},
        IdCase{"EmptyLink", u"", u""},
        IdCase{"OneCharacter", u"h", u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThumbnailAddress, IsBuiltOnTheHost)
{
    EXPECT_EQ(ThumbnailAddress(u"i.ytimg.com", u"GJLlxj_dtq8"), u"https://i.ytimg.com/vi/GJLlxj_dtq8/maxresdefault.jpg");
    // The id is not checked: an empty one still yields the path with an empty segment, and the
    // host may carry a port.
    EXPECT_EQ(ThumbnailAddress(u"localhost:8443", u""), u"https://localhost:8443/vi//maxresdefault.jpg");
}

struct StartCase {
    const char* name;
    String text;
    bool checkBox4;
    bool starts;
};

// Rows print as their names in test listings.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class AutomaticStartTable : public ::testing::TestWithParam<StartCase> {};

TEST_P(AutomaticStartTable, Decides)
{
    EXPECT_EQ(StartsAutomaticPreview(GetParam().text, GetParam().checkBox4), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AutomaticStartTable,
    ::testing::Values(
        StartCase{"Https", u"https://www.youtube.com/watch?v=x", false, true},
        StartCase{"ExactlyThePrefix", u"https://", false, true},
        StartCase{"PlainHttp", u"http://www.youtube.com/watch?v=x", false, false},
        StartCase{"CapitalScheme", u"HTTPS://www.youtube.com/watch?v=x", false, false},
        StartCase{"LeadingSpace", u" https://www.youtube.com/watch?v=x", false, false},
        StartCase{"FewerThanEight", u"https:/", false, false},
        StartCase{"Empty", u"", false, false},
        StartCase{"DisabledByCheckBox4", u"https://www.youtube.com/watch?v=x", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
