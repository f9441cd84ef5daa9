/*
 * Checks that ISO-8859-1 decoding maps each byte 0 to 255 to the UTF-16 unit of the same value
 * under every accepted name. It also checks that text without a declared charset falls back to
 * this set, that a long page is widened in full, and that neighbouring single-byte sets keep their
 * own mappings.
 */
#include "platform/PageText.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {
namespace {

Bytes EveryByte()
{
    Bytes bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

String EveryLatin1Char()
{
    String text;
    for (int c = 0; c < 256; ++c) text.push_back(static_cast<char16_t>(c));
    return text;
}

struct Latin1Row {
    const char* name;
    const char* charset;
};

class Latin1NameTest : public ::testing::TestWithParam<Latin1Row> {};

// Each row's charset name, including ones with surrounding spaces, must give the identity mapping
// over all 256 bytes.
TEST_P(Latin1NameTest, EachByteIsTheCharacterOfItsCode)
{
    EXPECT_EQ(DecodeText(EveryByte(), GetParam().charset), EveryLatin1Char());
}

// Any name the converter library takes for ISO-8859-1 decodes the same way.
INSTANTIATE_TEST_SUITE_P(
    Names, Latin1NameTest,
    ::testing::Values(Latin1Row{"canonical", "ISO-8859-1"}, Latin1Row{"lower_case", "iso-8859-1"},
                      Latin1Row{"latin1", "latin1"}, Latin1Row{"l1", "l1"}, Latin1Row{"cp819", "cp819"},
                      Latin1Row{"dated_name", "ISO_8859-1:1987"}, Latin1Row{"iso_ir_100", "iso-ir-100"},
                      Latin1Row{"spaced", "  latin1  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Latin1PageTest, TextWithoutDeclaredSetIsLatin1)
{
    Bytes body = EveryByte();
    EXPECT_EQ(DecodePageText(body, "text/plain"), EveryLatin1Char());
}

TEST(Latin1PageTest, LongPageIsWidenedWhole)
{
    Bytes body;
    // Because 7 is odd, i * 7 modulo 256 runs through all 256 byte values every 256 steps, so 5000
    // bytes repeat each value many times.
    for (int i = 0; i < 5000; ++i) body.push_back(static_cast<std::uint8_t>((i * 7) & 0xFF));
    // The expected text widens each byte to a char16_t of the same value.
    String expected(body.begin(), body.end());
    EXPECT_EQ(DecodePageText(body, "text/html; charset=ISO-8859-1"), expected);
}

// Sets near Latin-1 keep their own mappings.
TEST(Latin1PageTest, OtherSingleByteSetsAreNotWidened)
{
    const Bytes high{0xE9, 0x80};
    EXPECT_EQ(DecodeText(high, "windows-1252"), u"\u00E9\u20AC");
    // us-ascii has no mapping for bytes above 0x7F, so each becomes U+FFFD.
    EXPECT_EQ(DecodeText(high, "us-ascii"), u"\uFFFD\uFFFD");
    EXPECT_EQ(DecodeText(Bytes{0xA4}, "ISO-8859-15"), u"\u20AC");
}

}  // namespace
}  // namespace quillane
