/*
 * Tables StrToInt's answers as parameterized rows. Each row either gives the 32-bit value the text
 * must yield or expects an EConvertError whose message quotes the text. The rows cover signs,
 * leading spaces, the $, X and 0x hex prefixes, both ends of the range, and characters that look
 * like digits or spaces but are refused.
 */
#include "platform/Convert.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace quillane {
namespace {

struct ConvertRow {
    friend void PrintTo(const ConvertRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    String text;
    std::optional<std::int32_t> value;  // nullopt: a conversion error
};

class StrToIntTest : public ::testing::TestWithParam<ConvertRow> {};

TEST_P(StrToIntTest, ConvertsOrRaisesWithTheText)
{
    const ConvertRow& row = GetParam();
    // A row with a value must convert without throwing; an exception thrown there fails the test
    // through gtest.
    if (row.value) {
        EXPECT_EQ(StrToInt(row.text), *row.value);
        return;
    }
    try {
        StrToInt(row.text);
        // Reaching this line means a text meant to be refused was accepted.
        ADD_FAILURE() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'" + row.text + u"' is not a valid integer value");
    }
}

// Gives nullopt a short name, so the error rows read as kInvalid in the table.
constexpr std::nullopt_t kInvalid = std::nullopt;

// Worked: $80000000 is 2147483648 as unsigned bits and comes back as -2147483648, and $FFFFFFFF
// comes back as -1, while $1FFFFFFFF needs 33 bits and is refused; decimal 2147483648 is refused
// because decimal text must fit the signed range. Only plain spaces may lead, so a tab fails, and
// nothing may trail. The smallest value is written as -2147483647 - 1 because the literal
// 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTest,
    ::testing::Values(
        ConvertRow{"Zero", u"0", 0},
        ConvertRow{"Positive", u"100", 100},
        ConvertRow{"Negative", u"-8", -8},
        ConvertRow{"PlusSign", u"+7", 7},
        ConvertRow{"LeadingZeros", u"007", 7},
        ConvertRow{"LeadingSpaces", u"  42", 42},
        ConvertRow{"SpacesThenSign", u" -5", -5},
        ConvertRow{"Largest", u"2147483647", 2147483647},
        ConvertRow{"Smallest", u"-2147483648", -2147483647 - 1},
        ConvertRow{"DollarHex", u"$1A", 26},
        ConvertRow{"HexLowerCase", u"$ff", 255},
        ConvertRow{"XHex", u"X1a", 26},
        ConvertRow{"LowerXHex", u"x10", 16},
        ConvertRow{"ZeroXHex", u"0x1A", 26},
        ConvertRow{"ZeroUpperXHex", u"0X1a", 26},
        ConvertRow{"HexLargestPositive", u"$7FFFFFFF", 2147483647},
        ConvertRow{"HexHighBit", u"$80000000", -2147483647 - 1},
        ConvertRow{"HexAllBits", u"$FFFFFFFF", -1},
        ConvertRow{"HexLeadingZeros", u"$000000001", 1},
        ConvertRow{"NegativeHex", u"-$10", -16},
        ConvertRow{"Empty", u"", kInvalid},
        ConvertRow{"SpacesOnly", u"   ", kInvalid},
        ConvertRow{"MinusAlone", u"-", kInvalid},
        ConvertRow{"PlusAlone", u"+", kInvalid},
        ConvertRow{"DollarAlone", u"$", kInvalid},
        ConvertRow{"ZeroXAlone", u"0x", kInvalid},
        ConvertRow{"SpaceAfterSign", u"- 5", kInvalid},
        ConvertRow{"TwoSigns", u"--5", kInvalid},
        ConvertRow{"LeadingTab", u"\t5", kInvalid},
        ConvertRow{"TrailingSpace", u"42 ", kInvalid},
        ConvertRow{"TrailingCr", u"42\r", kInvalid},
        ConvertRow{"JustAboveLargest", u"2147483648", kInvalid},
        ConvertRow{"JustBelowSmallest", u"-2147483649", kInvalid},
        ConvertRow{"FarOutOfRange", u"99999999999999999999999", kInvalid},
        ConvertRow{"HexMoreThan32Bits", u"$1FFFFFFFF", kInvalid},
        ConvertRow{"HexBadDigit", u"$1G", kInvalid},
        ConvertRow{"Exponent", u"1e3", kInvalid},
        ConvertRow{"Decimals", u"1.0", kInvalid},
        ConvertRow{"FullWidthDigits", u"\uff14\uff12", kInvalid},
        ConvertRow{"ByteOrderMark", u"\ufeff42", kInvalid},
        ConvertRow{"BomReadAsLatin1", u"\u00ef\u00bb\u00bf42", kInvalid},
        ConvertRow{"NoBreakSpace", u"\u00a042", kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
