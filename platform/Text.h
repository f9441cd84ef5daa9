#pragma once
// Text and byte types used throughout the core.
//
// Text is UTF-16, as the program's Windows heritage has it: positions count
// UTF-16 code units from 1 wherever a routine speaks of positions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

using String = std::u16string;
using StringView = std::u16string_view;
using Bytes = std::vector<std::uint8_t>;

/// UTF-8 to UTF-16; malformed sequences become U+FFFD. The lead byte of a
/// sequence that is broken off, overlong, a surrogate or beyond U+10FFFF, and
/// a byte that starts none, are one U+FFFD each, and reading goes on at the
/// next byte; a sequence that the end of the text cuts short is one U+FFFD.
String Utf8ToString(std::string_view utf8);
/// The units that the sequences of `utf8` starting at `from` and before `to`
/// give within Utf8ToString(utf8): each is read as in the whole text, so one
/// that an ASCII byte at `to` breaks off is replaced byte by byte, as there,
/// not as a sequence cut short by the end. `from` has to be where the whole
/// text's decoding starts a sequence: 0, an ASCII byte, or a byte after one.
/// So for every k at an ASCII byte or just after one, Utf8ToString(utf8) is
/// Utf8SliceToString(utf8, 0, k) + Utf8SliceToString(utf8, k, utf8.size()).
String Utf8SliceToString(std::string_view utf8, std::size_t from, std::size_t to);
/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string StringToUtf8(StringView text);
/// `utf8` with each malformed sequence made U+FFFD as Utf8ToString makes it:
/// StringToUtf8(Utf8ToString(utf8)), and `utf8` itself when it is well formed.
std::string WellFormedUtf8(std::string_view utf8);
/// ASCII-only convenience for literals and numbers.
String AsciiToString(std::string_view ascii);

/// Decimal text of a value: "-" for negatives, no leading zeros or spaces.
String IntToStr(std::int64_t value);

}  // namespace quillane
