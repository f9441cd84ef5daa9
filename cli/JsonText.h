#pragma once
// JSON text for quillane-get --json.

#include "platform/Text.h"

#include <string>

namespace quillane {

/// `text` as a JSON string, quotes included, in UTF-8. Quote and backslash are
/// escaped, as are the control characters U+0000 to U+001F and U+007F (by
/// their short escapes where JSON has one), and U+2028 and U+2029, which
/// JavaScript takes as line ends. A surrogate without its partner is no
/// character and has no UTF-8 form: it is written as its \uXXXX escape, so
/// that nothing of the text is lost. Everything else stands as it is.
std::string JsonString(StringView text);

}  // namespace quillane
