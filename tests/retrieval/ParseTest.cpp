/*
 * Checks Parse, which cuts the value between a left and a right marker, and the substring search
 * FindFirst, under every code path. Each table row gives a source, both markers and the expected
 * value. The row is cut straight from UTF-16 text, and again from the same source encoded as a
 * page body in three charsets, where PageBody must agree with Parse over the decoded text. A
 * randomized test compares FindFirst with std::basic_string_view::find over both char16_t and char
 * units.
 */
#include "retrieval/Parse.h"

#include "platform/PageText.h"
#include "retrieval/PageBody.h"

#include "platform/CodePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {
namespace {

// Both markers end in the attribute's opening quote, so the value starts right after them and the
// right marker is a single quote.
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

// Labels failure messages with the code path; any value other than Vector reads as portable.
const char* Name(CodePath path)
{
    return path == CodePath::Vector ? "vector code" : "portable code";
}

TEST_P(ParseTable, CutsOutTheValue)
{
    const ParseCase& c = GetParam();
    // Runs the row once for each entry of kEveryCodePath, each pass under a CodePathScope for that
    // path, so both implementations must give the same cut.
    for (CodePath path : kEveryCodePath) {
        const CodePathScope scope(path);
        EXPECT_EQ(Parse(c.source, c.left, c.right), c.expected) << Name(path);
    }
}

// In the MultiUnitRightMarker row the right marker is several units long, and in the
// EmptyLeftDropsNothing row an empty left marker counts as found at 0. The NonAsciiCountsCodeUnits
// row cuts around a surrogate pair without splitting it.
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

// Each row's source as a page body, UTF-8 and ISO-8859-1 (searched in the
// bytes) and UTF-16LE (decoded whole), cut by PageBody as Parse cuts the
// body's decoded text; and, where the body holds the source unchanged, with
// the row's own result.
struct Encoded {
    const char* charset;
    Bytes bytes;
    bool holdsTheSource;  // the set has every unit of the source
};

std::vector<Encoded> Encodings(const String& source)
{
    std::vector<Encoded> out;
    const std::string utf8 = StringToUtf8(source);
    out.push_back({"utf-8", Bytes(utf8.begin(), utf8.end()), Utf8ToString(utf8) == source});
    if (std::all_of(source.begin(), source.end(), [](char16_t unit) { return unit < 0x100; }))
        out.push_back({"ISO-8859-1", Bytes(source.begin(), source.end()), true});
    Bytes utf16;
    for (char16_t unit : source) {
        utf16.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back({"UTF-16LE", utf16, true});
    return out;
}

TEST_P(ParseTable, CutsTheSameFromThePageBody)
{
    const ParseCase& c = GetParam();
    for (const Encoded& encoded : Encodings(c.source)) {
        const std::string contentType = std::string("text/plain; charset=") + encoded.charset;
        const PageBody body(encoded.bytes, contentType);
        // PageBody is expected to search the bytes for UTF-8 and ISO-8859-1, and to decode
        // UTF-16LE whole.
        EXPECT_EQ(body.SearchesBytes(), std::string_view(encoded.charset) != "UTF-16LE") << encoded.charset;
        for (CodePath path : kEveryCodePath) {
            const CodePathScope scope(path);
            const String cut = body.Parse(c.left, c.right);
            // Agreement with Parse over the decoded text is required for every encoding, even
            // where decoding changed the text.
            EXPECT_EQ(cut, Parse(DecodePageText(encoded.bytes, contentType), c.left, c.right))
                << encoded.charset << ", " << Name(path);
            // The row's own result applies only when the encoded body decodes back to the
            // unchanged source.
            if (encoded.holdsTheSource) {
                EXPECT_EQ(cut, c.expected) << encoded.charset << ", " << Name(path);
            }
        }
    }
}

TEST(Parse, LeavesTheCallersTextAlone)
{
    const String page = u"og:title\" content=\"kept\"";
    // A copy taken before the call is compared after it, so any change Parse makes to its argument
    // fails the test.
    const String copy = page;
    (void)Parse(page, kTitle, u"\"");
    EXPECT_EQ(page, copy);
}

// Both paths of the search against the standard one, over UTF-16 and over
// bytes: random texts over the patterns' own letters, so that partial matches
// abound, with a pattern planted at a random place in half of them, and some
// long enough for many blocks of positions.
template <typename Unit>
void AgreesWithTheStandardSearch(const std::basic_string<Unit>& alphabet,
                                 const std::vector<std::basic_string<Unit>>& patterns)
{
    using Text = std::basic_string<Unit>;
    // A fixed seed makes every run the same, so the round number printed on failure reproduces it.
    std::mt19937 random(20261216);
    for (int round = 0; round < 20000; ++round) {
        // Every 16th round, starting at round 0, gets 1000 to 3999 units and so spans many blocks;
        // the other rounds get 0 to 159.
        const std::size_t length = round % 16 == 0 ? 1000 + random() % 3000 : random() % 160;
        Text text(length, Unit(' '));
        for (Unit& unit : text) unit = alphabet[random() % alphabet.size()];
        const Text& pattern = patterns[random() % patterns.size()];
        // In about half the rounds a pattern that fits is written over the text at an offset from
        // 0 to length minus pattern size, so a match exists. The random fill can still hold an
        // earlier match, which is the one find reports.
        if (random() % 2 == 0 && length >= pattern.size())
            text.replace(random() % (length - pattern.size() + 1), pattern.size(), pattern);
        // The standard search is the reference: npos when the pattern is absent, 0 for the empty
        // pattern.
        const std::size_t expected = std::basic_string_view<Unit>(text).find(pattern);
        for (CodePath path : kEveryCodePath) {
            const CodePathScope scope(path);
            // ASSERT stops the whole test at the first disagreement, so 20000 rounds cannot flood
            // the log.
            ASSERT_EQ(FindFirst(std::basic_string_view<Unit>(text), std::basic_string_view<Unit>(pattern)), expected)
                << "round " << round << ", length " << length << ", " << Name(path);
        }
    }
}

TEST(FindFirst, AgreesWithTheStandardSearchOverText)
{
    // The alphabet holds the markers' letters plus a non-ASCII unit and a surrogate pair, and the
    // patterns include the empty one.
    AgreesWithTheStandardSearch<char16_t>(u"og:imae\" cnt=\u00e9\U0001F600",
                                          {kImage, kTitle, u"\"", u"og", u"\" c", u"\u00e9\u00e9\u00e9", u""});
}

TEST(FindFirst, AgreesWithTheStandardSearchOverBytes)
{
    // The byte version adds a multibyte sequence and 0xFF to the alphabet, so texts and patterns
    // hold bytes above 0x7F.
    AgreesWithTheStandardSearch<char>("og:imae\" cnt=\xC3\xA9\xFF",
                                      {"og:image\" content=\"", "og:title\" content=\"", "\"", "og", "\" c",
                                       "\xC3\xA9\xC3\xA9", ""});
}

}  // namespace
}  // namespace quillane
