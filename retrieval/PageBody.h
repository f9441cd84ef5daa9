#pragma once

#include "platform/PageText.h"
#include "platform/Text.h"

#include <optional>
#include <string_view>

namespace quillane {

/// A page body as the page client receives it, bytes and Content-Type, cut
/// the way Parse cuts its text: Parse(body's text, L, R) gives exactly
/// Parse(DecodePageText(body, contentType), L, R). Where the body's character
/// set has an ASCII-transparent reading (AsciiTransparentText) and both
/// markers are ASCII, as the Download command's are, the markers are found in
/// the bytes and only what lies between them is decoded; otherwise the whole
/// body is decoded, once, when the object is made.
class PageBody {
public:
    /// `body` must outlive the object.
    PageBody(const Bytes& body, std::string_view contentType);

    String Parse(StringView L, StringView R) const;
    /// Whether `marker` occurs in the body's text (never, when it is empty,
    /// as for Parse).
    bool Holds(StringView marker) const;

    /// Whether markers of ASCII are looked for in the bytes.
    bool SearchesBytes() const noexcept { return m_bytes.has_value(); }

private:
    String ParseBytes(std::string_view L, std::string_view R) const;

    std::optional<AsciiTransparentText> m_bytes;
    String m_text;  // the whole decoded text, where the bytes are not searched
};

}  // namespace quillane
