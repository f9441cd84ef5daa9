#pragma once
// Character references as HTML writes them inside an attribute value.

#include "platform/Text.h"

namespace quillane {

/// The text with each character reference that ends in ";" replaced by what
/// it stands for: the named ones of HTML's table (case matters: "&AMP;" and
/// "&amp;" both decode, "&Amp;" does not), "&#" decimal digits ";" and "&#x"
/// or "&#X" hexadecimal digits ";". One pass from the start: what a reference
/// decodes to is never read again ("&amp;amp;" gives "&amp;"). A reference
/// that does not decode stays as written, unit for unit: an unknown name, one
/// without its ";" ("&amp" and "&copy"), "&#;" and "&#x;", and numbers for 0,
/// for a surrogate (U+D800..U+DFFF) or above U+10FFFF. A number decodes to
/// that code point as it is, C1 controls and noncharacters included. Text
/// without a reference that decodes comes back unchanged.
String DecodeCharacterReferences(StringView text);

}  // namespace quillane
