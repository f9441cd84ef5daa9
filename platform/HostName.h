#pragma once
// Host names as the name system and certificates know them.

#include <optional>
#include <string>
#include <string_view>

namespace quillane {

/// The ASCII form of a host name given in UTF-8. A name of ASCII characters
/// only is returned as given. Otherwise the name is mapped as international
/// names are (IDNA: letters lowercased, full-width forms made plain, so that
/// "ｌｏｃａｌｈｏｓｔ" is "localhost") and each label left beyond ASCII is
/// written as "xn--" and its punycode ("www.ÿoutube.com" is
/// "www.xn--outube-oza.com"). Nothing for a name that has no such form: a
/// character no host name may hold, a label too long, text that is no UTF-8.
std::optional<std::string> AsciiHostName(std::string_view utf8);

}  // namespace quillane
