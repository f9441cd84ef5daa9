// The link decoder over arbitrary text, against a plain reading of its rule:
// at each "&", each name of the table is tried in turn, and a number is read
// with all its digits before its value is looked at. The first byte picks
// UTF-8 (even) or raw UTF-16 units (odd) for the rest; the table's names and
// "&#" turn up through the seeds and the dictionary of the run.

#include "FuzzSupport.h"
#include "retrieval/CharacterReferences.h"

#include <optional>
#include <string_view>

namespace {

using quillane::String;
using quillane::StringView;

struct Entry {
    std::string_view name;
    char32_t first;
    char32_t second;
};

constexpr Entry kTable[] = {
#include "retrieval/CharacterReferenceNames.inc"
};

void Put(String& out, char32_t c)
{
    if (c >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

bool StartsWithAt(StringView text, std::size_t at, std::string_view ascii)
{
    if (text.size() - at < ascii.size()) return false;
    for (std::size_t k = 0; k < ascii.size(); ++k)
        if (text[at + k] != static_cast<unsigned char>(ascii[k])) return false;
    return true;
}

// "&#" [xX] digits ";" at `at`: the length taken and the code point, or
// nothing. The digits are all kept as text first; the value is worked out
// from the significant ones only when there are few enough of them.
std::optional<std::pair<std::size_t, char32_t>> Number(StringView text, std::size_t at)
{
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex) ++i;
    std::u16string digits;
    while (i < text.size()) {
        const char16_t c = text[i];
        const bool digit = (c >= u'0' && c <= u'9') ||
                           (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        if (!digit) break;
        digits.push_back(c);
        ++i;
    }
    if (digits.empty() || i == text.size() || text[i] != u';') return std::nullopt;
    const std::size_t firstNonZero = digits.find_first_not_of(u'0');
    if (firstNonZero == std::u16string::npos) return std::nullopt;  // zero
    const std::u16string significant = digits.substr(firstNonZero);
    if (significant.size() > (hex ? 6u : 7u)) return std::nullopt;  // above U+10FFFF
    unsigned long value = 0;
    for (char16_t c : significant) {
        const int d = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
        value = value * (hex ? 16 : 10) + d;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return std::make_pair(i + 1 - at, static_cast<char32_t>(value));
}

String Plainly(StringView text)
{
    String out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != u'&') {
            out.push_back(text[i++]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'#') {
            if (const auto n = Number(text, i)) {
                Put(out, n->second);
                i += n->first;
                continue;
            }
        } else {
            const Entry* match = nullptr;
            for (const Entry& e : kTable)
                if (StartsWithAt(text, i + 1, e.name) && i + 1 + e.name.size() < text.size() &&
                    text[i + 1 + e.name.size()] == u';')
                    match = &e;  // names differ, and none is a start of another followed by ";"
            if (match) {
                Put(out, match->first);
                if (match->second) Put(out, match->second);
                i += match->name.size() + 2;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text = size > 0 && data[0] % 2 ? quillane::fuzz::Utf16Units(data + 1, size - 1)
                                                 : quillane::fuzz::Utf8Text(data + (size > 0), size - (size > 0));
    const String decoded = quillane::DecodeCharacterReferences(text);
    FUZZ_CHECK(decoded == Plainly(text));
    // Every reference is longer than what it stands for.
    FUZZ_CHECK(decoded.size() <= text.size());
    if (text.find(u'&') == String::npos) FUZZ_CHECK(decoded == text);
    return 0;
}
