#pragma once
// JSON text for quillane-get --json.

#include "platform/Text.h"

#include <string>

namespace quillane {

/// `text` as a JSON string, quotes included, in UTF-8. Quote and backslash are
/// escaped, as are the control characters U+0000 to U+001F, U+007F and
/// U+0080 to U+009F (by their short escapes where JSON has one; JSON allows
/// the last ones raw, but a terminal that shows the file takes them for
/// commands), and U+2028 and U+2029, which
/// JavaScript takes as line ends. A surrogate without its partner is no
/// character and has no UTF-8 form: it is written as its \uXXXX escape, so
/// that nothing of the text is lost. Everything else stands as it is.
std::string JsonString(StringView text);

}  // namespace quillane
