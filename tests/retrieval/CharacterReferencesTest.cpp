/*
 * Table-driven checks of DecodeCharacterReferences on UTF-16 String text, covering named
 * references from the full table, decimal and hexadecimal numeric references, and text that must
 * stay as written. Each row's input is decoded and compared with its expected String, and the
 * lambda at the end makes each row's name its test name.
 */
#include "retrieval/CharacterReferences.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

// The name doubles as the test name; text is the input and expected is the decoded result.
struct ReferenceCase {
    const char* name;
    String text;
    String expected;
};

// Rows print as their names in test listings.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class CharacterReferenceTable : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(CharacterReferenceTable, Decodes)
{
    EXPECT_EQ(DecodeCharacterReferences(GetParam().text), GetParam().expected);
}

// Names are case-sensitive and need a semicolon, and one may yield two code points or one outside
// the BMP. Decoding is done once, so "&amp;amp;" gives "&amp;". Zero, surrogates and values above
// U+10FFFF stay as written, while C1 values decode as themselves.
INSTANTIATE_TEST_SUITE_P(
    References, CharacterReferenceTable,
    ::testing::Values(
        ReferenceCase{"ThumbnailQuery", u"https://i.ytimg.com/vi/x/maxresdefault.jpg?sqp=-oaymwEm8=&amp;rs=AOn4CL",
                      u"https://i.ytimg.com/vi/x/maxresdefault.jpg?sqp=-oaymwEm8=&rs=AOn4CL"},
        ReferenceCase{"NoReferenceUnchanged", u"https://h/a?b=c&d=e&&f", u"https://h/a?b=c&d=e&&f"},
        ReferenceCase{"TheFiveCommonOnes", u"&amp;&quot;&apos;&lt;&gt;", u"&\"'<>"},
        ReferenceCase{"NamesAreCaseSensitive", u"&AMP;&Amp;&aMp;", u"&&Amp;&aMp;"},
        ReferenceCase{"FromTheWholeTable", u"&eacute;&CounterClockwiseContourIntegral;&fjlig;",
                      u"\u00e9\u2233fj"},
        ReferenceCase{"NameOfTwoCodePoints", u"&NotEqualTilde;", u"\u2242\u0338"},
        ReferenceCase{"NameOutsideTheBasicPlane", u"&Afr;", u"\U0001D504"},
        ReferenceCase{"DecodedOnce", u"&amp;amp; &amp;#38;", u"&amp; &#38;"},
        ReferenceCase{"UnknownNameStays", u"&nosuchname; &rs=1", u"&nosuchname; &rs=1"},
        ReferenceCase{"NoSemicolonStays", u"&amp &copy x&lt", u"&amp &copy x&lt"},
        ReferenceCase{"LongerThanAnyNameStays", u"&CounterClockwiseContourIntegralX;", u"&CounterClockwiseContourIntegralX;"},
        ReferenceCase{"Decimal", u"&#38;&#0038;&#128512;", u"&&\U0001F600"},
        ReferenceCase{"Hexadecimal", u"&#x26;&#X3c;&#x1F600;&#x10FFFF;", u"&<\U0001F600\U0010FFFF"},
        ReferenceCase{"C1ControlAsItIs", u"&#x80;", u"\u0080"},
        ReferenceCase{"ZeroStays", u"&#0;&#x0;&#000;", u"&#0;&#x0;&#000;"},
        ReferenceCase{"SurrogateStays", u"&#xD800;&#57343;", u"&#xD800;&#57343;"},
        ReferenceCase{"AboveTheLastCodePointStays", u"&#x110000;&#1114112;&#99999999999999999999;",
                      u"&#x110000;&#1114112;&#99999999999999999999;"},
        ReferenceCase{"NoDigitsStay", u"&#;&#x;&#xg;&#a;", u"&#;&#x;&#xg;&#a;"},
        ReferenceCase{"NumberWithoutSemicolonStays", u"&#38 &#x26", u"&#38 &#x26"},
        ReferenceCase{"AmpersandAtTheEnd", u"a&", u"a&"},
        ReferenceCase{"AmpersandBeforeAReference", u"&&amp;&#&#38;", u"&&&#&"},
        ReferenceCase{"NonAsciiAroundIsKept", u"\u00e9&amp;\U0001F600", u"\u00e9&\U0001F600"},
        ReferenceCase{"Empty", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
