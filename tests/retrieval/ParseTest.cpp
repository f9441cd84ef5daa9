#include "retrieval/Parse.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

const String kImage = u"og:image\" content=\"";
const String kTitle = u"og:title\" content=\"";

struct ParseCase {
    const char* name;
    String source;
    String left;
    String right;
    String expected;
};

// Rows print as their names in test listings.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, CutsOutTheValue)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(Parse(c.source, c.left, c.right), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, ParseTable,
    ::testing::Values(
        ParseCase{"TitleOfEightCharacters", u"<meta property=\"og:title\" content=\"My video\">", kTitle, u"\"", u"My video"},
        ParseCase{"OnlyTheFirstLeftMarkerCounts",
                  u"og:title\" content=\"first\" og:title\" content=\"second\"", kTitle, u"\"", u"first"},
        ParseCase{"RightMarkerBeforeLeftIsIgnored", u"\"x\" og:image\" content=\"https://i/a.jpg\"", kImage, u"\"",
                  u"https://i/a.jpg"},
        ParseCase{"NoRightMarkerAfterLeft", u"og:title\" content=\"runs to the end", kTitle, u"\"", u""},
        ParseCase{"EmptyAttributeValue", u"og:title\" content=\"\">", kTitle, u"\"", u""},
        // 27 characters, no marker, first quote at 23: drops 18, yields 19..22.
        ParseCase{"MissingLeftDropsLengthLessOne", u"abcdefghijklmnopqrWXYZ\"tail", kTitle, u"\"", u"WXYZ"},
        ParseCase{"MissingLeftAndNoQuoteInRest", u"abcdefghijklmnopqrstuvwxyz", kTitle, u"\"", u""},
        ParseCase{"MissingLeftShortSource", u"short\"", kTitle, u"\"", u""},
        ParseCase{"EmptySource", u"", kTitle, u"\"", u""},
        ParseCase{"CaseMatters", u"OG:IMAGE\" content=\"https://x/y.jpg\"", kImage, u"\"", u""},
        ParseCase{"ReferencesStayAsWritten", u"og:title\" content=\"Tom &amp; Jerry &quot;&#39;\"", kTitle, u"\"",
                  u"Tom &amp; Jerry &quot;&#39;"},
        ParseCase{"NonAsciiCountsCodeUnits", u"og:title\" content=\"Caf\u00e9 \U0001F600\"", kTitle, u"\"",
                  u"Caf\u00e9 \U0001F600"},
        ParseCase{"EmptyLeftDropsNothing", u"ab\"cd", u"", u"\"", u"ab"},
        ParseCase{"MultiUnitRightMarker", u"<b>bold</b>", u"<b>", u"</b>", u"bold"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parse, LeavesTheCallersTextAlone)
{
    const String page = u"og:title\" content=\"kept\"";
    const String copy = page;
    (void)Parse(page, kTitle, u"\"");
    EXPECT_EQ(page, copy);
}

}  // namespace
}  // namespace quillane
