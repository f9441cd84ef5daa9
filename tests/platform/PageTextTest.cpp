#include "platform/PageText.h"

#include "support/ServicePages.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {
namespace {

Bytes ToBytes(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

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

// A watch page as the service sends it: only the header names UTF-8, and the
// title lies deep in a large page, after long runs of ASCII.
TEST(DecodePageTextWatchPage, KeepsItsTitleAndEveryLetter)
{
    const std::string page = test::WatchPage("https://i.ytimg.com");
    const Bytes body(page.begin(), page.end());

    String text = DecodePageText(body, "text/html; charset=utf-8");

    EXPECT_NE(text.find(u"og:title\" content=\"" + String(test::kWatchPageTitle) + u"\""), String::npos);
    EXPECT_EQ(text.find(u'\uFFFD'), String::npos);
    EXPECT_NE(text.find(u"Ferry \U0001F6A2 timelapse"), String::npos) << "a letter of four bytes";
    EXPECT_TRUE(StringToUtf8(text) == page) << "the text does not give the page back";
}

}  // namespace
}  // namespace quillane
