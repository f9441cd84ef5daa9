/*
 * Tests how page bytes become text. PageCharset picks a charset from the Content-Type and from
 * HTML meta declarations, DecodeText converts bytes by charset name with a byte-for-byte fallback,
 * and DecodePageText combines the two. AsciiTransparentText::Of offers a reading only for sets
 * where every ASCII byte reads as itself. Its Decode of two slices cut at an ASCII edge must join
 * to exactly the whole decoded text. The widest test checks that rule against every converter ICU
 * lists, and the last decodes a large watch page.
 */
#include "platform/PageText.h"

#include "support/ServicePages.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quillane {
namespace {

Bytes ToBytes(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// The places where a body may be cut for AsciiTransparentText::Decode: its
// ends, and the edges of its ASCII bytes.
std::vector<std::size_t> AsciiEdges(const Bytes& body)
{
    // Position 0, the end, and every position where the byte at it or the byte before it is below
    // 0x80. For "a\xC3\xA9b", the edges are 0, 1, 3 and 4; 2 is skipped because it splits a run of
    // high bytes.
    std::vector<std::size_t> edges;
    for (std::size_t at = 0; at <= body.size(); ++at) {
        if (at == 0 || at == body.size() || body[at] < 0x80 || body[at - 1] < 0x80) edges.push_back(at);
    }
    return edges;
}

// The body read both ways, where its set has an ASCII-transparent reading:
// whole, and cut in two at each edge; `decoded` is DecodeText's whole text.
void ExpectSlicesMakeTheWhole(const Bytes& body, std::string_view charset, const String& decoded)
{
    const std::optional<AsciiTransparentText> reading = AsciiTransparentText::Of(body, charset);
    // Sets with no such reading check only the whole decoding, which their callers do.
    if (!reading) return;
    EXPECT_EQ(reading->Decode(0, body.size()), decoded);
    for (std::size_t cut : AsciiEdges(body))
        EXPECT_EQ(reading->Decode(0, cut) + reading->Decode(cut, body.size()), decoded) << "cut at " << cut;
}

// An expected value of "" means no charset applies.
struct CharsetRow {
    const char* name;
    const char* contentType;
    std::string body;
    const char* expected;
};

// Rows print as their names in test listings.
void PrintTo(const CharsetRow& r, std::ostream* os) { *os << r.name; }

class PageCharsetTest : public ::testing::TestWithParam<CharsetRow> {};

TEST_P(PageCharsetTest, PicksTheDeclaredSet)
{
    const CharsetRow& row = GetParam();
    EXPECT_EQ(PageCharset(ToBytes(row.body), row.contentType), row.expected);
}

// For HTML-like types, a meta declaration overrides the header, and the first declaration wins.
// Meta tags after </head>, after <body>, inside comments, or in longer tag names are ignored.
// Without a declaration, text/html and text/plain give ISO-8859-1; text/xml, its external entities
// and text/...+xml give us-ascii; xhtml, non-text types and a missing type give "".
INSTANTIATE_TEST_SUITE_P(
    Rules, PageCharsetTest,
    ::testing::Values(
        CharsetRow{"header_charset", "text/html; charset=UTF-8", "<p>x</p>", "UTF-8"},
        CharsetRow{"header_charset_quoted_any_case", "Text/HTML;CHARSET=\"windows-1252\"", "", "windows-1252"},
        CharsetRow{"header_charset_among_parameters", "text/plain; format=flowed; charset=koi8-r", "", "koi8-r"},
        CharsetRow{"meta_charset_overrides_header", "text/html; charset=iso-8859-1",
                   "<html><head><meta charset=\"utf-8\"><title>t</title></head>", "utf-8"},
        CharsetRow{"meta_charset_unquoted_upper_case", "text/html", "<HEAD><META CHARSET=Shift_JIS></HEAD>", "Shift_JIS"},
        CharsetRow{"meta_charset_single_quoted", "text/html", "<meta name='x' charset='koi8-r'/>", "koi8-r"},
        CharsetRow{"http_equiv_content_type", "text/html; charset=utf-8",
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">", "windows-1252"},
        CharsetRow{"http_equiv_any_case_quoted_value", "text/html",
                   "<meta content='text/html; Charset=\"koi8-r\"' HTTP-EQUIV=content-type>", "koi8-r"},
        CharsetRow{"http_equiv_without_charset_is_passed_over", "text/html",
                   "<meta http-equiv=\"Content-Type\" content=\"text/html\"><meta charset=\"utf-8\">", "utf-8"},
        CharsetRow{"content_of_other_meta_ignored", "text/html; charset=utf-8",
                   "<meta name=\"description\" content=\"charset=koi8-r\">", "utf-8"},
        CharsetRow{"first_declaration_wins", "text/html",
                   "<meta charset=\"koi8-r\"><meta charset=\"utf-8\">", "koi8-r"},
        CharsetRow{"meta_after_head_end_ignored", "text/html; charset=iso-8859-1",
                   "<head></head><meta charset=\"utf-8\">", "iso-8859-1"},
        CharsetRow{"meta_after_body_start_ignored", "text/html", "<body class=a><meta charset=\"utf-8\">",
                   "ISO-8859-1"},
        CharsetRow{"meta_in_comment_ignored", "text/html",
                   "<!-- <meta charset=\"koi8-r\"> --><meta charset=\"utf-8\">", "utf-8"},
        CharsetRow{"longer_tag_name_is_no_meta", "text/html", "<metadata charset=\"koi8-r\">", "ISO-8859-1"},
        CharsetRow{"meta_in_sandboxed_html", "text/html-sandboxed", "<meta charset=\"utf-8\">", "utf-8"},
        CharsetRow{"meta_in_xhtml", "application/xhtml+xml", "<meta charset=\"utf-8\"/>", "utf-8"},
        CharsetRow{"meta_ignored_outside_html", "text/plain; charset=iso-8859-1", "<meta charset=\"utf-8\">",
                   "iso-8859-1"},
        CharsetRow{"html_without_declaration", "text/html", "<html><head></head></html>", "ISO-8859-1"},
        CharsetRow{"plain_text_without_declaration", "text/plain", "x", "ISO-8859-1"},
        CharsetRow{"xml_without_declaration", "text/xml", "<a/>", "us-ascii"},
        CharsetRow{"external_parsed_entity", "text/xml-external-parsed-entity", "", "us-ascii"},
        CharsetRow{"text_plus_xml_subtype", "text/rss+xml", "", "us-ascii"},
        CharsetRow{"xml_with_charset", "text/xml; charset=utf-8", "", "utf-8"},
        CharsetRow{"xhtml_without_declaration", "application/xhtml+xml", "<p/>", ""},
        CharsetRow{"non_text_type", "image/jpeg", "\xFF\xD8", ""},
        CharsetRow{"no_content_type", "", "<meta charset=\"utf-8\">", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecodeRow {
    const char* name;
    const char* charset;
    std::string bytes;
    std::u16string expected;
};

// Rows print as their names in test listings.
void PrintTo(const DecodeRow& r, std::ostream* os) { *os << r.name; }

class DecodeTextTest : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(DecodeTextTest, Decodes)
{
    const DecodeRow& row = GetParam();
    EXPECT_EQ(DecodeText(ToBytes(row.bytes), row.charset), row.expected);
}

TEST_P(DecodeTextTest, DecodesAStretchAtATimeWhereTheSetAllows)
{
    const DecodeRow& row = GetParam();
    ExpectSlicesMakeTheWhole(ToBytes(row.bytes), row.charset, row.expected);
}

// Empty, unknown, path-like and option-bearing names all fall back to widening each byte to the
// character of the same code.
INSTANTIATE_TEST_SUITE_P(
    Charsets, DecodeTextTest,
    ::testing::Values(
        DecodeRow{"utf8_non_ascii", "utf-8", "caf\xC3\xA9 It\xE2\x80\x99s", u"caf\u00E9 It\u2019s"},
        DecodeRow{"utf8_any_case", "UTF-8", "\xC3\xA9", u"\u00E9"},
        DecodeRow{"utf8_astral_plane", "utf-8", "\xF0\x9F\x98\x80", u"\U0001F600"},
        DecodeRow{"utf8_malformed_replaced", "utf-8", "a\xFF" "b", u"a\uFFFDb"},
        DecodeRow{"windows_1252", "windows-1252", "\x80 \x93q\x94", u"\u20AC \u201Cq\u201D"},
        DecodeRow{"iso_8859_1", "ISO-8859-1", "caf\xE9", u"caf\u00E9"},
        DecodeRow{"koi8_r", "koi8-r", "\xC1", u"\u0430"},
        DecodeRow{"shift_jis_multibyte", "Shift_JIS", "\x82\xA0", u"\u3042"},
        DecodeRow{"us_ascii_text", "us-ascii", "plain", u"plain"},
        DecodeRow{"empty_name_bytes_as_chars", "", "\x80\xE9", u"\u0080\u00E9"},
        DecodeRow{"unknown_name_bytes_as_chars", "x-no-such-set", "\x80\xE9", u"\u0080\u00E9"},
        // A page may name anything; a name shaped like a path must not reach
        // a converter that would load it as a file.
        DecodeRow{"path_like_name_bytes_as_chars", "/tmp/evil", "\x93", u"\u0093"},
        DecodeRow{"name_with_options_bytes_as_chars", "utf-16,version=1", "ab", u"ab"},
        DecodeRow{"empty_body", "windows-1252", "", u""}),
    [](const auto& info) { return std::string(info.param.name); });

struct PageRow {
    const char* name;
    const char* contentType;
    std::string body;
    std::u16string expected;
};

// Rows print as their names in test listings.
void PrintTo(const PageRow& r, std::ostream* os) { *os << r.name; }

class DecodePageTextTest : public ::testing::TestWithParam<PageRow> {};

TEST_P(DecodePageTextTest, DecodesByTheApplyingSet)
{
    const PageRow& row = GetParam();
    EXPECT_EQ(DecodePageText(ToBytes(row.body), row.contentType), row.expected);
}

TEST_P(DecodePageTextTest, DecodesAStretchAtATimeWhereTheSetAllows)
{
    const PageRow& row = GetParam();
    const Bytes body = ToBytes(row.body);
    // The slices use the same set that PageCharset picks for whole-page decoding.
    ExpectSlicesMakeTheWhole(body, PageCharset(body, row.contentType), row.expected);
}

// In text/plain the meta tag is not read, so the UTF-8 bytes come out as two Latin-1 characters.
INSTANTIATE_TEST_SUITE_P(
    Pages, DecodePageTextTest,
    ::testing::Values(
        PageRow{"header_utf8", "text/html; charset=utf-8", "caf\xC3\xA9", u"caf\u00E9"},
        PageRow{"meta_utf8_over_latin1_header", "text/html; charset=iso-8859-1", "<meta charset=utf-8>\xC3\xA9",
                u"<meta charset=utf-8>\u00E9"},
        PageRow{"meta_ignored_in_plain_text", "text/plain", "<meta charset=utf-8>\xC3\xA9",
                u"<meta charset=utf-8>\u00C3\u00A9"},
        PageRow{"http_equiv_windows_1252", "text/html",
                "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\x93",
                u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\u201C"},
        PageRow{"unknown_set_bytes_as_chars", "text/html; charset=no-such-set", "\xC3\xA9", u"\u00C3\u00A9"},
        PageRow{"binary_type_bytes_as_chars", "application/octet-stream", "\xFF\x01", u"\u00FF\u0001"}),
    [](const auto& info) { return std::string(info.param.name); });

// asciiTransparent says whether Of must offer a reading for the set.
struct ReadingRow {
    const char* name;
    const char* charset;
    bool asciiTransparent;
};

// Rows print as their names in test listings.
void PrintTo(const ReadingRow& r, std::ostream* os) { *os << r.name; }

class AsciiTransparentSets : public ::testing::TestWithParam<ReadingRow> {};

TEST_P(AsciiTransparentSets, AreTheSetsThatReadEveryAsciiByteAsItself)
{
    const ReadingRow& row = GetParam();
    // The body is all ASCII, so the result depends only on the charset name.
    const Bytes body = ToBytes("og:title\" content=\"x\"");
    EXPECT_EQ(AsciiTransparentText::Of(body, row.charset).has_value(), row.asciiTransparent);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, AsciiTransparentSets,
    ::testing::Values(
        ReadingRow{"utf8", "utf-8", true}, ReadingRow{"utf8_spaced_upper_case", " UTF8 ", true},
        ReadingRow{"empty_name_byte_for_byte", "", true}, ReadingRow{"unknown_name_byte_for_byte", "x-no-such-set", true},
        ReadingRow{"path_like_name_byte_for_byte", "/tmp/evil", true},
        ReadingRow{"name_with_options_byte_for_byte", "utf-16,version=1", true},
        ReadingRow{"iso_8859_1", "ISO-8859-1", true}, ReadingRow{"latin1_alias", "l1", true},
        ReadingRow{"us_ascii", "us-ascii", true}, ReadingRow{"windows_1252", "windows-1252", true},
        ReadingRow{"windows_1251", "windows-1251", true}, ReadingRow{"koi8_r", "koi8-r", true},
        ReadingRow{"iso_8859_15", "ISO-8859-15", true}, ReadingRow{"windows_874", "windows-874", true},
        ReadingRow{"macintosh", "macintosh", true},
        // Two bytes a character, or four, with ASCII letters among the halves.
        ReadingRow{"utf16le", "UTF-16LE", false}, ReadingRow{"utf16_with_bom", "UTF-16", false},
        ReadingRow{"utf32", "UTF-32", false},
        // Trail bytes that can be ASCII letters or punctuation.
        ReadingRow{"shift_jis", "Shift_JIS", false}, ReadingRow{"gbk", "GBK", false},
        ReadingRow{"gb18030", "gb18030", false}, ReadingRow{"big5", "Big5", false},
        ReadingRow{"euc_jp", "EUC-JP", false}, ReadingRow{"euc_kr", "EUC-KR", false},
        // Shift states: the same byte reads differently after an escape.
        ReadingRow{"iso_2022_jp", "ISO-2022-JP", false}, ReadingRow{"hz", "HZ-GB-2312", false},
        ReadingRow{"utf7", "UTF-7", false}, ReadingRow{"iscii", "x-iscii-de", false},
        ReadingRow{"scsu", "SCSU", false}, ReadingRow{"bocu1", "BOCU-1", false},
        // ICU's own UTF-8 replaces malformed sequences its own way; CESU-8 too.
        ReadingRow{"icu_utf8_alias", "unicode-1-1-utf-8", false}, ReadingRow{"cesu8", "CESU-8", false},
        // Single-byte tables: ASCII elsewhere, a byte read as two units, and
        // a byte above 0x7F read as an ASCII character.
        ReadingRow{"ebcdic", "ibm-037", false}, ReadingRow{"gsm_03_38", "gsm-03.38-2009", false},
        ReadingRow{"ibm_1051_high_byte_as_ascii", "ibm-1051", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every converter ICU offers, by the rule above, on a body of every byte in
// many orders between runs of ASCII: where the rule finds a reading, it reads
// the whole body, and the body cut in two at any ASCII edge, as ICU does.
TEST(AsciiTransparentText, ReadsAsIcuDoesWithEveryConverterItTakes)
{
    // A fixed seed makes the byte orders the same on every run.
    std::mt19937 random(1252);
    Bytes body;
    // Eight rounds of all 256 bytes, each followed by 19 ASCII bytes, give a 2200-byte body.
    for (int round = 0; round < 8; ++round) {
        Bytes every(256);
        for (int b = 0; b < 256; ++b) every[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
        std::shuffle(every.begin(), every.end(), random);
        body.insert(body.end(), every.begin(), every.end());
        const std::string ascii = "og:title\" content=\"";
        body.insert(body.end(), ascii.begin(), ascii.end());
    }
    const std::vector<std::size_t> edges = AsciiEdges(body);
    int taken = 0;
    // Goes through every converter name ICU reports, giving each the same body.
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        const char* name = ucnv_getAvailableName(i);
        const std::optional<AsciiTransparentText> reading = AsciiTransparentText::Of(body, name);
        if (!reading) continue;
        ++taken;
        // DecodeText with the same name is the reference the slices must match.
        const String whole = DecodeText(body, name);
        ASSERT_EQ(reading->Decode(0, body.size()), whole) << name;
        // Every seventh edge is tried, which keeps the run time bounded while still cutting
        // throughout the body.
        for (std::size_t e = 0; e < edges.size(); e += 7)
            ASSERT_EQ(reading->Decode(0, edges[e]) + reading->Decode(edges[e], body.size()), whole)
                << name << ", cut at " << edges[e];
    }
    // Over 40 converters must yield a reading, or the single-byte tables were not recognised.
    EXPECT_GT(taken, 40) << "the single-byte tables were not taken";
}

// A watch page as the service sends it: only the header names UTF-8, and the
// title lies deep in a large page, after long runs of ASCII.
TEST(DecodePageTextWatchPage, KeepsItsTitleAndEveryLetter)
{
    const std::string page = test::WatchPage("https://i.ytimg.com");
    const Bytes body(page.begin(), page.end());

    // Only the header names UTF-8, so the whole page depends on the header charset being applied.
    String text = DecodePageText(body, "text/html; charset=utf-8");

    EXPECT_NE(text.find(u"og:title\" content=\"" + String(test::kWatchPageTitle) + u"\""), String::npos);
    // No U+FFFD means that every byte sequence in the page decoded as valid UTF-8.
    EXPECT_EQ(text.find(u'\uFFFD'), String::npos);
    EXPECT_NE(text.find(u"Ferry \U0001F6A2 timelapse"), String::npos) << "a letter of four bytes";
    // Re-encoding to UTF-8 must give back exactly the page's bytes.
    EXPECT_TRUE(StringToUtf8(text) == page) << "the text does not give the page back";
}

}  // namespace
}  // namespace quillane
