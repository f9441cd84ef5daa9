#include "retrieval/PageBody.h"

#include "platform/CodePath.h"
#include "platform/PageText.h"
#include "retrieval/Parse.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {
namespace {

const String kImage = u"og:image\" content=\"";
const String kTitle = u"og:title\" content=\"";

struct PageCase {
    const char* name;
    const char* contentType;
    std::string body;
    String left;
    String right;
    String expected;
    bool searchesBytes;
};

// Rows print as their names in test listings.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageBodyTable : public ::testing::TestWithParam<PageCase> {};

// Each row is cut both ways, in the bytes and from the decoded text, by both
// paths of the search, and must give the row's result.
TEST_P(PageBodyTable, CutsWhatParseCutsFromTheDecodedText)
{
    const PageCase& c = GetParam();
    const Bytes bytes(c.body.begin(), c.body.end());
    const PageBody body(bytes, c.contentType);
    EXPECT_EQ(body.SearchesBytes(), c.searchesBytes);
    for (CodePath path : kEveryCodePath) {
        const CodePathScope scope(path);
        EXPECT_EQ(Parse(DecodePageText(bytes, c.contentType), c.left, c.right), c.expected);
        EXPECT_EQ(body.Parse(c.left, c.right), c.expected);
    }
}

constexpr const char* kUtf8 = "text/html; charset=utf-8";

// Rows are written as string concatenations where a hex escape would swallow
// the next letter.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageBodyTable,
    ::testing::Values(
        PageCase{"utf8_title", kUtf8, "<meta property=\"og:title\" content=\"It\xE2\x80\x99s \xF0\x9F\x98\x80\">", kTitle,
                 u"\"", u"It\u2019s \U0001F600", true},
        // A sequence broken off by the closing quote is two replacements, as
        // in the whole text, not the one of a sequence cut short by the end.
        PageCase{"utf8_sequence_broken_off_by_the_quote", kUtf8, "og:title\" content=\"ab\xE2\x82\"rest", kTitle, u"\"",
                 u"ab\uFFFD\uFFFD", true},
        PageCase{"utf8_lead_byte_before_the_quote", kUtf8, "og:title\" content=\"\xF0\"", kTitle, u"\"", u"\uFFFD", true},
        PageCase{"utf8_cut_sequence_at_the_end", kUtf8, "og:title\" content=\"ab\xF0\x9F\x98", kTitle, u"\"", u"", true},
        PageCase{"utf8_malformed_before_the_marker", kUtf8,
                 "\xFF\xC3\x28\xED\xA0\x80og:image\" content=\"https://i/\xC3\xA9.jpg\"", kImage, u"\"",
                 u"https://i/\u00E9.jpg", true},
        PageCase{"utf8_continuations_after_the_marker", kUtf8, "og:title\" content=\"\x80\x80x\"", kTitle, u"\"",
                 u"\uFFFD\uFFFDx", true},
        // No left marker: the first 18 units go, however many bytes they take.
        PageCase{"utf8_missing_left_drops_units_not_bytes", kUtf8,
                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\"abcdefghij\"", kTitle,
                 u"\"", u"hij", true},
        // ... and may end inside a character of two units.
        PageCase{"utf8_missing_left_splits_a_surrogate_pair", kUtf8,
                 "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80x\"",
                 kTitle, u"\"", String(1, char16_t(0xDE00)) + u"x", true},
        PageCase{"utf8_missing_left_malformed_head", kUtf8, "\xFF\xFE\xE2\x82 abcdefghijklmnop\"q\"", kTitle, u"\"",
                 u"nop", true},
        PageCase{"windows_1252", "text/html; charset=windows-1252", "og:title\" content=\"\x93q\x94 \x80\"", kTitle, u"\"",
                 u"\u201Cq\u201D \u20AC", true},
        PageCase{"meta_charset_koi8_r", "text/html",
                 "<meta charset=\"koi8-r\"><meta property=\"og:title\" content=\"\xF7\xC9\xC4\xC5\xCF\">", kTitle, u"\"",
                 u"\u0412\u0438\u0434\u0435\u043E", true},
        PageCase{"xml_us_ascii_high_bytes_replaced", "text/xml", "og:title\" content=\"a\xE9\"", kTitle, u"\"",
                 u"a\uFFFD", true},
        PageCase{"no_charset_bytes_as_chars", "application/octet-stream", "og:title\" content=\"\xE9\x80\"", kTitle,
                 u"\"", u"\u00E9\u0080", true},
        PageCase{"non_ascii_marker_in_utf8", kUtf8, "caf\xC3\xA9=\xC3\xA9t\xC3\xA9;", u"caf\u00E9=", u";",
                 u"\u00E9t\u00E9", true},
        // Shift_JIS: 0x82 0x6F is one letter (a full-width O), so the bytes
        // hold the marker's text where the decoded page does not.
        PageCase{"shift_jis_trail_byte_is_an_ascii_letter", "text/html; charset=Shift_JIS",
                 "\x82og:title\" content=\"\x82\xA0\"", kTitle, u"\"", u"", false},
        PageCase{"shift_jis_title", "text/html; charset=Shift_JIS",
                 "<meta property=\"og:title\" content=\"\x82\xA0\x82\xA2\">", kTitle, u"\"", u"\u3042\u3044", false},
        // GBK: 0x81 0x6F is one letter too; the first marker of the bytes is
        // none of the text, which holds only the second.
        PageCase{"gbk_trail_byte_is_an_ascii_letter", "text/html; charset=GBK",
                 "\x81og:title\" content=\"x\" og:title\" content=\"y\"", kTitle, u"\"", u"y", false},
        PageCase{"utf16le_page", "text/html; charset=utf-16le",
                 std::string("o\0g\0:\0t\0i\0t\0l\0e\0\"\0 \0c\0o\0n\0t\0e\0n\0t\0=\0\"\0x\0\"\0", 42), kTitle, u"\"",
                 u"x", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
