/*
 * Folds case through one template shared by the char and char16_t overloads, so byte strings and
 * UTF-16 text fold alike; the no-case comparisons fold both sides one unit at a time.
 */
#include "Ascii.h"

#include <algorithm>

namespace quillane {

namespace {

template <typename Unit>
Unit Lower(Unit c)
{
    // Units outside A-Z come back unchanged, including bytes above 0x7F, which are negative as a
    // signed char.
    return (c >= Unit('A') && c <= Unit('Z')) ? static_cast<Unit>(c - Unit('A') + Unit('a')) : c;
}

template <typename View>
bool Equal(View a, View b)
{
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) { return Lower(x) == Lower(y); });
}

}  // namespace

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char AsciiLower(char c) { return Lower(c); }
char16_t AsciiLower(char16_t c) { return Lower(c); }

std::string AsciiLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

String AsciiLowered(StringView text)
{
    String out(text);
    for (char16_t& c : out) c = Lower(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return Equal(a, b); }
bool EqualsNoCase(StringView a, StringView b) { return Equal(a, b); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix gives false; an empty prefix always gives true.
    return text.size() >= prefix.size() && Equal(text.substr(0, prefix.size()), prefix);
}

bool StartsWithNoCase(StringView text, StringView prefix)
{
    return text.size() >= prefix.size() && Equal(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimAsciiSpace(std::string_view text)
{
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace quillane
