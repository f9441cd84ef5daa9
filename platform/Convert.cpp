/*
 * Converts text to a 32-bit integer: Parse returns nothing for any malformed input, and StrToInt
 * turns that into an EConvertError that quotes the text.
 */
#include "Convert.h"

#include "Errors.h"

#include <optional>

namespace quillane {

namespace {

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

std::optional<std::int32_t> Parse(StringView text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';

    bool hex = false;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digits after it, fails here.
    if (i == text.size()) return std::nullopt;

    std::uint64_t magnitude = 0;
    if (hex) {
        for (; i < text.size(); ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) return std::nullopt;
            magnitude = magnitude * 16 + static_cast<unsigned>(d);
            // Checked after each digit, so at most 32 bits accumulate and the 64-bit value never
            // overflows; "-$1" gives bits 0xFFFFFFFF, that is -1.
            if (magnitude > 0xFFFFFFFFu) return std::nullopt;
        }
        // Hexadecimal digits give the 32-bit pattern; the sign then negates it.
        std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    // A negative number may be one larger in magnitude, so "-2147483648" passes: 2147483648
    // becomes the bits 0x80000000, the minimum.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - u'0');
        if (magnitude > limit) return std::nullopt;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

}  // namespace

std::int32_t StrToInt(StringView text)
{
    if (auto value = Parse(text)) return *value;
    throw EConvertError(u"'" + String(text) + u"' is not a valid integer value");
}

}  // namespace quillane
