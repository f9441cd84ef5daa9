#include "platform/Text.h"

#include "platform/CodePath.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace quillane {
namespace {

struct Utf8Row {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

class Utf8ToStringTest : public ::testing::TestWithParam<Utf8Row> {};

// Each row is also read behind runs of ASCII of several lengths, so that its
// bytes fall at every offset of a block the vector code takes at once, and
// across the ends of the slices a long text is decoded in (4096 bytes); and
// by both paths of the decoder.
TEST_P(Utf8ToStringTest, DecodesBehindAsciiRunsOfAnyLength)
{
    const Utf8Row& row = GetParam();
    for (CodePath path : kEveryCodePath) {
        const CodePathScope scope(path);
        for (std::size_t run : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 64u, 4093u, 4094u, 4095u, 4096u, 4097u, 8190u}) {
            const std::string ascii(run, 'x');
            EXPECT_EQ(Utf8ToString(ascii + row.bytes), String(run, u'x') + row.expected)
                << "after " << run << " ASCII bytes, " << (path == CodePath::Vector ? "vector" : "portable") << " code";
        }
    }
}

// Cut at any ASCII edge, the slices make up the whole text: a sequence that
// an ASCII byte breaks off reads as in the whole text, not as a text's end.
// Each row stands before a quote, between quotes and at the end.
TEST_P(Utf8ToStringTest, SlicesAtAsciiEdgesMakeTheWhole)
{
    const Utf8Row& row = GetParam();
    for (const std::string& text : {row.bytes + "\"", "\"" + row.bytes + "\"" + row.bytes, "ab\"" + row.bytes}) {
        const String whole = Utf8ToString(text);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const bool atAscii = cut == text.size() || static_cast<unsigned char>(text[cut]) < 0x80;
            const bool afterAscii = cut == 0 || static_cast<unsigned char>(text[cut - 1]) < 0x80;
            if (!atAscii && !afterAscii) continue;
            for (CodePath path : kEveryCodePath) {
                const CodePathScope scope(path);
                EXPECT_EQ(Utf8SliceToString(text, 0, cut) + Utf8SliceToString(text, cut, text.size()), whole)
                    << "cut at " << cut << " of " << text.size();
            }
        }
    }
}

// The UTF-8 the decoder's reading writes back: the same replacements, and
// well-formed text as it stands.
TEST_P(Utf8ToStringTest, WellFormedUtf8WritesWhatTheDecoderReads)
{
    const Utf8Row& row = GetParam();
    EXPECT_EQ(WellFormedUtf8(row.bytes), StringToUtf8(row.expected));
}

// Rows are written as string concatenations where a hex escape would swallow
// the next letter.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8ToStringTest,
    ::testing::Values(
        Utf8Row{"empty", "", u""},
        Utf8Row{"ascii_with_nul_and_del", std::string("a\0b\x7F", 4), std::u16string(u"a\0b\x7F", 4)},
        Utf8Row{"long_ascii", std::string(100, 'q') + "end", std::u16string(100, u'q') + u"end"},
        Utf8Row{"two_byte", "caf\xC3\xA9", u"caf\u00E9"},
        Utf8Row{"three_byte", "\xE2\x82\xAC" "5", u"\u20AC" "5"},
        Utf8Row{"four_byte_as_surrogate_pair", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
        Utf8Row{"highest_code_point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        Utf8Row{"non_character_kept", "\xEF\xBF\xBF", u"\uFFFF"},
        Utf8Row{"mixed_run_across_blocks", "abcdefghijklm\xC3\xA9nopqrstuvwxyz\xE2\x80\x99" "0123456789abcdef",
                u"abcdefghijklm\u00E9nopqrstuvwxyz\u2019" "0123456789abcdef"},
        Utf8Row{"lone_continuation", "a\x80" "b", u"a\uFFFD" "b"},
        Utf8Row{"continuations_each_replaced", "\x80\xBF\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Row{"invalid_lead_bytes", "\xFF\xFE\xF8\xFC" "z", u"\uFFFD\uFFFD\uFFFD\uFFFD" "z"},
        Utf8Row{"overlong_two_byte", "\xC0\x80" "a", u"\uFFFD\uFFFD" "a"},
        Utf8Row{"overlong_three_byte", "\xE0\x80\x80" "a", u"\uFFFD\uFFFD\uFFFD" "a"},
        Utf8Row{"overlong_four_byte", "\xF0\x8F\xBF\xBF" "a", u"\uFFFD\uFFFD\uFFFD\uFFFD" "a"},
        Utf8Row{"encoded_surrogate", "\xED\xA0\x80" "a", u"\uFFFD\uFFFD\uFFFD" "a"},
        Utf8Row{"beyond_highest_code_point", "\xF4\x90\x80\x80" "a", u"\uFFFD\uFFFD\uFFFD\uFFFD" "a"},
        Utf8Row{"lead_f5_beyond_range", "\xF5\x80\x80\x80" "a", u"\uFFFD\uFFFD\uFFFD\uFFFD" "a"},
        Utf8Row{"lead_before_ascii", "\xC3" "Abc", u"\uFFFD" "Abc"},
        Utf8Row{"sequence_cut_by_ascii", "\xE2\x82" "Abc", u"\uFFFD\uFFFD" "Abc"},
        Utf8Row{"sequence_cut_by_new_lead", "\xE2\x82\xC3\xA9" "a", u"\uFFFD\uFFFD\u00E9" "a"},
        // At the end of the text a cut sequence is one replacement, with its
        // continuation bytes, but not with what is no continuation.
        Utf8Row{"truncated_at_end", "a\xE2\x82", u"a\uFFFD"},
        Utf8Row{"truncated_four_byte_at_end", "a\xF0\x9F\x98", u"a\uFFFD"},
        Utf8Row{"lone_lead_at_end", "a\xC3", u"a\uFFFD"},
        Utf8Row{"truncated_then_ascii_at_end", "\xF0\x9F" "A", u"\uFFFD" "A"},
        Utf8Row{"truncated_then_ascii_then_continuation", "\xF0" "A\x80", u"\uFFFD" "A\uFFFD"},
        Utf8Row{"lead_then_ascii_at_end", "\xE2" "A", u"\uFFFD" "A"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables above run the vector code wherever the build has it, and the
// portable code everywhere: a scope asks for the second on its own thread only.
TEST(CodePathScope, ChoosesThePathOfItsThreadOnly)
{
#ifdef QUILLANE_SSE2
    EXPECT_EQ(CurrentCodePath(), CodePath::Vector);
#else
    EXPECT_EQ(CurrentCodePath(), CodePath::Portable);
#endif
    const CodePath outside = CurrentCodePath();
    {
        const CodePathScope scope(CodePath::Portable);
        EXPECT_EQ(CurrentCodePath(), CodePath::Portable);
        CodePath elsewhere = CodePath::Portable;
        std::thread([&] { elsewhere = CurrentCodePath(); }).join();
        EXPECT_EQ(elsewhere, outside);
    }
    EXPECT_EQ(CurrentCodePath(), outside);
}

}  // namespace
}  // namespace quillane
