/*
 * Decodes HTML character references in one left-to-right pass. DecodeCharacterReferences copies
 * text up to each "&", then hands that position to Numeric for "&#" and to Named otherwise; either
 * gives the reference's length and one or two code points, which Append writes as UTF-16. When
 * neither decodes, only the "&" is copied and the scan resumes right after it, so what follows is
 * copied as plain text.
 */
#include "CharacterReferences.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace quillane {

namespace {

// A named reference can stand for two code points; second is 0 when it stands for one.
struct NamedReference {
    std::string_view name;
    char32_t first;
    char32_t second;
};

// Searched with lower_bound on name, so the included rows must be sorted in byte order of their
// names.
constexpr NamedReference kNamed[] = {
#include "CharacterReferenceNames.inc"
};

// The longest name of the table; a longer run of letters and digits cannot
// be one, and is not looked up.
constexpr std::size_t kLongestName = std::max_element(std::begin(kNamed), std::end(kNamed), [](const auto& a, const auto& b) {
                                         return a.name.size() < b.name.size();
                                     })->name.size();

bool IsAsciiAlnum(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int DigitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9') v = c - u'0';
    else if (c >= u'a' && c <= u'f') v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') v = c - u'A' + 10;
    // Letters past the base are refused: "a" gives 10, which base 10 rejects.
    return v < base ? v : -1;
}

void Append(String& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
        // top ten bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
        out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
}

// The reference at text[at] == '&': its length and what it stands for, or
// nothing when it does not decode.
struct Decoded {
    std::size_t length;
    char32_t first;
    char32_t second;
};

std::optional<Decoded> Numeric(StringView text, std::size_t at)
{
    std::size_t i = at + 2;  // past "&#"
    int base = 10;
    if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    const std::size_t digits = i;
    // Past U+10FFFF the value is only remembered as too large, so that no
    // run of digits overflows it.
    std::uint32_t value = 0;
    for (int d; i < text.size() && (d = DigitValue(text[i], base)) >= 0; ++i)
        value = std::min<std::uint32_t>(value * base + d, 0x110000);
    // No digits ("&#;", "&#x;"), or digits running to the end of the text without ";", leave the
    // reference as written.
    if (i == digits || i >= text.size() || text[i] != u';') return std::nullopt;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return Decoded{i + 1 - at, value, 0};
}

std::optional<Decoded> Named(StringView text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && end - at - 1 <= kLongestName && IsAsciiAlnum(text[end])) ++end;
    const std::size_t length = end - at - 1;
    if (length == 0 || length > kLongestName || end >= text.size() || text[end] != u';') return std::nullopt;

    // Only ASCII letters and digits reach here, so narrowing each unit to char loses nothing, and
    // length is at most kLongestName.
    char name[kLongestName];
    for (std::size_t k = 0; k < length; ++k) name[k] = static_cast<char>(text[at + 1 + k]);
    const std::string_view key(name, length);
    const auto found = std::lower_bound(std::begin(kNamed), std::end(kNamed), key,
                                        [](const NamedReference& r, std::string_view k) { return r.name < k; });
    if (found == std::end(kNamed) || found->name != key) return std::nullopt;
    // The length counts the "&", the name and the ";".
    return Decoded{length + 2, found->first, found->second};
}

}  // namespace

String DecodeCharacterReferences(StringView text)
{
    String out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t amp = text.find(u'&', i);
        if (amp == StringView::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const std::optional<Decoded> reference =
            amp + 1 < text.size() && text[amp + 1] == u'#' ? Numeric(text, amp) : Named(text, amp);
        if (!reference) {
            out.push_back(u'&');
            i = amp + 1;
            continue;
        }
        Append(out, reference->first);
        if (reference->second != 0) Append(out, reference->second);
        i = amp + reference->length;
    }
    return out;
}

}  // namespace quillane
