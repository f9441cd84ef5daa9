#include "platform/Ascii.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillane {
namespace {

// Every row holds for the bytes and for UTF-16 units of the same values
// (the bytes read as Latin-1) alike.
struct NoCaseRow {
    friend void PrintTo(const NoCaseRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

String Widened(const std::string& bytes)
{
    String units;
    for (char c : bytes) units.push_back(static_cast<unsigned char>(c));
    return units;
}

class EqualsNoCaseTest : public ::testing::TestWithParam<NoCaseRow> {};

TEST_P(EqualsNoCaseTest, FoldsOnlyAsciiLetters)
{
    const NoCaseRow& row = GetParam();
    EXPECT_EQ(EqualsNoCase(row.a, row.b), row.equal);
    EXPECT_EQ(EqualsNoCase(row.b, row.a), row.equal);
    EXPECT_EQ(AsciiLowered(row.a) == AsciiLowered(row.b), row.equal);
    const String a16 = Widened(row.a), b16 = Widened(row.b);
    EXPECT_EQ(EqualsNoCase(a16, b16), row.equal);
    EXPECT_EQ(AsciiLowered(a16) == AsciiLowered(b16), row.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, EqualsNoCaseTest,
    ::testing::Values(
        NoCaseRow{"letters_in_either_case", "HTTPS", "https", true},
        NoCaseRow{"digits_and_signs_as_they_are", "UTF-8", "utf-8", true},
        // One bit apart like the letters' cases, but no letters: a fold by
        // setting that bit would call them equal.
        NoCaseRow{"neighbours_of_the_letters", "@[\\]^_", "`{|}~\x7F", false},
        NoCaseRow{"other_lengths", "http", "https", false},
        // A locale's own folding (Latin-1, Turkish) would match these.
        NoCaseRow{"latin1_letters_unfolded", "\xC9", "\xE9", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unicode folds these to "i" and "k"; names compared by ASCII never do.
TEST(AsciiLetters, DottedCapitalIAndKelvinSignStayApartInUtf16)
{
    EXPECT_FALSE(EqualsNoCase(StringView(u"\u0130"), StringView(u"i")));
    EXPECT_FALSE(EqualsNoCase(StringView(u"\u212A"), StringView(u"k")));
    EXPECT_EQ(AsciiLowered(StringView(u"A\u00C9\u0130Z")), u"a\u00C9\u0130z");
}

TEST(AsciiLetters, StartsWithNoCaseComparesThePrefixOnly)
{
    EXPECT_TRUE(StartsWithNoCase(std::string_view("CHARSET=utf-8"), "charset"));
    EXPECT_FALSE(StartsWithNoCase(std::string_view("char"), "charset"));
    EXPECT_TRUE(StartsWithNoCase(StringView(u"c:\\USERS\\a"), u"C:\\Users\\"));
    EXPECT_FALSE(StartsWithNoCase(StringView(u"C:\\Users"), u"C:\\Users\\"));
}

struct TrimRow {
    friend void PrintTo(const TrimRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    std::string text;
    std::string trimmed;
};

class TrimTest : public ::testing::TestWithParam<TrimRow> {};

TEST_P(TrimTest, DropsAsciiWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(TrimAsciiSpace(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    ::testing::Values(TrimRow{"every_kind_of_space", " \t\r\n\fa b\f\n\r\t ", "a b"},
                      TrimRow{"inner_space_kept", "a \t b", "a \t b"},
                      TrimRow{"only_space", " \t\r\n", ""},
                      TrimRow{"empty", "", ""},
                      TrimRow{"vertical_tab_is_kept", "\va\v", "\va\v"},
                      TrimRow{"no_break_space_is_kept", "\xA0" "a" "\xC2\xA0", "\xA0" "a" "\xC2\xA0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
