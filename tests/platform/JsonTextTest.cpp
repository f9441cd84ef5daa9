// JSON text as the program writes it: what each escape covers, for the
// page's UTF-16 texts and the program's own UTF-8.

#include "platform/JsonText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillane {
namespace {

struct JsonCase {
    const char* name;
    String text;
    std::string json;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonText : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonText, EscapesWhatJsonCannotHoldAsItIs)
{
    EXPECT_EQ(JsonStringOfUtf16(GetParam().text), GetParam().json);
}

const JsonCase kJsonCases[] = {
    JsonCase{"Empty", u"", "\"\""},
    JsonCase{"Plain", u"My video", "\"My video\""},
    JsonCase{"QuoteAndBackslash", u"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
    JsonCase{"ShortEscapes", u"a\nb\tc\rd\be\ff", "\"a\\nb\\tc\\rd\\be\\ff\""},
    JsonCase{"OtherControls", String(u"\x00\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
    // JSON allows them raw; a terminal that shows the file would obey them.
    JsonCase{"DelAndC1Escaped", u"\u007f\u0080\u009b\u009f\u00a0", "\"\\u007f\\u0080\\u009b\\u009f\xC2\xA0\""},
    JsonCase{"LineSeparators", u"a\u2028b\u2029", "\"a\\u2028b\\u2029\""},
    JsonCase{"NonAsciiAsUtf8", u"It\u2019s caf\u00e9", "\"It\xE2\x80\x99s caf\xC3\xA9\""},
    JsonCase{"SurrogatePairAsUtf8", u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
    JsonCase{"LoneHighEscaped", String(u"a\xD83D" u"b"), "\"a\\ud83db\""},
    JsonCase{"LoneLowEscaped", String(u"\xDE00"), "\"\\ude00\""},
    JsonCase{"HighAtTheEndEscaped", String(u"a\xD83D"), "\"a\\ud83d\""},
    JsonCase{"ReversedPairEscaped", String(u"\xDE00\xD83D"), "\"\\ude00\\ud83d\""},
    JsonCase{"SlashStays", u"https://y/vi/a/x.jpg", "\"https://y/vi/a/x.jpg\""},
};

INSTANTIATE_TEST_SUITE_P(Texts, JsonText, ::testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The console's own texts are UTF-8: the same escapes, for each text that
// UTF-8 holds (none with a lone surrogate).
TEST(JsonUtf8, EscapesAsTheTextItHolds)
{
    for (const JsonCase& c : kJsonCases) {
        const std::string utf8 = StringToUtf8(c.text);
        if (Utf8ToString(utf8) != c.text) continue;
        EXPECT_EQ(JsonString(utf8), c.json) << c.name;
    }
}

TEST(JsonUtf8, MalformedSequencesAreWrittenAsReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(JsonString("a\xff" "b"), "\"a" + fffd + "b\"");
    // Cut short at the end, a sequence takes nothing of the closing quote.
    EXPECT_EQ(JsonString("\xC2"), "\"" + fffd + "\"");
    EXPECT_EQ(JsonString("\xE2\x80"), "\"" + fffd + "\"");
    // A C1 control or a line separator written overlong is no such character.
    EXPECT_EQ(JsonString("\xC0\x85" "\xE0\x82\x85"), "\"" + fffd + fffd + fffd + fffd + fffd + "\"");
}

}  // namespace
}  // namespace quillane
