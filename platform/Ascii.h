#pragma once
// Case folding and trimming by ASCII alone, the same in every locale: only
// the letters A-Z and a-z change case, and every other byte or UTF-16 unit,
// the non-ASCII letters among them, stays as it is. For names the protocols
// and the file systems compare without regard to case (schemes, media types,
// character sets, file extensions, device names).

#include "Text.h"

#include <string>
#include <string_view>

namespace quillane {

char AsciiLower(char c);
char16_t AsciiLower(char16_t c);

std::string AsciiLowered(std::string_view text);
String AsciiLowered(StringView text);

/// Equal but for the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(StringView a, StringView b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool StartsWithNoCase(StringView text, StringView prefix);

/// Space, tab, CR, LF or form feed.
bool IsAsciiSpace(char c);
/// Without the ASCII white space (space, tab, CR, LF, form feed) at either end.
std::string_view TrimAsciiSpace(std::string_view text);

}  // namespace quillane
