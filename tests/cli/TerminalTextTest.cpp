/*
 * Tests the text escaping functions used for console output. MessageText escapes C0 controls other
 * than tab, DEL, C1 controls, bidirectional controls and bytes that are not valid UTF-8. It then
 * cuts the result to a limit that counts shown characters rather than bytes, and appends an
 * ellipsis. EscapedText escapes the same way but never cuts. ResultText leaves a path unchanged
 * unless it goes to a terminal, where it is escaped and still not cut.
 */
#include "cli/output/TerminalText.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

// Builds long inputs such as runs of two-byte characters, for checking that the limit counts
// characters and not bytes.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Counts as one character toward the limit, as RoomForTheEllipsisOnly shows with a limit of 1.
const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kAcute = "\xCC\x81";  // U+0301 COMBINING ACUTE ACCENT
const std::string kE = "\xC3\xA9";      // U+00E9, two bytes

struct MessageCase {
    const char* name;
    std::string text;
    std::string shown;
    // Most cases use the default limit; the cutting cases set a small one so a few characters show
    // where the cut falls.
    std::size_t limit = kMessageTextLimit;
};

// Makes gtest print a failing case by its name instead of dumping its byte strings.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class MessageTextTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTextTest, ShowsControlsAsEscapesAndCutsAtAWholeCharacter)
{
    EXPECT_EQ(MessageText(GetParam().text, GetParam().limit), GetParam().shown);
}

// Worked example for EscapesCountWhatTheyShow: each ESC shows as four characters, so with a limit
// of 10 two escapes take 8 and the ellipsis 1. A third escape would need 13, so it is left out
// whole rather than split.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTextTest,
    ::testing::Values(
        MessageCase{"Plain", "https://www.youtube.com/watch?v=abc", "https://www.youtube.com/watch?v=abc"},
        MessageCase{"TabKept", "a\tb", "a\tb"},
        MessageCase{"C0Escaped", std::string("\x00\x01|\n|\r|\x1f", 8), "\\x00\\x01|\\x0a|\\x0d|\\x1f"},
        MessageCase{"BackslashStays", "C:\\Users\\ann", "C:\\Users\\ann"},
        MessageCase{"DelEscaped", "a\x7f", "a\\x7f"},
        // U+0080..U+009F as characters; U+00A0 just past them is none.
        MessageCase{"C1EscapedAsCharacters", "\xC2\x80\xC2\x9B" "2J\xC2\x9F\xC2\xA0", "\\u0080\\u009b2J\\u009f\xC2\xA0"},
        // Shown, they would reorder the line: "a\u202etxt.exe" reads "aexe.txt".
        MessageCase{"BidiControlsEscaped",
                    "a\xE2\x80\xAEtxt.exe \xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C\xE2\x80\xAA",
                    "a\\u202etxt.exe \\u2066\\u2069\\u200e\\u200f\\u061c\\u202a"},
        // Their neighbours are kept: the zero-width joiner, the hyphen, Arabic letters.
        MessageCase{"CharactersBesideTheBidiControlsKept", "\xE2\x80\x8D\xE2\x80\x90\xD8\xA7\xE2\x81\xA5",
                    "\xE2\x80\x8D\xE2\x80\x90\xD8\xA7\xE2\x81\xA5"},
        MessageCase{"WindowTitleSequence", "\x1b]0;evil\x07", "\\x1b]0;evil\\x07"},
        MessageCase{"ClearScreenSequence", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        MessageCase{"BeyondAsciiKept", "It\xE2\x80\x99s \xF0\x9F\x98\x80", "It\xE2\x80\x99s \xF0\x9F\x98\x80"},
        MessageCase{"StrayBytesEscaped", "a\xFF" "b\x80", "a\\xffb\\x80"},
        MessageCase{"OverlongEscapedByteByByte", "\xC0\xAF\xE0\x80\xAF", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        // An overlong ESC would reach a terminal that decodes loosely as ESC.
        MessageCase{"OverlongEscIsNoCharacter", "\xC0\x9B", "\\xc0\\x9b"},
        MessageCase{"SurrogateEscaped", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        MessageCase{"BeyondTheLastCodePointEscaped", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        MessageCase{"BrokenOffSequenceGoesOnAtTheNextByte", "\xE6\xBC" "A", "\\xe6\\xbcA"},
        MessageCase{"CutShortByTheEnd", "x\xF0\x9F\x98", "x\\xf0\\x9f\\x98"},
        MessageCase{"ExactlyTheLimitIsNotCut", Repeat(kE, 300), Repeat(kE, 300)},
        // Two bytes a character: a cut by bytes would split one.
        MessageCase{"LongCutAtAWholeCharacter", Repeat(kE, 301), Repeat(kE, 299) + kEllipsis},
        MessageCase{"CombiningMarkStaysWithItsLetter", "abce" + kAcute + "fg", "abc" + kEllipsis, 5},
        MessageCase{"WholeGraphemeBeforeTheCutKept", "abc" + kE + kAcute + "fg", "abc" + kE + kAcute + kEllipsis, 6},
        // A first grapheme longer than the room: cut between its code points.
        MessageCase{"OneLongGraphemeCutBetweenItsCodePoints", std::string("e").append(Repeat(kAcute, 10)),
                    std::string("e").append(Repeat(kAcute, 3)).append(kEllipsis), 5},
        // Escapes count by what they show, and are never split.
        MessageCase{"EscapesCountWhatTheyShow", "\x1b\x1b\x1b", "\\x1b\\x1b" + kEllipsis, 10},
        MessageCase{"EscapeThatDoesNotFitIsLeftOut", "ab\x1b" "cd", "ab" + kEllipsis, 6},
        MessageCase{"C1EscapeCountsSix", "a\xC2\x9B" "bcd", "a" + kEllipsis, 7},
        MessageCase{"RoomForTheEllipsisOnly", "abc", kEllipsis, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked example: the escaped "\x1b[2J" shows as 7 characters, plus kMessageTextLimit-8 of 'j',
// plus the ellipsis, comes to exactly the limit. Twenty million input bytes still give a result of
// that size.
TEST(MessageText, AnyLengthComesToTheLimit)
{
    const std::string junk = "\x1b[2J" + std::string(20'000'000, 'j');
    const std::string shown = MessageText(junk);
    EXPECT_EQ(shown, "\\x1b[2J" + std::string(kMessageTextLimit - 8, 'j') + kEllipsis);
}

TEST(EscapedText, EscapesButNeverCuts)
{
    // The 400 two-byte characters are over the message limit, yet all of them remain in the
    // output.
    const std::string name = "/home/ann/" + Repeat(kE, 400) + "\xC2\x9B" "1m\xFF.jpg";
    EXPECT_EQ(EscapedText(name), "/home/ann/" + Repeat(kE, 400) + "\\u009b1m\\xff.jpg");
}

TEST(ResultText, EscapedOnATerminalAndExactElsewhere)
{
    // The length 27 is given so the embedded NUL and ".jpg" after it stay in the string.
    const std::string path = std::string("C:\\Users\\ann\\a\x1b[2J\xC2\x9B\xFF\t\0.jpg", 27) + Repeat("x", 500);
    EXPECT_EQ(ResultText(path, false), path);
    // Tab stays as it is, NUL becomes \x00, and the 500 trailing characters are not cut.
    EXPECT_EQ(ResultText(path, true), "C:\\Users\\ann\\a\\x1b[2J\\u009b\\xff\t\\x00.jpg" + Repeat("x", 500));
}

}  // namespace
}  // namespace quillane
